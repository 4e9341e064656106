-- The stock ledger made again from every stored document line: after rows were written
-- without the save that posts them (sample data, an import). A movement the ledger already held
-- keeps its document's place in the order of the saves; a document it did not hold takes one
-- after every other, in the order of the documents' dates and numbers. The values, the kept
-- stocks and the costs are then made by the walk of the stock's rule over the whole ledger
-- (the program's own, which runs this first).
DROP TABLE IF EXISTS T005_LedgerMet;
CREATE TEMPORARY TABLE T005_LedgerMet AS
SELECT Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_Seq
FROM T005_StockLedger
WHERE Ledger_Side < 2;
DELETE FROM T005_StockLedger;
INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_No, Ledger_Type,
                              Ledger_Date, Store_ID, Goods_No, Ledger_Qty, Ledger_Price,
                              Ledger_Amount, Ledger_Partner, Ledger_AtCost, Ledger_Seq)
SELECT m.Move_Kind, m.Move_LineID, m.Move_Side, m.Move_No, m.Move_Type, m.Move_Date, m.Store_ID,
       m.Goods_No, m.Move_Qty, m.Move_Price, m.Move_Amount, m.Move_Partner, m.Move_AtCost,
       k.Ledger_Seq
FROM V005_StockMovement m
LEFT JOIN T005_LedgerMet k ON k.Ledger_Kind = m.Move_Kind AND k.Ledger_LineID = m.Move_LineID
                          AND k.Ledger_Side = m.Move_Side;
DROP TABLE T005_LedgerMet;
DROP TABLE IF EXISTS T005_LedgerNew;
CREATE TEMPORARY TABLE T005_LedgerNew AS
SELECT Ledger_Kind AS New_Kind, Ledger_No AS New_No,
       CASE WHEN Ledger_No = '' THEN Ledger_LineID ELSE 0 END AS New_Line,
       (SELECT COALESCE(MAX(x.Ledger_Seq), 0) FROM T005_StockLedger x)
       + ROW_NUMBER() OVER (ORDER BY MIN(Ledger_Date), Ledger_No, Ledger_Kind,
                                     CASE WHEN Ledger_No = '' THEN Ledger_LineID ELSE 0 END)
           AS New_Seq
FROM T005_StockLedger
WHERE Ledger_Seq IS NULL
GROUP BY Ledger_Kind, Ledger_No, CASE WHEN Ledger_No = '' THEN Ledger_LineID ELSE 0 END;
UPDATE T005_StockLedger
SET Ledger_Seq = n.New_Seq
FROM T005_LedgerNew n
WHERE T005_StockLedger.Ledger_Seq IS NULL AND n.New_Kind = T005_StockLedger.Ledger_Kind
  AND n.New_No = T005_StockLedger.Ledger_No
  AND n.New_Line = CASE WHEN T005_StockLedger.Ledger_No = '' THEN T005_StockLedger.Ledger_LineID
                        ELSE 0 END;
DROP TABLE T005_LedgerNew
