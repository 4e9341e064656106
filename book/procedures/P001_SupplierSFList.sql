-- Every supplier with its opening receivable, payable and date, for the opening-balances
-- window, ordered by the supplier's number: a supplier without an opening row shows 0, 0 and
-- 1900-01-01; one with two rows shows twice.
SELECT s.Supplier_NO, s.Supplier_Name,
       COALESCE(o.SupplierSF_Moneys, 0) AS SupplierSF_Moneys,
       COALESCE(o.SupplierSF_Moneyf, 0) AS SupplierSF_Moneyf,
       COALESCE(o.SupplierSF_date, CAST('1900-01-01' AS {date})) AS SupplierSF_date
FROM T001_Supplier s
LEFT JOIN T001_SupplierSF o ON o.Supplier_NO = s.Supplier_NO
ORDER BY s.Supplier_NO, o.SupplierSF_ID
