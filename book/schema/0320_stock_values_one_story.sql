-- The stock's value and its cost tell one story: the cost averages the stock's kept value, a
-- movement at the cost carries its quantity at the average the stock holds, and the movement that
-- leaves the stock at none or less carries what the value holds beyond quantity x cost (a goods
-- with no stock holds no value); a movement that takes goods out never sets the cost. The saves
-- run the rules as they post each movement, and number each goods' movements in the order they
-- post them (Ledger_Seq; the kept stock holds the number of the last, Stock_Seq).
ALTER TABLE T005_StockLedger ADD COLUMN Ledger_Seq BIGINT;
ALTER TABLE T005_GoodsStock ADD COLUMN Stock_Seq BIGINT NOT NULL DEFAULT 0;

-- A book of an earlier build is made what a book of this one would be with the same documents
-- saved in the same order: its values, its goods' costs and what its documents recorded of them
-- made again by the replay of the rules (P005_StockCostReplay), which walks the movements posted
-- before they were numbered in the order the engine wrote them. The replay is the book's own
-- procedure as the program has it: a task the upgrade runs after its last script, in the same
-- transaction.
CREATE TABLE IF NOT EXISTS TSchema_Tasks (Task_Procedure TEXT NOT NULL PRIMARY KEY);
INSERT INTO TSchema_Tasks (Task_Procedure) VALUES ('P005_StockCostReplay');
