-- The receiving-note line picker's notes: a supplier's receiving notes dated within a range
-- that still have a line with something left to return, in date and number order.
-- :1 start date, :2 end date, :3 the supplier's number (a fourth argument, always empty, is
-- not read).
SELECT a.ReceivingNoteA_No, a.ReceivingNoteA_Discount, a.ReceivingNoteA_Date,
       a.ReceivingNoteA_SumQty, a.ReceivingNoteA_Amount, a.ReceivingNoteA_Remark
FROM T002_ReceivingNoteA a
WHERE a.ReceivingNoteA_Date >= CAST(:1 AS {date}) AND a.ReceivingNoteA_Date <= CAST(:2 AS {date})
  AND a.Supplier_NO = :3
  AND EXISTS (SELECT 1 FROM V020_ReceivingNote_List v
              WHERE v.ReceivingNoteB_No = a.ReceivingNoteA_No AND v.PurchaseReturnB_UnR_Qty > 0)
ORDER BY a.ReceivingNoteA_Date, a.ReceivingNoteA_No
