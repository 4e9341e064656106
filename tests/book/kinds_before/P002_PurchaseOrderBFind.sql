-- One purchase order's lines for its edit window, in the order they were saved, with their
-- goods. :1 the document number.
SELECT b.PurchaseOrderB_ID, g.Goods_BarCode, b.Goods_No, g.Goods_Name, g.Goods_Spec,
       g.Goods_Unit, b.PurchaseOrderB_Qty, b.PurchaseOrderB_Discount, b.PurchaseOrderB_dPrice,
       b.PurchaseOrderB_OPrice, b.PurchaseOrderB_Amount, b.PurchaseOrderB_Remark
FROM T002_PurchaseOrderB b
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE b.PurchaseOrderB_No = :1
ORDER BY b.PurchaseOrderB_ID
