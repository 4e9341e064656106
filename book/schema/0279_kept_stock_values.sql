-- The kept stocks keep the value of the movements they sum as well: the actual stock summary
-- gives a goods' stock value as the sum of its movements' values (the movement reports close on
-- it), which it read from the kept stock's quantity times the cost where it no longer sums the
-- ledger. Every writer of the ledger moves the values with the quantities.
ALTER TABLE T005_GoodsStock ADD COLUMN Stock_Amount DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE T005_StoreGoodsStock ADD COLUMN Stock_Amount DOUBLE PRECISION NOT NULL DEFAULT 0;
-- Summed in one grouped pass over the ledger, per goods and store, and each goods' from those:
-- summed per row of the kept stock, the upgrade read the whole ledger once per row where no
-- index by goods stood (an upgrade of several scripts makes the ledger's indexes once, at the
-- end).
UPDATE T005_StoreGoodsStock
SET Stock_Amount = l.Amount
FROM (SELECT Goods_No, Store_ID, SUM(Ledger_Amount) AS Amount FROM T005_StockLedger
      GROUP BY Goods_No, Store_ID) l
WHERE T005_StoreGoodsStock.Goods_No = l.Goods_No
  AND T005_StoreGoodsStock.Store_ID = l.Store_ID;
UPDATE T005_GoodsStock
SET Stock_Amount = s.Amount
FROM (SELECT Goods_No, SUM(Stock_Amount) AS Amount FROM T005_StoreGoodsStock
      GROUP BY Goods_No) s
WHERE T005_GoodsStock.Goods_No = s.Goods_No;
