-- The purchase returns dated within a range for their list window, in date and number order,
-- with the names of the supplier, store, pay type and account and the audit text
-- PurchaseReturnA_CHECK ("已审" for an audited return, "未审" for another).
-- :1 start date, :2 end date, :3 search-field index as text ("0" the return's number, "1" the
-- store's name, "2" the supplier's name, "3" the pay type's name; anything else: no
-- narrowing), :4 search text, trimmed: the field holds it, Latin letters without case.
SELECT a.PurchaseReturnA_ID, a.PurchaseReturnA_No, a.PurchaseReturnA_Date, a.Supplier_NO,
       COALESCE(s.Supplier_Name, '') AS Supplier_Name, a.Store_ID,
       COALESCE(st.Store_Name, '') AS Store_Name, a.PurchaseReturnA_Note,
       a.PurchaseReturnA_Type, a.PayType_ID, COALESCE(p.PayType_Name, '') AS PayType_Name,
       a.Account_ID, COALESCE(ac.Account_Name, '') AS Account_NAME,
       a.PurchaseReturnA_TicketNo, a.PurchaseReturnA_Discount, a.PurchaseReturnA_SumQty,
       a.PurchaseReturnA_Amount, a.PurchaseReturnA_Executive, a.PurchaseReturnA_Remark,
       CASE WHEN a.PurchaseReturnA_Off = 1 THEN '已结' ELSE '' END AS PurchaseReturnA_Off,
       CASE WHEN a.PurchaseReturnA_CHECK = 1 THEN '已审' ELSE '未审' END AS PurchaseReturnA_CHECK,
       a.Upd_User, a.Upd_Date
FROM T002_PurchaseReturnA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
LEFT JOIN T001_PayType p ON p.PayType_ID = a.PayType_ID
LEFT JOIN T001_Account ac ON ac.Account_ID = a.Account_ID
WHERE a.PurchaseReturnA_Date >= CAST(:1 AS {date})
  AND a.PurchaseReturnA_Date <= CAST(:2 AS {date})
  AND (CAST(:3 AS TEXT) NOT IN ('0', '1', '2', '3') OR CAST(:4 AS TEXT) = ''
       OR CASE CAST(:3 AS TEXT) WHEN '0' THEN a.PurchaseReturnA_No
                                WHEN '1' THEN COALESCE(st.Store_Name, '')
                                WHEN '2' THEN COALESCE(s.Supplier_Name, '')
                                ELSE COALESCE(p.PayType_Name, '') END
          {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%', '!%'),
                                '_', '!_') || '%' ESCAPE '!')
ORDER BY a.PurchaseReturnA_Date, a.PurchaseReturnA_No
