-- The movement detail orders the rows of one document by kind, line and side, so that a
-- transfer's out-leg comes before its in-leg on both engines and the balance between them is
-- the same everywhere; read, as before, from one index without sorting.
DROP VIEW V005_StoreGoodsList;
CREATE VIEW V005_StoreGoodsList AS
SELECT l.Goods_No AS T_Goods_No, g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS T_Spec,
       g.Goods_Unit AS T_Unit, l.Ledger_Type AS T_TYPE,
       COALESCE(st.Store_Name, '') AS T_Store_Name, l.Ledger_Date AS T_Date,
       l.Ledger_No AS T_NO, l.Ledger_Partner AS T_SC_NAME, l.Ledger_Price AS T_PRICE,
       l.Ledger_Qty AS T_QTY, l.Ledger_Amount AS T_AMOUNT, l.Ledger_Kind AS T_Kind,
       l.Ledger_LineID AS T_LineID, l.Ledger_Side AS T_Side
FROM T005_StockLedger l
LEFT JOIN T001_Goods g ON g.Goods_No = l.Goods_No
LEFT JOIN T001_Store st ON st.Store_ID = l.Store_ID;

CREATE INDEX T005_StockLedger_GoodsDocument
    ON T005_StockLedger (Goods_No, Ledger_Date, Ledger_No, Ledger_Kind, Ledger_LineID,
                         Ledger_Side);
DROP INDEX T005_StockLedger_GoodsDateNo;
