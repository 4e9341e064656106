-- The warehouse document reports' sources. Every line of the single-store warehouse documents
-- (other entry and issue, requisition, return, stock count) is one row of V005_StoreDocLines,
-- with its goods, store and department named as the catalogs name them now (the header's
-- stored name where the catalog has none); the report views are narrowings of it. Quantities
-- and amounts are the line's as typed, never signed: the report says by T_TYPE which way a
-- line went. Every document counts, audited or not, as it counts in the stock.

CREATE VIEW V005_StoreDocLines AS
SELECT '其它入库' AS T_TYPE, b.StoreOEntryB_ID AS T_LineID, a.StoreOEntryA_No AS T_NO,
       a.StoreOEntryA_Date AS T_DATE, a.Store_ID AS T_Store_ID,
       COALESCE(st.Store_Name, a.Store_Name) AS T_STORE_NAME,
       COALESCE(d.Department_Name, a.Department_Name) AS T_DEPARTMENT,
       a.StoreOEntryA_Operator AS T_OPERATOR, b.Goods_No AS T_GOODS_NO,
       b.StoreOEntryB_DPrice AS T_DPRICE, b.StoreOEntryB_Qty AS T_QTY,
       b.StoreOEntryB_Amount AS T_AMOUNT
FROM T004_StoreOEntryB b
JOIN T004_StoreOEntryA a ON a.StoreOEntryA_No = b.StoreOEntryB_No
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_Department d ON d.Department_No = a.Department_No
UNION ALL
SELECT '其它出库', b.StoreEOutB_ID, a.StoreEOutA_No, a.StoreEOutA_Date, a.Store_ID,
       COALESCE(st.Store_Name, a.Store_Name), COALESCE(d.Department_Name, a.Department_Name),
       a.StoreEOutA_Operator, b.Goods_No, b.StoreEOutB_DPrice, b.StoreEOutB_Qty,
       b.StoreEOutB_Amount
FROM T004_StoreEOutB b
JOIN T004_StoreEOutA a ON a.StoreEOutA_No = b.StoreEOutB_No
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_Department d ON d.Department_No = a.Department_No
UNION ALL
SELECT '领料单', b.StoreReceiptB_ID, a.StoreReceiptA_No, a.StoreReceiptA_Date, a.Store_ID,
       COALESCE(st.Store_Name, a.Store_Name), COALESCE(d.Department_Name, a.Department_Name),
       a.StoreReceiptA_Operator, b.Goods_No, b.StoreReceiptB_DPrice, b.StoreReceiptB_Qty,
       b.StoreReceiptB_Amount
FROM T004_StoreReceiptB b
JOIN T004_StoreReceiptA a ON a.StoreReceiptA_No = b.StoreReceiptB_No
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_Department d ON d.Department_No = a.Department_No
UNION ALL
SELECT '退料单', b.StoreCreditB_ID, a.StoreCreditA_No, a.StoreCreditA_Date, a.Store_ID,
       COALESCE(st.Store_Name, a.Store_Name), COALESCE(d.Department_Name, a.Department_Name),
       a.StoreCreditA_Operator, b.Goods_No, b.StoreCreditB_DPrice, b.StoreCreditB_Qty,
       b.StoreCreditB_Amount
FROM T004_StoreCreditB b
JOIN T004_StoreCreditA a ON a.StoreCreditA_No = b.StoreCreditB_No
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_Department d ON d.Department_No = a.Department_No
UNION ALL
SELECT '库存盘点', b.StoreCountB_ID, a.StoreCountA_No, a.StoreCountA_Date, a.Store_ID,
       COALESCE(st.Store_Name, a.Store_Name), NULL, a.StoreCountA_Operator, b.Goods_No,
       b.StoreCountB_DPrice, b.StoreCountB_Qty, b.StoreCountB_Amount
FROM T004_StoreCountB b
JOIN T004_StoreCountA a ON a.StoreCountA_No = b.StoreCountB_No
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID;

-- A line with its goods as the catalog names them (empty names for a goods no longer there),
-- the goods spec (规格) and unit also under the names the search bars use.
CREATE VIEW V005_StoreDocGoodsLines AS
SELECT l.T_TYPE, l.T_LineID, l.T_NO, l.T_NO AS T_A_NO, l.T_DATE, l.T_Store_ID, l.T_STORE_NAME,
       l.T_DEPARTMENT, l.T_OPERATOR, l.T_GOODS_NO, g.Goods_Name AS T_GOODS_NAME,
       g.Goods_Spec AS T_GOODS_SPEC, g.Goods_Unit AS T_GOODS_UNIT, g.Goods_Spec AS T_Spec,
       g.Goods_Unit AS T_Unit, l.T_DPRICE, l.T_QTY, l.T_AMOUNT
FROM V005_StoreDocLines l
LEFT JOIN T001_Goods g ON g.Goods_No = l.T_GOODS_NO;

-- Other entries and issues, in detail and summed per goods, day and store.
CREATE VIEW V005_StoreOEList AS
SELECT * FROM V005_StoreDocGoodsLines WHERE T_TYPE IN ('其它入库', '其它出库');
CREATE VIEW V005_StoreOESum AS
SELECT * FROM V005_StoreOEList;

-- Requisitions and returns by department, in detail and summed per goods.
CREATE VIEW V005_StoreRPCList AS
SELECT * FROM V005_StoreDocGoodsLines WHERE T_TYPE IN ('领料单', '退料单');
CREATE VIEW V005_StoreRPCSum AS
SELECT * FROM V005_StoreRPCList;

-- Stock count lines: the counted quantity and its value are the line's.
CREATE VIEW V005_StoreCountList AS
SELECT T_A_NO, T_DATE, T_NO AS StoreCountB_No, T_LineID, T_Store_ID,
       T_STORE_NAME AS Store_Name, T_OPERATOR, T_GOODS_NO, T_GOODS_NAME, T_GOODS_SPEC,
       T_GOODS_UNIT, T_DPRICE, T_QTY AS T_SumQty, T_AMOUNT AS T_TOTAL
FROM V005_StoreDocGoodsLines WHERE T_TYPE = '库存盘点';

-- Transfer lines, between the two stores the header names: the moved quantity and its value
-- are the line's (a summary of the lines adds up to the documents' totals).
CREATE VIEW V005_StoreTSList AS
SELECT a.StoreTransferA_No AS T_A_NO, b.StoreTransferB_No, b.StoreTransferB_ID AS T_LineID,
       a.StoreTransferA_Date AS T_DATE, a.StoreTransferA_Operator AS T_OPERATOR,
       b.Goods_No AS T_GOODS_NO, g.Goods_Name AS T_GOODS_NAME, g.Goods_Spec AS T_GOODS_SPEC,
       g.Goods_Unit AS T_GOODS_UINT, g.Goods_Unit AS T_Goods_Unit,
       b.StoreTransferB_DPrice AS T_DPRICE, COALESCE(so.Store_Name, '') AS Store_Name_Out,
       COALESCE(si.Store_Name, '') AS Store_Name_Entry, b.StoreTransferB_Qty AS T_SumQty,
       b.StoreTransferB_Amount AS T_TOTAL
FROM T004_StoreTransferB b
JOIN T004_StoreTransferA a ON a.StoreTransferA_No = b.StoreTransferB_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
LEFT JOIN T001_Store so ON so.Store_ID = a.Store_ID_Out
LEFT JOIN T001_Store si ON si.Store_ID = a.Store_ID_Entry;
