-- The printed receiving note: one row per line with the header, the supplier, the store and
-- the goods. :1 the document number.
SELECT a.ReceivingNoteA_No, a.ReceivingNoteA_Date, a.Supplier_NO, s.Supplier_Name,
       s.Supplier_Contact, s.Supplier_Tel1, s.Supplier_Addr, st.Store_Name,
       a.ReceivingNoteA_Note, a.ReceivingNoteA_NoteNo, a.ReceivingNoteA_PayDay,
       a.ReceivingNoteA_Discount, a.ReceivingNoteA_SumQty, a.ReceivingNoteA_Amount,
       a.ReceivingNoteA_Executive, a.ReceivingNoteA_Remark, a.Upd_User,
       g.Goods_BarCode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.ReceivingNoteB_Qty, b.ReceivingNoteB_Discount, b.ReceivingNoteB_DPrice,
       b.ReceivingNoteB_OPrice, b.ReceivingNoteB_Amount, b.ReceivingNoteB_nos,
       b.ReceivingNoteB_Remark
FROM T002_ReceivingNoteA a
JOIN T002_ReceivingNoteB b ON b.ReceivingNoteB_No = a.ReceivingNoteA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE a.ReceivingNoteA_No = :1
ORDER BY b.ReceivingNoteB_ID
