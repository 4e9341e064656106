-- A goods' stock before a range, over all stores: the quantity T_Qty_sum and amount
-- T_Amount_sum of its movements dated before the start bound's day, the opening balance of the
-- range; one row, 0 and 0 for a goods without movements before it. Read from the stock
-- ledger's rows of the goods.
-- :1 start bound (date, or date and time: its day), :2 end bound and :3 not read, :4 the goods
-- number.
SELECT COALESCE(SUM(l.Ledger_Qty), 0) AS T_Qty_sum,
       COALESCE(SUM(l.Ledger_Amount), 0) AS T_Amount_sum
FROM T005_StockLedger l
WHERE l.Goods_No = :4
  AND l.Ledger_Date < CAST(SUBSTR(CAST(:1 AS TEXT), 1, 10) AS {date})
