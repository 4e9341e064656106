-- The alert window's overdue receivables: each sales bill whose days for receipt have passed
-- (its date plus its prompt days lies before today) with a total not yet settled by receipts,
-- in due-date and number order. The columns stand in the order the window shows them: number,
-- date, due date, client number and name, total, receivable, received, unreceived, remark.
-- No arguments.
SELECT T_NO, T_DATE, T_DUE, T_Client_No, T_Client_Name, T_Total, T_Receive, T_Received,
       T_Receive - T_Received AS T_UnReceive, T_Remark
FROM (SELECT a.SalesBillA_No AS T_NO,
             a.SalesBillA_Date AS T_DATE,
             {add_days a.SalesBillA_Date, a.SalesBillA_Prompt} AS T_DUE,
             a.Client_NO AS T_Client_No,
             COALESCE(c.Client_Name, '') AS T_Client_Name,
             a.SalesBillA_Total AS T_Total,
             a.SalesBillA_Total AS T_Receive,
             (SELECT COALESCE(SUM(b.SalesReceiveB_Gether), 0) FROM T003_SalesReceiveB b
              WHERE b.SalesBillB_No = a.SalesBillA_No) AS T_Received,
             a.SalesBillA_Remark AS T_Remark
      FROM T003_SalesBillA a
      LEFT JOIN T001_Client c ON c.Client_NO = a.Client_NO) d
WHERE T_DUE < {today} AND ROUND(CAST(T_Receive - T_Received AS NUMERIC), 2) > 0
ORDER BY T_DUE, T_NO
