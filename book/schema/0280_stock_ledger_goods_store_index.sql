-- The movement summary sums each goods' movements per store in the goods' order, read from one
-- index alone (its store, day, quantity and value beside the goods): no hashing or sorting of a
-- million movements, and parallel on the server. A goods' stock is still read from it alone.
DROP INDEX T005_StockLedger_Goods;
CREATE INDEX T005_StockLedger_Goods
    ON T005_StockLedger (Goods_No, Store_ID, Ledger_Date, Ledger_Qty, Ledger_Amount);
