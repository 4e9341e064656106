-- The sales-order execution view as the build made it before its sums were grouped.
SELECT a.SalesOrderA_No AS T_NO,
       a.SalesOrderA_Date AS T_DATE,
       a.SalesOrderA_Delivery AS T_DATEe,
       a.Client_NO AS T_Client_No,
       c.Client_Name AS T_Client_Name,
       b.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       b.SalesOrderB_Qty AS T_PO_QTY,
       b.SalesOrderB_Amount AS T_PO_AMOUNT,
       COALESCE((SELECT SUM(n.SalesBillB_Qty) FROM T003_SalesBillB n
                 WHERE n.SalesOrderB_ID = b.SalesOrderB_ID), 0) AS T_RN_QTY,
       COALESCE((SELECT SUM(n.SalesBillB_Amount) FROM T003_SalesBillB n
                 WHERE n.SalesOrderB_ID = b.SalesOrderB_ID), 0) AS T_RN_AMOUNT,
       COALESCE((SELECT SUM(r.SalesReturnB_Qty) FROM T003_SalesBillB n
                 JOIN T003_SalesReturnB r ON r.SalesBillB_ID = n.SalesBillB_ID
                 WHERE n.SalesOrderB_ID = b.SalesOrderB_ID), 0) AS T_PR_QTY,
       COALESCE((SELECT SUM(r.SalesReturnB_Amount) FROM T003_SalesBillB n
                 JOIN T003_SalesReturnB r ON r.SalesBillB_ID = n.SalesBillB_ID
                 WHERE n.SalesOrderB_ID = b.SalesOrderB_ID), 0) AS T_PR_AMOUNT
FROM T003_SalesOrderA a
JOIN T003_SalesOrderB b ON b.SalesOrderB_No = a.SalesOrderA_No
LEFT JOIN T001_Client c ON c.Client_NO = a.Client_NO
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
