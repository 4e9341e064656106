-- The sales-bill line picker's bills: a client's sales bills dated within a range that still
-- have a line with something left to return, in date and number order.
-- :1 start date, :2 end date, :3 the client's number, :4 the number of the return being
-- changed, whose own lines count as not yet returned (empty: none), so that picking again
-- offers what was returnable before it.
SELECT a.SalesBillA_No, a.SalesBillA_Discount, a.SalesBillA_Date, a.SalesBillA_SumQty,
       a.SalesBillA_Total, a.SalesBillA_Remark
FROM T003_SalesBillA a
WHERE a.SalesBillA_Date >= CAST(:1 AS {date}) AND a.SalesBillA_Date <= CAST(:2 AS {date})
  AND a.Client_NO = :3
  AND EXISTS (SELECT 1 FROM T003_SalesBillB b
              WHERE b.SalesBillB_No = a.SalesBillA_No
                AND b.SalesBillB_Qty > (SELECT COALESCE(SUM(r.SalesReturnB_Qty), 0)
                                        FROM T003_SalesReturnB r
                                        WHERE r.SalesBillB_ID = b.SalesBillB_ID
                                          AND r.SalesReturnB_No <> :4))
ORDER BY a.SalesBillA_Date, a.SalesBillA_No
