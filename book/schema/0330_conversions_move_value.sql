-- A conversion moves value; it does not make or lose it: the other entry of boxes opened for a
-- sale, of a goods split or of an assembly brings in the value its other issue took out (the two
-- share one number), and sets the goods' moving average as a purchase would. The whole ledger is
-- walked again by the program (a task after the last script), at the places the book keeps.
CREATE TABLE IF NOT EXISTS TSchema_Tasks (Task_Procedure TEXT NOT NULL PRIMARY KEY);
INSERT INTO TSchema_Tasks (Task_Procedure)
SELECT 'StockLedgerWalk' WHERE NOT EXISTS (SELECT 1 FROM TSchema_Tasks
                                           WHERE Task_Procedure = 'StockLedgerWalk');
