-- A store with none holds none after every movement of its goods, not only the one that leaves
-- it at none: a movement that changes the cost brings every store at none or below to its
-- quantity at the new cost too, the value moved to the stores above none. The rows that move
-- value between stores (Ledger_AtCost 3) are named apart from the correction of what a purchase
-- paid, and the whole ledger is walked again by the program's rule, a task the upgrade runs
-- after its last script: in the order of the saves the book keeps, or, for a book of a build
-- that kept none, in the order its rows show (the walk 0325 asks for, once).
UPDATE T005_StockLedger SET Ledger_Type = '仓库间成本调整' WHERE Ledger_AtCost = 3;
CREATE TABLE IF NOT EXISTS TSchema_Tasks (Task_Procedure TEXT NOT NULL PRIMARY KEY);
INSERT INTO TSchema_Tasks (Task_Procedure)
SELECT 'StockLedgerWalk' WHERE NOT EXISTS (SELECT 1 FROM TSchema_Tasks
                                           WHERE Task_Procedure = 'StockLedgerWalk');

-- The movement summary tells value moved between stores from what is received and issued: the
-- goods' index, which it reads alone, holds how each row was valued too.
DROP INDEX T005_StockLedger_Goods;
CREATE INDEX T005_StockLedger_Goods
    ON T005_StockLedger (Goods_No, Store_ID, Ledger_Date, Ledger_Qty, Ledger_Amount,
                         Ledger_AtCost);
