-- The printed cash purchase: one row per line with the header, the supplier, the store, the
-- pay type, the account and the goods. :1 the document number.
SELECT a.CashOrderA_No, a.CashOrderA_Date, a.Supplier_NO, s.Supplier_Name, s.Supplier_Contact,
       s.Supplier_Tel1, s.Supplier_Addr, st.Store_Name, p.PayType_Name,
       ac.Account_Name AS Account_NAME, a.CashOrderA_NoteNo, a.CashOrderA_Discount,
       a.CashOrderA_SumQty, a.CashOrderA_Amount, a.CashOrderA_Executive, a.CashOrderA_Remark,
       a.Upd_User,
       g.Goods_BarCode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit, b.CashOrderB_Qty,
       b.CashOrderB_Discount, b.CashOrderB_DPrice, b.CashOrderB_OPrice, b.CashOrderB_Amount,
       b.CashOrderB_Remark
FROM T002_CashOrderA a
JOIN T002_CashOrderB b ON b.CashOrderB_No = a.CashOrderA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE a.CashOrderA_No = :1
ORDER BY b.CashOrderB_ID
