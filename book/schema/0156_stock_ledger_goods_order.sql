-- The movements of a goods in the order the movement report shows them (by date, then
-- number), read from the index without sorting: the report's first screen comes at once
-- however long the goods' history is. It serves every lookup of a goods by date as well.
CREATE INDEX T005_StockLedger_GoodsDateNo ON T005_StockLedger (Goods_No, Ledger_Date, Ledger_No);
DROP INDEX T005_StockLedger_GoodsDate;
