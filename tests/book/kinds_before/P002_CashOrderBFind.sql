-- One cash purchase's lines for its edit window, in the order they were saved, with their
-- goods. :1 the document number.
SELECT b.CashOrderB_ID, b.PurchaseOrderB_ID, g.Goods_BarCode, b.Goods_No, g.Goods_Name,
       g.Goods_Spec, g.Goods_Unit, b.CashOrderB_Qty, b.CashOrderB_Discount, b.CashOrderB_DPrice,
       b.CashOrderB_OPrice, b.CashOrderB_Amount, b.CashOrderB_Remark
FROM T002_CashOrderB b
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE b.CashOrderB_No = :1
ORDER BY b.CashOrderB_ID
