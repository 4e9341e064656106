-- The ledger values every movement that does not set the cost at the goods' cost at that
-- movement, kept by the save that posts it. The movements an earlier build posted at their
-- documents' prices are valued at the goods' cost as it stands now, the only cost the book
-- knows; the kinds that set the cost (purchases and their returns, opening stock) keep their own.
UPDATE T005_StockLedger
SET Ledger_Price = COALESCE((SELECT g.Goods_Cost FROM T001_Goods g
                             WHERE g.Goods_No = T005_StockLedger.Goods_No), 0),
    Ledger_Amount = CAST(ROUND(CAST(Ledger_Qty * COALESCE((SELECT g.Goods_Cost FROM T001_Goods g
                                 WHERE g.Goods_No = T005_StockLedger.Goods_No), 0)
                                    AS NUMERIC), 2) AS DOUBLE PRECISION)
-- The kind folded once a movement: compared as it stands, each of the four comparisons folds
-- both sides again, over the whole ledger.
WHERE LOWER(Ledger_Kind) NOT IN ('initialstorage', 'receivingnote', 'purchasereturn', 'cashorder');
