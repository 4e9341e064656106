-- The cash purchases dated within a range for their list window, in date and number order,
-- with the names of the supplier, store, pay type and account and the audit text
-- CashOrderA_CHECK ("已审" for an audited document, "未审" for another).
-- :1 start date, :2 end date, :3 search-field index as text ("0" the number, "1" the
-- supplier's name; anything else: no narrowing), :4 search text, trimmed.
SELECT a.CashOrderA_ID, a.CashOrderA_No, a.CashOrderA_Date, a.Supplier_NO,
       COALESCE(s.Supplier_Name, '') AS Supplier_Name, a.Store_ID,
       COALESCE(st.Store_Name, '') AS Store_Name, a.PayType_ID,
       COALESCE(p.PayType_Name, '') AS PayType_Name, a.Account_ID,
       COALESCE(ac.Account_Name, '') AS Account_NAME, a.CashOrderA_NoteNo,
       a.CashOrderA_Discount, a.CashOrderA_SumQty, a.CashOrderA_Amount, a.CashOrderA_Executive,
       a.CashOrderA_Remark,
       CASE WHEN a.CashOrderA_CHECK = 1 THEN '已审' ELSE '未审' END AS CashOrderA_CHECK,
       a.Upd_User, a.Upd_Date
FROM T002_CashOrderA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
WHERE a.CashOrderA_Date >= CAST(:1 AS {date}) AND a.CashOrderA_Date <= CAST(:2 AS {date})
  AND (CAST(:3 AS TEXT) NOT IN ('0', '1') OR CAST(:4 AS TEXT) = ''
       OR CASE CAST(:3 AS TEXT) WHEN '0' THEN a.CashOrderA_No
                                ELSE COALESCE(s.Supplier_Name, '') END
          {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%', '!%'),
                                '_', '!_') || '%' ESCAPE '!')
ORDER BY a.CashOrderA_Date, a.CashOrderA_No
