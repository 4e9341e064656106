-- The sales-order line picker's orders: a client's sales orders dated within a range that
-- still have an open line, in date and number order.
-- :1 start date, :2 end date, :3 the client's number.
SELECT SalesOrderA_No, SalesOrderA_Discount, SalesOrderA_Date, SalesOrderA_Delivery,
       SalesOrderA_SumQty, SalesOrderA_Total
FROM V020_SalesOrder_List
WHERE SalesOrderA_Date >= CAST(:1 AS {date}) AND SalesOrderA_Date <= CAST(:2 AS {date})
  AND Client_No = :3 AND SalesBillB_UnR_Qty > 0
GROUP BY SalesOrderA_No, SalesOrderA_Discount, SalesOrderA_Date, SalesOrderA_Delivery,
         SalesOrderA_SumQty, SalesOrderA_Total
ORDER BY SalesOrderA_Date, SalesOrderA_No
