-- The order lines' open quantities as the book read them before their sums were grouped.
SELECT a.SalesOrderA_No, a.SalesOrderA_Discount, a.SalesOrderA_Date, a.SalesOrderA_Delivery,
       a.SalesOrderA_SumQty, a.SalesOrderA_Total, a.Client_NO AS Client_No,
       b.SalesOrderB_ID, b.SalesOrderB_Qty, b.SalesOrderB_Discount,
       b.SalesOrderB_dPrice AS SalesOrderB_DPrice, b.SalesOrderB_Price, b.SalesOrderB_No,
       b.SalesOrderB_Remark,
       g.Goods_BarCode AS Goods_Barcode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.Billed AS SalesBillB_Qty,
       b.SalesOrderB_Qty - b.Billed AS SalesBillB_UnR_Qty
FROM T003_SalesOrderA a
JOIN (SELECT l.*,
             (SELECT COALESCE(SUM(n.SalesBillB_Qty), 0) FROM T003_SalesBillB n
              WHERE n.SalesOrderB_ID = l.SalesOrderB_ID) AS Billed
      FROM T003_SalesOrderB l) b ON b.SalesOrderB_No = a.SalesOrderA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
