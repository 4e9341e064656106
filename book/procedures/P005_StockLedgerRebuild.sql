-- The stock ledger made again from every stored document line: after rows were written
-- without the save that posts them (sample data, an import).
DELETE FROM T005_StockLedger;
INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_No, Ledger_Type,
                              Ledger_Date, Store_ID, Goods_No, Ledger_Qty, Ledger_Price,
                              Ledger_Amount, Ledger_Partner)
SELECT Move_Kind, Move_LineID, Move_Side, Move_No, Move_Type, Move_Date, Store_ID, Goods_No,
       Move_Qty, Move_Price, Move_Amount, Move_Partner
FROM V005_StockMovement
