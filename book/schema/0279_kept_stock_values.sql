-- The kept stocks keep the value of the movements they sum as well: the actual stock summary
-- gives a goods' stock value as the sum of its movements' values (the movement reports close on
-- it), which it read from the kept stock's quantity times the cost where it no longer sums the
-- ledger. Every writer of the ledger moves the values with the quantities.
ALTER TABLE T005_GoodsStock ADD COLUMN Stock_Amount DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE T005_StoreGoodsStock ADD COLUMN Stock_Amount DOUBLE PRECISION NOT NULL DEFAULT 0;
-- Both kept stocks made here, from the ledger as it stands after every script before (its
-- values among them), in one grouped pass per goods and store, and each goods' from those: the
-- scripts that made the tables leave them empty, so an upgrade of several scripts reads the
-- whole ledger once for them, where no index by goods stands yet (an upgrade makes the ledger's
-- indexes once, at the end). A book that kept them already has them made again, as the ledger's
-- rebuild makes them.
DELETE FROM T005_StoreGoodsStock;
INSERT INTO T005_StoreGoodsStock (Goods_No, Store_ID, Stock_Qty, Stock_Moves, Stock_Amount)
SELECT Goods_No, Store_ID, SUM(Ledger_Qty), COUNT(*), SUM(Ledger_Amount) FROM T005_StockLedger
GROUP BY Goods_No, Store_ID;
DELETE FROM T005_GoodsStock;
INSERT INTO T005_GoodsStock (Goods_No, Stock_Qty, Stock_Moves, Stock_Amount)
SELECT Goods_No, SUM(Stock_Qty), SUM(Stock_Moves), SUM(Stock_Amount) FROM T005_StoreGoodsStock
GROUP BY Goods_No;
