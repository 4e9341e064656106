-- The kept stocks keep the value of the movements they sum as well: the actual stock summary
-- gives a goods' stock value as the sum of its movements' values (the movement reports close on
-- it), which it read from the kept stock's quantity times the cost where it no longer sums the
-- ledger. Every writer of the ledger moves the values with the quantities.
ALTER TABLE T005_GoodsStock ADD COLUMN Stock_Amount DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE T005_StoreGoodsStock ADD COLUMN Stock_Amount DOUBLE PRECISION NOT NULL DEFAULT 0;
UPDATE T005_GoodsStock
SET Stock_Amount = COALESCE((SELECT SUM(l.Ledger_Amount) FROM T005_StockLedger l
                             WHERE l.Goods_No = T005_GoodsStock.Goods_No), 0);
UPDATE T005_StoreGoodsStock
SET Stock_Amount = COALESCE((SELECT SUM(l.Ledger_Amount) FROM T005_StockLedger l
                             WHERE l.Goods_No = T005_StoreGoodsStock.Goods_No
                               AND l.Store_ID = T005_StoreGoodsStock.Store_ID), 0);
