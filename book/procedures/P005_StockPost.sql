-- Posts one document to the stock ledger: its movements as its stored lines give them now (none
-- once the document is deleted). Run by the save, inside its transaction, after the lines are
-- written or deleted. :1 the kind (V005_Move_<kind>), :2 the document number.
DELETE FROM T005_StockLedger WHERE Ledger_Kind = :1 AND Ledger_No = :2;
INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_No, Ledger_Type, Ledger_Date,
                              Store_ID, Goods_No, Ledger_Qty, Ledger_Price, Ledger_Amount,
                              Ledger_Partner)
SELECT Move_Kind, Move_LineID, Move_No, Move_Type, Move_Date, Store_ID, Goods_No, Move_Qty,
       Move_Price, Move_Amount, Move_Partner
FROM V005_StockMovement
WHERE Move_Kind = :1 AND Move_No = :2
