-- The cash summary (现金汇总表): one row per account, its opening T_Start (its opening amount
-- and every movement before the range), what came in (T_In) and went out (T_Out) in the range,
-- and its balance at the end T_End. Every account has its row, moved or not.
-- :1 start date, :2 end date, :3 search-field index as text ("0" account), :4 search text,
-- trimmed.
SELECT r.T_Account_ID, r.T_Account_Name, r.T_Start, r.T_In, r.T_Out,
       r.T_Start + r.T_In - r.T_Out AS T_End
FROM (
    SELECT ac.Account_ID AS T_Account_ID, ac.Account_Name AS T_Account_Name,
           COALESCE(SUM(CASE WHEN m.Money_Date < CAST(:1 AS {date}) THEN m.Money_Amount
                             ELSE 0 END), 0) AS T_Start,
           COALESCE(SUM(CASE WHEN m.Money_Kind <> 'Account' AND m.Money_Amount > 0
                              AND m.Money_Date >= CAST(:1 AS {date})
                              AND m.Money_Date <= CAST(:2 AS {date})
                             THEN m.Money_Amount ELSE 0 END), 0) AS T_In,
           COALESCE(SUM(CASE WHEN m.Money_Kind <> 'Account' AND m.Money_Amount < 0
                              AND m.Money_Date >= CAST(:1 AS {date})
                              AND m.Money_Date <= CAST(:2 AS {date})
                             THEN -m.Money_Amount ELSE 0 END), 0) AS T_Out
    FROM T001_Account ac
    LEFT JOIN V005_MoneyMovement m ON m.Account_ID = ac.Account_ID
    GROUP BY ac.Account_ID, ac.Account_Name
) r
WHERE CAST(:3 AS TEXT) <> '0' OR CAST(:4 AS TEXT) = ''
   OR r.T_Account_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%',
                                                     '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY r.T_Account_ID
