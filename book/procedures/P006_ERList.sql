-- The other incomes and expenses in detail (其它收支明细表): each other receipt (T_In) and other
-- expense (T_Out) of the range with its account, pay type, category and handler, in date order.
-- :1 start date, :2 end date, :3 search-field index as text ("0" number, "1" account, "2" pay
-- type, "3" category, "4" handler), :4 search text, trimmed.
SELECT r.*
FROM (
    SELECT CAST('其他收入' AS TEXT) AS T_TYPE, a.OtherReceipt_No AS T_No,
           a.OtherReceipt_Date AS T_Date, COALESCE(ac.Account_Name, '') AS T_Account_Name,
           COALESCE(p.PayType_Name, '') AS T_Paytype_Name,
           COALESCE(it.IncomeType_Name, '') AS T_IncomeType_Name,
           COALESCE(a.OtherReceipt_Operator, '') AS T_Operator,
           a.OtherReceipt_Amount AS T_In, CAST(0 AS DOUBLE PRECISION) AS T_Out,
           a.OtherReceipt_NoteNO AS T_NoteNO, a.OtherReceipt_Remark AS T_Remark
    FROM T006_OtherReceipt a
    LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
    LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
    LEFT JOIN T001_IncomeType it ON it.IncomeType_ID = a.IncomeType_ID
    WHERE a.OtherReceipt_Date >= CAST(:1 AS {date}) AND a.OtherReceipt_Date <= CAST(:2 AS {date})
    UNION ALL
    SELECT CAST('其他支出' AS TEXT), a.OtherExpense_No, a.OtherExpense_Date,
           COALESCE(ac.Account_Name, ''), COALESCE(p.PayType_Name, ''),
           COALESCE(it.IncomeType_Name, ''), COALESCE(a.OtherExpense_Operator, ''),
           CAST(0 AS DOUBLE PRECISION), a.OtherExpense_Amount, a.OtherExpense_NoteNO,
           a.OtherExpense_Remark
    FROM T006_OtherExpense a
    LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
    LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
    LEFT JOIN T001_IncomeType it ON it.IncomeType_ID = a.IncomeType_ID
    WHERE a.OtherExpense_Date >= CAST(:1 AS {date}) AND a.OtherExpense_Date <= CAST(:2 AS {date})
) r
WHERE CAST(:3 AS TEXT) NOT IN ('0', '1', '2', '3', '4') OR CAST(:4 AS TEXT) = ''
   OR CASE CAST(:3 AS TEXT) WHEN '0' THEN r.T_No WHEN '1' THEN r.T_Account_Name
                            WHEN '2' THEN r.T_Paytype_Name WHEN '3' THEN r.T_IncomeType_Name
                            ELSE r.T_Operator END
      {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%', '!%'),
                            '_', '!_') || '%' ESCAPE '!'
ORDER BY r.T_Date, r.T_TYPE, r.T_No
