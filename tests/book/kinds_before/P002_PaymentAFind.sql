-- One supplier payment's header for its edit window, with the names of its supplier, pay
-- type and account. :1 the record id.
SELECT a.*, s.Supplier_Name, p.PayType_Name, ac.Account_Name AS Account_NAME
FROM T002_PaymentA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
WHERE a.PaymentA_ID = CAST(:1 AS INTEGER)
