-- The printed purchase return: one row per line with the header, the supplier, the store, the
-- pay type, the account and the goods. :1 the document number.
SELECT a.PurchaseReturnA_No, a.PurchaseReturnA_Date, a.Supplier_NO, s.Supplier_Name,
       s.Supplier_Contact, s.Supplier_Tel1, s.Supplier_Addr, st.Store_Name,
       a.PurchaseReturnA_Note, a.PurchaseReturnA_Type, p.PayType_Name,
       ac.Account_Name AS Account_NAME, a.PurchaseReturnA_TicketNo, a.PurchaseReturnA_Discount,
       a.PurchaseReturnA_SumQty, a.PurchaseReturnA_Amount, a.PurchaseReturnA_Executive,
       a.PurchaseReturnA_Remark, a.Upd_User,
       g.Goods_BarCode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.PurchaseReturnB_Qty, b.PurchaseReturnB_Discount, b.PurchaseReturnB_DPrice,
       b.PurchaseReturnB_OPrice, b.PurchaseReturnB_Amount, b.PurchaseReturnB_nos,
       b.PurchaseReturnB_Remark
FROM T002_PurchaseReturnA a
JOIN T002_PurchaseReturnB b ON b.PurchaseReturnB_No = a.PurchaseReturnA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE a.PurchaseReturnA_No = :1
ORDER BY b.PurchaseReturnB_ID
