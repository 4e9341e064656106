-- The purchase orders dated within a range for their list window, in date and number order,
-- with the supplier's name and the audit text PurchaseOrderA_CHECK ("已审" for an audited
-- order, "未审" for another).
-- :1 start date, :2 end date, :3 search-field index as text ("0" the order's number, "1" the
-- supplier's name; anything else: no narrowing), :4 search text, trimmed: the field holds it,
-- Latin letters compared without case, wildcards as plain text.
SELECT a.PurchaseOrderA_ID, a.PurchaseOrderA_No, a.PurchaseOrderA_Date, a.Supplier_NO,
       COALESCE(s.Supplier_Name, '') AS Supplier_Name, a.PurchaseOrderA_Addr,
       a.PurchaseOrderA_Delivery, a.PurchaseOrderA_Discount, a.PurchaseOrderA_SumQty,
       a.PurchaseOrderA_Amount, a.PurchaseOrderA_Executive, a.PurchaseOrderA_Remark,
       CASE WHEN a.PurchaseOrderA_CHECK = 1 THEN '已审' ELSE '未审' END AS PurchaseOrderA_CHECK,
       a.Upd_User, a.Upd_Date
FROM T002_PurchaseOrderA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
WHERE a.PurchaseOrderA_Date >= CAST(:1 AS {date}) AND a.PurchaseOrderA_Date <= CAST(:2 AS {date})
  AND (CAST(:3 AS TEXT) NOT IN ('0', '1') OR CAST(:4 AS TEXT) = ''
       OR CASE CAST(:3 AS TEXT) WHEN '0' THEN a.PurchaseOrderA_No
                                ELSE COALESCE(s.Supplier_Name, '') END
          {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%', '!%'),
                                '_', '!_') || '%' ESCAPE '!')
ORDER BY a.PurchaseOrderA_Date, a.PurchaseOrderA_No
