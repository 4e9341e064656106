-- The stock ledger made again from every stored document line: after rows were written
-- without the save that posts them (sample data, an import). A movement the ledger already held
-- keeps its document's place in the order of the saves; a document it did not hold takes one
-- after every other, in the order of the documents' dates and numbers. The values, the kept
-- stocks and the costs are then made by the walk of the stock's rule over the whole ledger
-- (the program's own, which runs this first).
DELETE FROM T005_StockLedger;
INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_No, Ledger_Type,
                              Ledger_Date, Store_ID, Goods_No, Ledger_Qty, Ledger_Price,
                              Ledger_Amount, Ledger_Partner, Ledger_AtCost)
SELECT m.Move_Kind, m.Move_LineID, m.Move_Side, m.Move_No, m.Move_Type, m.Move_Date, m.Store_ID,
       m.Goods_No, m.Move_Qty, m.Move_Price, m.Move_Amount, m.Move_Partner, m.Move_AtCost
FROM V005_StockMovement m;
DELETE FROM T005_DocumentPlace
WHERE NOT EXISTS (SELECT 1 FROM T005_StockLedger l
                  WHERE l.Ledger_Kind = T005_DocumentPlace.Place_Kind
                    AND l.Ledger_No = T005_DocumentPlace.Place_No
                    AND T005_DocumentPlace.Place_No <> '')
  AND NOT EXISTS (SELECT 1 FROM T005_StockLedger l
                  WHERE l.Ledger_Kind = T005_DocumentPlace.Place_Kind
                    AND l.Ledger_LineID = T005_DocumentPlace.Place_Line AND l.Ledger_No = ''
                    AND T005_DocumentPlace.Place_No = '');
INSERT INTO T005_DocumentPlace (Place_Seq, Place_Kind, Place_No, Place_Line)
SELECT (SELECT COALESCE(MAX(x.Place_Seq), 0) FROM T005_DocumentPlace x)
       + ROW_NUMBER() OVER (ORDER BY MIN(l.Ledger_Date), l.Ledger_No, l.Ledger_Kind,
                                     CASE WHEN l.Ledger_No = '' THEN l.Ledger_LineID ELSE 0 END),
       l.Ledger_Kind, l.Ledger_No, CASE WHEN l.Ledger_No = '' THEN l.Ledger_LineID ELSE 0 END
FROM T005_StockLedger l
WHERE NOT EXISTS (SELECT 1 FROM T005_DocumentPlace p
                  WHERE p.Place_Kind = l.Ledger_Kind AND p.Place_No = l.Ledger_No
                    AND p.Place_Line = CASE WHEN l.Ledger_No = '' THEN l.Ledger_LineID ELSE 0 END)
GROUP BY l.Ledger_Kind, l.Ledger_No, CASE WHEN l.Ledger_No = '' THEN l.Ledger_LineID ELSE 0 END
