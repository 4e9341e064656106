-- Every purchase prepayment for its list window (no date range), in date and number order,
-- with the names of the supplier, pay type and account and the audit text PriorPayA_CHECK
-- ("已审" for an audited prepayment, "未审" for another).
-- :1 search-field index as text ("0" the number, "1" the supplier's name, "2" the pay type's
-- name; anything else: no narrowing), :2 search text, trimmed.
SELECT a.PriorPayA_ID, a.PriorPayA_No, a.PriorPayA_Date, a.Supplier_NO,
       COALESCE(s.Supplier_Name, '') AS Supplier_Name, a.PayType_ID,
       COALESCE(p.PayType_Name, '') AS PayType_Name, a.Account_ID,
       COALESCE(ac.Account_Name, '') AS Account_NAME, a.PriorPayA_Pay, a.PriorPayA_Note,
       a.PriorPayA_Executive, a.PriorPayA_Remark,
       CASE WHEN a.PriorPayA_CHECK = 1 THEN '已审' ELSE '未审' END AS PriorPayA_CHECK,
       a.Upd_User, a.Upd_Date
FROM T002_PriorPayA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
WHERE CAST(:1 AS TEXT) NOT IN ('0', '1', '2') OR CAST(:2 AS TEXT) = ''
   OR CASE CAST(:1 AS TEXT) WHEN '0' THEN a.PriorPayA_No
                            WHEN '1' THEN COALESCE(s.Supplier_Name, '')
                            ELSE COALESCE(p.PayType_Name, '') END
      {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'), '%', '!%'),
                                '_', '!_') || '%' ESCAPE '!'
ORDER BY a.PriorPayA_Date, a.PriorPayA_No
