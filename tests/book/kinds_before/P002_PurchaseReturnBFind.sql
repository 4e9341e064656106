-- One purchase return's lines for its edit window, in the order they were saved, with their
-- goods. :1 the document number.
SELECT b.PurchaseReturnB_ID, b.ReceivingNoteB_ID, g.Goods_BarCode, b.Goods_No, g.Goods_Name,
       g.Goods_Spec, g.Goods_Unit, b.PurchaseReturnB_Qty, b.PurchaseReturnB_Discount,
       b.PurchaseReturnB_DPrice, b.PurchaseReturnB_OPrice, b.PurchaseReturnB_Amount,
       b.PurchaseReturnB_nos, b.PurchaseReturnB_Remark
FROM T002_PurchaseReturnB b
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE b.PurchaseReturnB_No = :1
ORDER BY b.PurchaseReturnB_ID
