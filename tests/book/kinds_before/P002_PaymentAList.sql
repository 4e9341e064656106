-- The supplier payments dated within a range for their list window, in date and number order,
-- with the names of the supplier, pay type and account and the audit text PaymentA_CHECK
-- ("已审" for an audited payment, "未审" for another).
-- :1 start date, :2 end date, :3 search-field index as text ("0" the payment's own number,
-- "1" the supplier's name; anything else: no narrowing), :4 search text, trimmed.
SELECT a.PaymentA_ID, a.PaymentA_No, a.PaymentA_Date, a.Supplier_NO,
       COALESCE(s.Supplier_Name, '') AS Supplier_Name, a.PayType_ID,
       COALESCE(p.PayType_Name, '') AS PayType_Name, a.Account_ID,
       COALESCE(ac.Account_Name, '') AS Account_NAME, a.PaymentA_NoteNo, a.PaymentA_APay,
       a.PaymentA_DPay, a.PaymentA_Executive, a.paymentA_Remark,
       CASE WHEN a.PaymentA_CHECK = 1 THEN '已审' ELSE '未审' END AS PaymentA_CHECK,
       a.Upd_User, a.Upd_Date
FROM T002_PaymentA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
WHERE a.PaymentA_Date >= CAST(:1 AS {date}) AND a.PaymentA_Date <= CAST(:2 AS {date})
  AND (CAST(:3 AS TEXT) NOT IN ('0', '1') OR CAST(:4 AS TEXT) = ''
       OR CASE CAST(:3 AS TEXT) WHEN '0' THEN a.PaymentA_No
                                ELSE COALESCE(s.Supplier_Name, '') END
          {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%', '!%'),
                                '_', '!_') || '%' ESCAPE '!')
ORDER BY a.PaymentA_Date, a.PaymentA_No
