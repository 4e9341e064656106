-- One cash purchase's header for its edit window, with the names of its supplier, store, pay
-- type and account. :1 the record id.
SELECT a.*, s.Supplier_Name, st.Store_Name, p.PayType_Name, ac.Account_Name AS Account_NAME
FROM T002_CashOrderA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
WHERE a.CashOrderA_ID = :1
