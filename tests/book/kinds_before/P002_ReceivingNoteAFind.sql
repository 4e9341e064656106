-- One receiving note's header for its edit window, with its supplier's and store's names.
-- :1 the record id.
SELECT a.*, s.Supplier_Name, st.Store_Name
FROM T002_ReceivingNoteA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
WHERE a.ReceivingNoteA_ID = :1
