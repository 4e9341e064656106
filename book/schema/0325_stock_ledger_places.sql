-- The stock's figures are one walk over the saves, kept in the book's rows so that a backup, a
-- restore or an import keeps them. Each document takes a place in the order of the saves at
-- its first save (Ledger_Seq of its movements, one for all of them, kept when it is changed),
-- and every movement of its goods after that place is walked again when it is changed or
-- deleted: found among the goods' entries of the index of its movements in the order of their
-- documents, which holds the place beside them, and read from the rows only where they come
-- after it. An index of their own would cost every save a page written per goods more.
DROP INDEX T005_StockLedger_GoodsDocument;
CREATE INDEX T005_StockLedger_GoodsDocument
    ON T005_StockLedger (Goods_No, Ledger_Date, Ledger_No, Ledger_Kind, Ledger_LineID,
                         Ledger_Side, Ledger_Amount, Ledger_Seq);

-- The next place: on the server the sequence of this table's number gives it without any
-- save waiting for another; the embedded engine keeps the last in the table's one row.
CREATE TABLE T005_LedgerOrder (Order_Seq {auto_id});
INSERT INTO T005_LedgerOrder (Order_Seq) VALUES (0);

-- What each document of a kind that sets the cost did to the cost of each goods under the
-- moving average, by its place: the cost its first movement of the goods found and the cost its
-- last left. A walk that starts at a place takes the cost the goods had there from the first
-- document at or after it. Opening entries have no number: a place is one document's.
-- What an earlier build recorded stays until the walk: the first cost each goods' first recorded
-- save found is where its walk starts.
ALTER TABLE T005_DocumentCost RENAME TO T005_DocumentCost_Before;
CREATE TABLE T005_DocumentCost (
    Goods_ID INTEGER NOT NULL,
    Cost_Seq BIGINT NOT NULL,
    Cost_Kind {ci_text} NOT NULL,
    Cost_No {ci_text} NOT NULL,
    Cost_Before DOUBLE PRECISION NOT NULL,
    Cost_After DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (Goods_ID, Cost_Seq)
);
INSERT INTO T005_DocumentCost (Goods_ID, Cost_Seq, Cost_Kind, Cost_No, Cost_Before, Cost_After)
SELECT Goods_ID, Cost_Seq, Cost_Kind, Cost_No, Cost_Before, Cost_After
FROM T005_DocumentCost_Before;
DROP TABLE T005_DocumentCost_Before;

-- A book of an earlier build: each document placed as its first save was, as far as the book
-- shows it, and the whole ledger walked by the rule (the movements of the kinds that set the
-- cost carrying what they paid, with a correction where the rule needs one). The walk is the
-- program's own, a task the upgrade runs after its last script.
CREATE TABLE IF NOT EXISTS TSchema_Tasks (Task_Procedure TEXT NOT NULL PRIMARY KEY);
INSERT INTO TSchema_Tasks (Task_Procedure) VALUES ('StockLedgerWalk');
