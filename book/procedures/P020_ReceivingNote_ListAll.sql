-- The receiving-note line picker's lines: the lines of the notes P020_ReceivingNote_List lists
-- with something left to return (received less what the other returns have taken back of the
-- line), in note and line order.
-- :1 start date, :2 end date, :3 the supplier's number, :4 the number of the return being
-- changed, whose own lines count as not yet returned (empty: none).
WITH l AS (
    SELECT a.ReceivingNoteA_Date, b.ReceivingNoteB_ID, b.Goods_No, b.ReceivingNoteB_Qty,
           b.ReceivingNoteB_Discount, b.ReceivingNoteB_DPrice, b.ReceivingNoteB_OPrice,
           b.ReceivingNoteB_No, b.ReceivingNoteB_Remark,
           (SELECT COALESCE(SUM(r.PurchaseReturnB_Qty), 0) FROM T002_PurchaseReturnB r
            WHERE r.ReceivingNoteB_ID = b.ReceivingNoteB_ID
              AND r.PurchaseReturnB_No <> :4) AS Returned
    FROM T002_ReceivingNoteA a
    JOIN T002_ReceivingNoteB b ON b.ReceivingNoteB_No = a.ReceivingNoteA_No
    WHERE a.ReceivingNoteA_Date >= CAST(:1 AS {date})
      AND a.ReceivingNoteA_Date <= CAST(:2 AS {date}) AND a.Supplier_NO = :3)
SELECT l.ReceivingNoteB_ID, g.Goods_BarCode, l.Goods_No, g.Goods_Name, g.Goods_Spec,
       g.Goods_Unit, l.ReceivingNoteB_Qty, l.Returned AS PurchaseReturnB_Qty,
       l.ReceivingNoteB_Qty - l.Returned AS PurchaseReturnB_UnR_Qty, l.ReceivingNoteB_Discount,
       l.ReceivingNoteB_DPrice, l.ReceivingNoteB_OPrice, l.ReceivingNoteB_No,
       l.ReceivingNoteB_Remark
FROM l
LEFT JOIN T001_Goods g ON g.Goods_No = l.Goods_No
WHERE l.ReceivingNoteB_Qty - l.Returned > 0
ORDER BY l.ReceivingNoteA_Date, l.ReceivingNoteB_No, l.ReceivingNoteB_ID
