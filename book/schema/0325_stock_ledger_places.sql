-- The stock's figures are one walk over the saves, kept in the book's rows so that a backup, a
-- restore or an import keeps them. Each document takes a place in the order of the saves at
-- its first save, kept when it is changed (a document of the ledger is its kind and number; an
-- opening entry, which has none, is its line), and every movement of its goods after that place
-- is walked again when it is changed or deleted. One row a document: a save writes one, where a
-- place on each movement would cost every movement's row and index entry written again when a
-- book is upgraded or rebuilt. Ledger_Seq stays as an earlier build left it, read by the upgrade
-- only, which empties it.
-- The kind and number are the ledger's own, as it holds them: compared as they are, which costs
-- the server less than text compared without case.
CREATE TABLE T005_DocumentPlace (
    Place_Seq INTEGER PRIMARY KEY,
    Place_Kind TEXT NOT NULL,
    Place_No TEXT NOT NULL,
    Place_Line BIGINT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX T005_DocumentPlace_Document ON T005_DocumentPlace (Place_Kind, Place_No,
                                                                      Place_Line);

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
