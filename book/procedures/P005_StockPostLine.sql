-- Posts one line to the stock ledger: its movement as the stored line gives it now (none once
-- the line is deleted), so that the stock read by the next line's cost rule holds it. :1 the
-- kind (V005_Move_<kind>), :2 the line's id (opening stock: the row's id).
DELETE FROM T005_StockLedger WHERE Ledger_Kind = :1 AND Ledger_LineID = :2;
INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_No, Ledger_Type, Ledger_Date,
                              Store_ID, Goods_No, Ledger_Qty, Ledger_Price, Ledger_Amount,
                              Ledger_Partner)
SELECT Move_Kind, Move_LineID, Move_No, Move_Type, Move_Date, Store_ID, Goods_No, Move_Qty,
       Move_Price, Move_Amount, Move_Partner
FROM V005_StockMovement
WHERE Move_Kind = :1 AND Move_LineID = :2
