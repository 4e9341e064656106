-- The stock ledger made again from every stored document line: after rows were written
-- without the save that posts them (sample data, an import). A movement valued at the cost it
-- met that the ledger already held keeps that cost (a later cost does not revalue it), a
-- purchase or return the cost rule valued so among them.
DROP TABLE IF EXISTS T005_LedgerMet;
CREATE TEMPORARY TABLE T005_LedgerMet AS
SELECT Ledger_Kind, Ledger_LineID, Ledger_Side, Goods_No, Ledger_Price, Ledger_AtCost
FROM T005_StockLedger;
DELETE FROM T005_StockLedger;
INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_No, Ledger_Type,
                              Ledger_Date, Store_ID, Goods_No, Ledger_Qty, Ledger_Price,
                              Ledger_Amount, Ledger_Partner, Ledger_AtCost)
SELECT m.Move_Kind, m.Move_LineID, m.Move_Side, m.Move_No, m.Move_Type, m.Move_Date, m.Store_ID,
       m.Goods_No, m.Move_Qty,
       CASE WHEN k.Ledger_AtCost = 1 THEN k.Ledger_Price ELSE m.Move_Price END,
       CASE WHEN k.Ledger_AtCost = 1
            THEN CAST(ROUND(CAST(m.Move_Qty * k.Ledger_Price AS NUMERIC), 2) AS DOUBLE PRECISION)
            ELSE m.Move_Amount END,
       m.Move_Partner, COALESCE(k.Ledger_AtCost, m.Move_AtCost)
FROM V005_StockMovement m
LEFT JOIN T005_LedgerMet k ON k.Ledger_Kind = m.Move_Kind AND k.Ledger_LineID = m.Move_LineID
                          AND k.Ledger_Side = m.Move_Side AND k.Goods_No = m.Goods_No;
DROP TABLE T005_LedgerMet;
-- The goods' kept stock made again from the new ledger.
DELETE FROM T005_GoodsStock;
INSERT INTO T005_GoodsStock (Goods_No, Stock_Qty)
SELECT Goods_No, SUM(Ledger_Qty) FROM T005_StockLedger GROUP BY Goods_No
