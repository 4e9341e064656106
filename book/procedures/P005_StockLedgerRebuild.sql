-- The stock ledger made again from every stored document line: after rows were written
-- without the save that posts them (sample data, an import). A movement the ledger already held
-- for the same goods and quantity keeps the value it was posted with and whether it was valued
-- at the cost it met (a later cost does not revalue it); the others take their view's value.
-- Each goods' movements are numbered in the order of their dates, the order P005_StockCostReplay
-- then walks them in.
DROP TABLE IF EXISTS T005_LedgerMet;
CREATE TEMPORARY TABLE T005_LedgerMet AS
SELECT Ledger_Kind, Ledger_LineID, Ledger_Side, Goods_No, Ledger_Qty, Ledger_Price,
       Ledger_Amount, Ledger_AtCost, Ledger_Seq
FROM T005_StockLedger;
DELETE FROM T005_StockLedger;
INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_No, Ledger_Type,
                              Ledger_Date, Store_ID, Goods_No, Ledger_Qty, Ledger_Price,
                              Ledger_Amount, Ledger_Partner, Ledger_AtCost, Ledger_Seq)
SELECT m.Move_Kind, m.Move_LineID, m.Move_Side, m.Move_No, m.Move_Type, m.Move_Date, m.Store_ID,
       m.Goods_No, m.Move_Qty,
       CASE WHEN k.Ledger_AtCost = 1 THEN k.Ledger_Price ELSE m.Move_Price END,
       COALESCE(k.Ledger_Amount, m.Move_Amount),
       m.Move_Partner, COALESCE(k.Ledger_AtCost, m.Move_AtCost),
       CASE WHEN k.Ledger_Kind IS NOT NULL THEN k.Ledger_Seq
            ELSE COALESCE((SELECT MAX(x.Ledger_Seq) FROM T005_LedgerMet x
                           WHERE x.Goods_No = m.Goods_No), 0)
                 + ROW_NUMBER() OVER (PARTITION BY m.Goods_No, k.Ledger_Kind IS NULL
                                      ORDER BY m.Move_Date, m.Move_No, m.Move_Kind,
                                               m.Move_LineID, m.Move_Side) END
FROM V005_StockMovement m
LEFT JOIN T005_LedgerMet k ON k.Ledger_Kind = m.Move_Kind AND k.Ledger_LineID = m.Move_LineID
                          AND k.Ledger_Side = m.Move_Side AND k.Goods_No = m.Goods_No
                          AND k.Ledger_Qty = m.Move_Qty;
DROP TABLE T005_LedgerMet;
-- The goods' kept stocks made again from the new ledger.
DELETE FROM T005_GoodsStock;
INSERT INTO T005_GoodsStock (Goods_No, Stock_Qty, Stock_Moves, Stock_Amount, Stock_Seq)
SELECT Goods_No, SUM(Ledger_Qty), COUNT(*), SUM(Ledger_Amount), COALESCE(MAX(Ledger_Seq), 0)
FROM T005_StockLedger
GROUP BY Goods_No;
DELETE FROM T005_StoreGoodsStock;
INSERT INTO T005_StoreGoodsStock (Goods_No, Store_ID, Stock_Qty, Stock_Moves, Stock_Amount)
SELECT Goods_No, Store_ID, SUM(Ledger_Qty), COUNT(*), SUM(Ledger_Amount) FROM T005_StockLedger
GROUP BY Goods_No, Store_ID
