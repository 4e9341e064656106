-- The receiving notes join the one definition of a stock movement and the suppliers'
-- dealings: their lines count in, to the header's store, and raise what the firm owes the
-- supplier. Every stock figure, the suppliers' goods lines and the payables read them from
-- here.

CREATE VIEW V005_Move_ReceivingNote AS
SELECT 'ReceivingNote' AS Move_Kind,
       b.ReceivingNoteB_ID AS Move_LineID,
       a.ReceivingNoteA_No AS Move_No,
       '采购收货' AS Move_Type,
       a.ReceivingNoteA_Date AS Move_Date,
       a.Store_ID AS Store_ID,
       b.Goods_No AS Goods_No,
       b.ReceivingNoteB_Qty AS Move_Qty,
       b.ReceivingNoteB_DPrice AS Move_Price,
       b.ReceivingNoteB_Amount AS Move_Amount,
       COALESCE(s.Supplier_Name, '') AS Move_Partner
FROM T002_ReceivingNoteA a
JOIN T002_ReceivingNoteB b ON b.ReceivingNoteB_No = a.ReceivingNoteA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO;

DROP VIEW V005_StockMovement;
CREATE VIEW V005_StockMovement AS
SELECT * FROM V005_Move_InitialStorage
UNION ALL SELECT * FROM V005_Move_StoreOEntry
UNION ALL SELECT * FROM V005_Move_StoreEOut
UNION ALL SELECT * FROM V005_Move_ReceivingNote;

-- One row per goods line of a supplier's purchasing documents: the receiving notes' lines.
DROP VIEW V005_SupplierAllGoods;
CREATE VIEW V005_SupplierAllGoods AS
SELECT CAST('采购收货' AS TEXT) AS T_Type,
       a.ReceivingNoteA_No AS T_NO,
       a.ReceivingNoteA_Date AS T_DATE,
       s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name,
       b.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       b.ReceivingNoteB_Qty AS T_QTY,
       b.ReceivingNoteB_DPrice AS T_DPrice,
       b.ReceivingNoteB_Amount AS T_AMOUNT
FROM T002_ReceivingNoteA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
JOIN T002_ReceivingNoteB b ON b.ReceivingNoteB_No = a.ReceivingNoteA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;

-- What the firm owes a supplier: the opening payable less what the supplier owed, and each
-- receiving note's amount on its date.
DROP VIEW V005_AccountPayable;
CREATE VIEW V005_AccountPayable AS
SELECT CAST('期初余额' AS TEXT) AS T_TYPE,
       COALESCE(o.SupplierSF_date, CAST('1900-01-01' AS {date})) AS T_DATE,
       CAST('' AS TEXT) AS T_NO,
       s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name,
       CAST(0 AS DOUBLE PRECISION) AS T_PPay,
       o.SupplierSF_Moneyf - o.SupplierSF_Moneys AS T_RPay,
       CAST(0 AS DOUBLE PRECISION) AS T_MPay
FROM T001_SupplierSF o
JOIN T001_Supplier s ON s.Supplier_NO = o.Supplier_NO
UNION ALL
SELECT CAST('采购收货' AS TEXT) AS T_TYPE,
       a.ReceivingNoteA_Date AS T_DATE,
       a.ReceivingNoteA_No AS T_NO,
       s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name,
       CAST(0 AS DOUBLE PRECISION) AS T_PPay,
       a.ReceivingNoteA_Amount AS T_RPay,
       CAST(0 AS DOUBLE PRECISION) AS T_MPay
FROM T002_ReceivingNoteA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO;
