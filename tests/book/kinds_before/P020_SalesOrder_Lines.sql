-- The sales-order line picker's lines: the open lines of the orders P020_SalesOrder_Heads lists
-- (a line billed in full, or beyond, is closed), in order and line order.
-- :1 start date, :2 end date, :3 the client's number.
SELECT SalesOrderB_ID, Goods_Barcode, Goods_No, Goods_Name, Goods_Spec, Goods_Unit,
       SalesOrderB_Qty, SalesBillB_Qty, SalesBillB_UnR_Qty, SalesOrderB_Discount,
       SalesOrderB_DPrice, SalesOrderB_Price, SalesOrderB_No, SalesOrderB_Remark
FROM V020_SalesOrder_List
WHERE SalesOrderA_Date >= CAST(:1 AS {date}) AND SalesOrderA_Date <= CAST(:2 AS {date})
  AND Client_No = :3 AND SalesBillB_UnR_Qty > 0
ORDER BY SalesOrderA_Date, SalesOrderA_No, SalesOrderB_ID
