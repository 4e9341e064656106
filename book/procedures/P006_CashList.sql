-- The daily cash journal (现金明细表): every movement of money in the range, per account, with
-- the account's opening T_Start (its opening amount and every movement before the range), what
-- came in (T_In) and went out (T_Out), and the balance after the row T_Balance, carried in the
-- order shown and started again for each account. Every kind of document that moves money
-- counts (the union view of the kinds). The search narrows the rows shown, never the balances.
-- :1 start date, :2 end date, :3 search-field index as text ("0" account, "1" document type),
-- :4 search text, trimmed.
SELECT r.T_Account_ID, r.T_Account_Name, r.T_Date, r.T_TYPE, r.T_No, r.T_Start, r.T_In, r.T_Out,
       r.T_Amount, r.T_Start + r.T_Run AS T_Balance
FROM (
    SELECT m.Account_ID AS T_Account_ID, ac.Account_Name AS T_Account_Name,
           m.Money_Date AS T_Date, m.Money_Type AS T_TYPE, m.Money_No AS T_No,
           m.Money_Kind AS T_Kind,
           COALESCE(o.Open_Amount, 0) AS T_Start,
           CASE WHEN m.Money_Amount > 0 THEN m.Money_Amount ELSE 0 END AS T_In,
           CASE WHEN m.Money_Amount < 0 THEN -m.Money_Amount ELSE 0 END AS T_Out,
           m.Money_Amount AS T_Amount,
           SUM(m.Money_Amount) OVER (PARTITION BY m.Account_ID
                                     ORDER BY m.Money_Date, m.Money_Kind, m.Money_No,
                                              m.Money_Amount
                                     ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS T_Run
    FROM V005_MoneyMovement m
    JOIN T001_Account ac ON ac.Account_ID = m.Account_ID
    LEFT JOIN (SELECT b.Account_ID, SUM(b.Money_Amount) AS Open_Amount
               FROM V005_MoneyMovement b
               WHERE b.Money_Date < CAST(:1 AS {date})
               GROUP BY b.Account_ID) o ON o.Account_ID = m.Account_ID
    WHERE m.Money_Kind <> 'Account'
      AND m.Money_Date >= CAST(:1 AS {date}) AND m.Money_Date <= CAST(:2 AS {date})
) r
WHERE CAST(:3 AS TEXT) NOT IN ('0', '1') OR CAST(:4 AS TEXT) = ''
   OR CASE CAST(:3 AS TEXT) WHEN '0' THEN r.T_Account_Name ELSE r.T_TYPE END
      {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%', '!%'),
                            '_', '!_') || '%' ESCAPE '!'
ORDER BY r.T_Account_ID, r.T_Date, r.T_Kind, r.T_No, r.T_Amount
