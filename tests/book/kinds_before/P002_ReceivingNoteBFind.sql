-- One receiving note's lines for its edit window, in the order they were saved, with their
-- goods. :1 the document number.
SELECT b.ReceivingNoteB_ID, b.PurchaseOrderB_ID, g.Goods_BarCode, b.Goods_No, g.Goods_Name,
       g.Goods_Spec, g.Goods_Unit, b.ReceivingNoteB_Qty, b.ReceivingNoteB_Discount,
       b.ReceivingNoteB_DPrice, b.ReceivingNoteB_OPrice, b.ReceivingNoteB_Amount,
       b.ReceivingNoteB_nos, b.ReceivingNoteB_Remark
FROM T002_ReceivingNoteB b
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE b.ReceivingNoteB_No = :1
ORDER BY b.ReceivingNoteB_ID
