-- The other incomes and expenses summed (其它收支汇总表): per income-and-expense category, what
-- the other receipts brought in (T_In) and the other expenses paid out (T_Out) in the range,
-- and the difference T_Net. A category without documents in the range has no row.
-- :1 start date, :2 end date, :3 search-field index as text ("0" category), :4 search text,
-- trimmed.
SELECT r.T_IncomeType_ID, r.T_IncomeType_Name, SUM(r.T_In) AS T_In, SUM(r.T_Out) AS T_Out,
       SUM(r.T_In) - SUM(r.T_Out) AS T_Net
FROM (
    SELECT a.IncomeType_ID AS T_IncomeType_ID,
           COALESCE(it.IncomeType_Name, '') AS T_IncomeType_Name,
           a.OtherReceipt_Amount AS T_In, CAST(0 AS DOUBLE PRECISION) AS T_Out
    FROM T006_OtherReceipt a
    LEFT JOIN T001_IncomeType it ON it.IncomeType_ID = a.IncomeType_ID
    WHERE a.OtherReceipt_Date >= CAST(:1 AS {date}) AND a.OtherReceipt_Date <= CAST(:2 AS {date})
    UNION ALL
    SELECT a.IncomeType_ID, COALESCE(it.IncomeType_Name, ''), CAST(0 AS DOUBLE PRECISION),
           a.OtherExpense_Amount
    FROM T006_OtherExpense a
    LEFT JOIN T001_IncomeType it ON it.IncomeType_ID = a.IncomeType_ID
    WHERE a.OtherExpense_Date >= CAST(:1 AS {date}) AND a.OtherExpense_Date <= CAST(:2 AS {date})
) r
WHERE CAST(:3 AS TEXT) <> '0' OR CAST(:4 AS TEXT) = ''
   OR r.T_IncomeType_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'),
                                                        '%', '!%'), '_', '!_') || '%' ESCAPE '!'
GROUP BY r.T_IncomeType_ID, r.T_IncomeType_Name
ORDER BY r.T_IncomeType_ID
