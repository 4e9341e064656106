-- The stock movement reports' sources: the stock ledger's rows (one per document line and
-- store side, written from each kind's movement view) with the goods and store named. In and
-- out are signed: a receipt positive, an issue negative.
CREATE VIEW V005_StoreGoodsList AS
SELECT l.Goods_No AS T_Goods_No, g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS T_Spec,
       g.Goods_Unit AS T_Unit, l.Ledger_Type AS T_TYPE,
       COALESCE(st.Store_Name, '') AS T_Store_Name, l.Ledger_Date AS T_Date,
       l.Ledger_No AS T_NO, l.Ledger_Partner AS T_SC_NAME, l.Ledger_Price AS T_PRICE,
       l.Ledger_Qty AS T_QTY, l.Ledger_Amount AS T_AMOUNT
FROM T005_StockLedger l
LEFT JOIN T001_Goods g ON g.Goods_No = l.Goods_No
LEFT JOIN T001_Store st ON st.Store_ID = l.Store_ID;

CREATE VIEW V005_StoreGoodsSum AS
SELECT l.Goods_No AS T_Goods_No, g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS T_Spec,
       g.Goods_Unit AS T_Unit, COALESCE(st.Store_Name, '') AS T_Store_Name,
       l.Ledger_Date AS T_Date, l.Ledger_Qty AS T_QTY, l.Ledger_Amount AS T_AMOUNT
FROM T005_StockLedger l
LEFT JOIN T001_Goods g ON g.Goods_No = l.Goods_No
LEFT JOIN T001_Store st ON st.Store_ID = l.Store_ID;

-- The movements of a goods by date, for the movement report of one goods.
CREATE INDEX T005_StockLedger_GoodsDate ON T005_StockLedger (Goods_No, Ledger_Date);
