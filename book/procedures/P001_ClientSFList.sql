-- Every client with its opening receivable, payable and date, for the opening-balances window,
-- ordered by the client's number: a client without an opening row shows 0, 0 and 1900-01-01;
-- one with two rows shows twice.
SELECT c.Client_NO, c.Client_Name,
       COALESCE(o.ClientSF_Moneys, 0) AS ClientSF_Moneys,
       COALESCE(o.ClientSF_Moneyf, 0) AS ClientSF_Moneyf,
       COALESCE(o.ClientSF_Date, CAST('1900-01-01' AS {date})) AS ClientSF_Date
FROM T001_Client c
LEFT JOIN T001_ClientSF o ON o.Client_NO = c.Client_NO
ORDER BY c.Client_NO, o.ClientSF_ID
