-- The purchase-order number chooser: every order dated within a range, audited or not, with
-- its supplier's name (empty when the supplier is gone), in date and number order.
-- :1 start date, :2 end date, :3 the beginning of the number, :4 the beginning of the
-- supplier's name (each trimmed; empty: any), Latin letters compared without case,
-- wildcards as plain text.
SELECT a.PurchaseOrderA_Date, a.PurchaseOrderA_No, COALESCE(s.Supplier_Name, '') AS Supplier_Name,
       a.PurchaseOrderA_SumQty, a.PurchaseOrderA_Amount, a.PurchaseOrderA_Remark
FROM T002_PurchaseOrderA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
WHERE a.PurchaseOrderA_Date >= CAST(:1 AS {date}) AND a.PurchaseOrderA_Date <= CAST(:2 AS {date})
  AND (CAST(:3 AS TEXT) = ''
       OR a.PurchaseOrderA_No {like} REPLACE(REPLACE(REPLACE(CAST(:3 AS TEXT), '!', '!!'),
                                                     '%', '!%'), '_', '!_') || '%' ESCAPE '!')
  AND (CAST(:4 AS TEXT) = ''
       OR s.Supplier_Name {like} REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'),
                                                 '%', '!%'), '_', '!_') || '%' ESCAPE '!')
ORDER BY a.PurchaseOrderA_Date, a.PurchaseOrderA_No
