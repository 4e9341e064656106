-- The receiving-note line picker's lines: the lines of the notes P020_ReceivingNote_List lists
-- with something left to return (received less what every return has taken back of the
-- line), in note and line order.
-- :1 start date, :2 end date, :3 the supplier's number.
SELECT v.ReceivingNoteB_ID, v.Goods_BarCode, v.Goods_No, v.Goods_Name, v.Goods_Spec,
       v.Goods_Unit, v.ReceivingNoteB_Qty, v.PurchaseReturnB_Qty, v.PurchaseReturnB_UnR_Qty,
       v.ReceivingNoteB_Discount, v.ReceivingNoteB_DPrice, v.ReceivingNoteB_OPrice,
       v.ReceivingNoteB_No, v.ReceivingNoteB_Remark
FROM V020_ReceivingNote_List v
WHERE v.ReceivingNoteA_Date >= CAST(:1 AS {date}) AND v.ReceivingNoteA_Date <= CAST(:2 AS {date})
  AND v.Supplier_No = :3 AND v.PurchaseReturnB_UnR_Qty > 0
ORDER BY v.ReceivingNoteA_Date, v.ReceivingNoteB_No, v.ReceivingNoteB_ID
