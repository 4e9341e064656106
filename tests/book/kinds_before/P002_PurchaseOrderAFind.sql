-- One purchase order's header for its edit window, with its supplier's name.
-- :1 the record id.
SELECT a.*, s.Supplier_Name
FROM T002_PurchaseOrderA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
WHERE a.PurchaseOrderA_ID = :1
