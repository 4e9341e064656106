-- A row the stock's rule adds on a line at no quantity (a correction of what a purchase paid
-- beyond what the stock held at its cost, value moved between stores) shows no unit price in
-- the movement detail: no price times none gives its value. Every other row shows the price it
-- was valued at, its value over its quantity.
DROP VIEW V005_StoreGoodsList;
CREATE VIEW V005_StoreGoodsList AS
SELECT l.Goods_No AS T_Goods_No, g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS T_Spec,
       g.Goods_Unit AS T_Unit, l.Ledger_Type AS T_TYPE,
       COALESCE(st.Store_Name, '') AS T_Store_Name, l.Ledger_Date AS T_Date,
       l.Ledger_No AS T_NO, l.Ledger_Partner AS T_SC_NAME,
       CASE WHEN l.Ledger_Side >= 2 THEN NULL ELSE l.Ledger_Price END AS T_PRICE,
       l.Ledger_Qty AS T_QTY, l.Ledger_Amount AS T_AMOUNT, l.Ledger_Kind AS T_Kind,
       l.Ledger_LineID AS T_LineID, l.Ledger_Side AS T_Side
FROM T005_StockLedger l
LEFT JOIN T001_Goods g ON g.Goods_No = l.Goods_No
LEFT JOIN T001_Store st ON st.Store_ID = l.Store_ID;
