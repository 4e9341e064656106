-- The printed supplier payment: one row per line with the header, the supplier, the pay type
-- and the account. :1 the document number.
SELECT a.PaymentA_No, a.PaymentA_Date, a.Supplier_NO, s.Supplier_Name, s.Supplier_Contact,
       s.Supplier_Tel1, s.Supplier_Addr, p.PayType_Name, ac.Account_Name AS Account_NAME,
       a.PaymentA_NoteNo, a.PaymentA_APay, a.PaymentA_DPay, a.PaymentA_Executive,
       a.paymentA_Remark, a.Upd_User,
       b.ReceivingNoteB_No, b.PaymentB_Money, b.PaymentB_Payed, b.PaymentB_unPay,
       b.PaymentB_APay, b.PaymentB_Discount, b.PaymentB_DPay
FROM T002_PaymentA a
JOIN T002_PaymentB b ON b.PaymentB_No = a.PaymentA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
WHERE a.PaymentA_No = :1
ORDER BY b.PaymentB_ID
