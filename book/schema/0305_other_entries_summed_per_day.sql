-- The other entries and issues summed per goods, day and store read each kind's lines summed per
-- day, goods and store of the document first, and name the goods and the store once per sum:
-- named line by line, the embedded engine looked up the goods, store and department of every
-- line and sorted every line of the range to group them. The rows keep the columns the summary
-- and its search read; a row is a part of the summary's sums (the window sums them again per
-- goods, day and store name, as stores of one name and both kinds make one row).
DROP VIEW V005_StoreOESum;
CREATE VIEW V005_StoreOESum AS
SELECT s.T_TYPE, s.T_DATE, s.T_Store_ID,
       COALESCE(st.Store_Name, s.Store_Name) AS T_STORE_NAME, s.T_GOODS_NO,
       g.Goods_Name AS T_GOODS_NAME, g.Goods_Spec AS T_GOODS_SPEC, g.Goods_Unit AS T_GOODS_UNIT,
       g.Goods_Spec AS T_Spec, g.Goods_Unit AS T_Unit, s.T_QTY, s.T_AMOUNT
FROM (SELECT '其它入库' AS T_TYPE, a.StoreOEntryA_Date AS T_DATE, a.Store_ID AS T_Store_ID,
             a.Store_Name, b.Goods_No AS T_GOODS_NO, SUM(b.StoreOEntryB_Qty) AS T_QTY,
             SUM(b.StoreOEntryB_Amount) AS T_AMOUNT
      FROM T004_StoreOEntryB b
      JOIN T004_StoreOEntryA a ON a.StoreOEntryA_No = b.StoreOEntryB_No
      GROUP BY a.StoreOEntryA_Date, a.Store_ID, a.Store_Name, b.Goods_No
      UNION ALL
      SELECT '其它出库', a.StoreEOutA_Date, a.Store_ID, a.Store_Name, b.Goods_No,
             SUM(b.StoreEOutB_Qty), SUM(b.StoreEOutB_Amount)
      FROM T004_StoreEOutB b
      JOIN T004_StoreEOutA a ON a.StoreEOutA_No = b.StoreEOutB_No
      GROUP BY a.StoreEOutA_Date, a.Store_ID, a.Store_Name, b.Goods_No) s
LEFT JOIN T001_Goods g ON g.Goods_No = s.T_GOODS_NO
LEFT JOIN T001_Store st ON st.Store_ID = s.T_Store_ID;
