-- The printed purchase order: one row per line with the header, the supplier and the goods.
-- :1 the document number.
SELECT a.PurchaseOrderA_No, a.PurchaseOrderA_Date, a.Supplier_NO, s.Supplier_Name,
       s.Supplier_Contact, s.Supplier_Tel1, s.Supplier_Fax, s.Supplier_Addr,
       a.PurchaseOrderA_Addr, a.PurchaseOrderA_Delivery, a.PurchaseOrderA_Discount,
       a.PurchaseOrderA_SumQty, a.PurchaseOrderA_Amount, a.PurchaseOrderA_Executive,
       a.PurchaseOrderA_Remark, a.Upd_User,
       g.Goods_BarCode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.PurchaseOrderB_Qty, b.PurchaseOrderB_Discount, b.PurchaseOrderB_dPrice,
       b.PurchaseOrderB_OPrice, b.PurchaseOrderB_Amount, b.PurchaseOrderB_Remark
FROM T002_PurchaseOrderA a
JOIN T002_PurchaseOrderB b ON b.PurchaseOrderB_No = a.PurchaseOrderA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE a.PurchaseOrderA_No = :1
ORDER BY b.PurchaseOrderB_ID
