-- What the sales of a range took out of the stock (the gross profit's cost) is summed for each
-- goods sold, from its movements of the range: the index of a goods' movements in their order
-- holds their values as well, so that they are read from it alone. The index by kind and date
-- that served the sum before goes: it gave a million movements of a range in date order, which
-- the engine sorted by goods first (or, as its statistics led it, read from the goods' index
-- and the rows behind it), and every save wrote it. An index by kind and goods instead would
-- have cost each save a leaf page written per goods.
DROP INDEX T005_StockLedger_KindDate;
DROP INDEX T005_StockLedger_GoodsDocument;
CREATE INDEX T005_StockLedger_GoodsDocument
    ON T005_StockLedger (Goods_No, Ledger_Date, Ledger_No, Ledger_Kind, Ledger_LineID,
                         Ledger_Side, Ledger_Amount);
