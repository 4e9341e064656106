-- The sales-bill line picker's bills: a client's sales bills dated within a range that still
-- have a line with something left to return, in date and number order.
-- :1 start date, :2 end date, :3 the client's number (a fourth argument, always empty, is not
-- read).
SELECT a.SalesBillA_No, a.SalesBillA_Discount, a.SalesBillA_Date, a.SalesBillA_SumQty,
       a.SalesBillA_Total, a.SalesBillA_Remark
FROM T003_SalesBillA a
WHERE a.SalesBillA_Date >= CAST(:1 AS {date}) AND a.SalesBillA_Date <= CAST(:2 AS {date})
  AND a.Client_NO = :3
  AND EXISTS (SELECT 1 FROM V020_SalesBill_List v
              WHERE v.SalesBillB_No = a.SalesBillA_No AND v.SalesReturnB_UnR_Qty > 0)
ORDER BY a.SalesBillA_Date, a.SalesBillA_No
