-- The partners' dealings, each defined once: every page, procedure and report that shows a
-- partner's goods lines or balance reads these views, so they always agree. A document that
-- moves goods with a partner, or changes what a partner owes or is owed, joins by adding its
-- rows to the view (a later script replaces it), never by editing the readers.
--
-- Rows name their partner by number and carry the partner's number and name as the partner
-- table holds them, so two partners of one name are never taken for one.

-- One row per goods line of a client's sales documents. No sales document is kept yet: the
-- view has its columns and no row.
CREATE VIEW V005_ClientSCList AS
SELECT CAST(NULL AS TEXT) AS T_Type,
       CAST(NULL AS TEXT) AS T_NO,
       CAST(NULL AS {date}) AS T_DATE,
       c.Client_NO AS T_Client_No,
       c.Client_Name AS T_Client_Name,
       c.Client_FullName AS T_Client_FullName,
       CAST(NULL AS TEXT) AS T_Goods_No,
       CAST(NULL AS TEXT) AS T_Goods_Name,
       CAST(NULL AS TEXT) AS T_Goods_Spec,
       CAST(NULL AS TEXT) AS T_Goods_Unit,
       CAST(NULL AS DOUBLE PRECISION) AS T_QTY,
       CAST(NULL AS DOUBLE PRECISION) AS T_DPrice,
       CAST(NULL AS DOUBLE PRECISION) AS T_AMOUNT
FROM T001_Client c
WHERE 1 = 0;

-- One row per goods line of a supplier's purchasing documents; none is kept yet.
CREATE VIEW V005_SupplierAllGoods AS
SELECT CAST(NULL AS TEXT) AS T_Type,
       CAST(NULL AS TEXT) AS T_NO,
       CAST(NULL AS {date}) AS T_DATE,
       s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name,
       CAST(NULL AS TEXT) AS T_Goods_No,
       CAST(NULL AS TEXT) AS T_Goods_Name,
       CAST(NULL AS TEXT) AS T_Goods_Spec,
       CAST(NULL AS TEXT) AS T_Goods_Unit,
       CAST(NULL AS DOUBLE PRECISION) AS T_QTY,
       CAST(NULL AS DOUBLE PRECISION) AS T_DPrice,
       CAST(NULL AS DOUBLE PRECISION) AS T_AMOUNT
FROM T001_Supplier s
WHERE 1 = 0;

-- One row per movement of what a client owes the firm: T_RPay raises it, T_MPay (a receipt)
-- and T_PPay (a prepayment) lower it. The opening balance is a movement on its date (none
-- given: before any range), of the opening receivable less what the firm owed the client.
CREATE VIEW V005_ReceiveSList AS
SELECT CAST('期初余额' AS TEXT) AS T_TYPE,
       COALESCE(o.ClientSF_Date, CAST('1900-01-01' AS {date})) AS T_DATE,
       CAST('' AS TEXT) AS T_NO,
       c.Client_NO AS T_Client_No,
       c.Client_Name AS T_Client_Name,
       CAST(0 AS DOUBLE PRECISION) AS T_PPay,
       o.ClientSF_Moneys - o.ClientSF_Moneyf AS T_RPay,
       CAST(0 AS DOUBLE PRECISION) AS T_MPay
FROM T001_ClientSF o
JOIN T001_Client c ON c.Client_NO = o.Client_NO;

-- The same for what the firm owes a supplier: its opening payable less what the supplier owed.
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
JOIN T001_Supplier s ON s.Supplier_NO = o.Supplier_NO;
