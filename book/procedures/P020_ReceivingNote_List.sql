-- The receiving-note line picker's notes: a supplier's receiving notes dated within a range
-- that still have a line with something left to return, in date and number order.
-- :1 start date, :2 end date, :3 the supplier's number, :4 the number of the return being
-- changed, whose own lines count as not yet returned (empty: none), so that picking again
-- offers what was returnable before it.
SELECT a.ReceivingNoteA_No, a.ReceivingNoteA_Discount, a.ReceivingNoteA_Date,
       a.ReceivingNoteA_SumQty, a.ReceivingNoteA_Amount, a.ReceivingNoteA_Remark
FROM T002_ReceivingNoteA a
WHERE a.ReceivingNoteA_Date >= CAST(:1 AS {date}) AND a.ReceivingNoteA_Date <= CAST(:2 AS {date})
  AND a.Supplier_NO = :3
  AND EXISTS (SELECT 1 FROM T002_ReceivingNoteB b
              WHERE b.ReceivingNoteB_No = a.ReceivingNoteA_No
                AND b.ReceivingNoteB_Qty > (SELECT COALESCE(SUM(r.PurchaseReturnB_Qty), 0)
                                            FROM T002_PurchaseReturnB r
                                            WHERE r.ReceivingNoteB_ID = b.ReceivingNoteB_ID
                                              AND r.PurchaseReturnB_No <> :4))
ORDER BY a.ReceivingNoteA_Date, a.ReceivingNoteA_No
