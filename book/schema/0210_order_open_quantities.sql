-- What each order line has been received or billed, summed in one grouped pass over the lines
-- that name an order line: a receiving note's or a bill's line of no order (0), most of a
-- shop's, is never read. Summed per order line as it was read, the server took the one value
-- of such lines for all of them and read the whole line table once per order line.
DROP VIEW V020_PurchaseOrder_List;
CREATE VIEW V020_PurchaseOrder_List AS
SELECT a.PurchaseOrderA_No, a.PurchaseOrderA_Discount, a.PurchaseOrderA_Date,
       a.PurchaseOrderA_Delivery, a.PurchaseOrderA_SumQty, a.PurchaseOrderA_Amount,
       a.Supplier_NO AS Supplier_No,
       b.PurchaseOrderB_ID, b.PurchaseOrderB_Qty, b.PurchaseOrderB_Discount,
       b.PurchaseOrderB_dPrice, b.PurchaseOrderB_OPrice, b.PurchaseOrderB_No,
       b.PurchaseOrderB_Remark,
       g.Goods_BarCode AS Goods_Barcode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       COALESCE(n.Received, 0) AS ReceivingNoteB_Qty,
       b.PurchaseOrderB_Qty - COALESCE(n.Received, 0) AS ReceivingNoteB_UnR_Qty
FROM T002_PurchaseOrderA a
JOIN T002_PurchaseOrderB b ON b.PurchaseOrderB_No = a.PurchaseOrderA_No
LEFT JOIN (SELECT PurchaseOrderB_ID, SUM(ReceivingNoteB_Qty) AS Received
           FROM T002_ReceivingNoteB
           WHERE PurchaseOrderB_ID > 0
           GROUP BY PurchaseOrderB_ID) n ON n.PurchaseOrderB_ID = b.PurchaseOrderB_ID
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;

DROP VIEW V020_SalesOrder_List;
CREATE VIEW V020_SalesOrder_List AS
SELECT a.SalesOrderA_No, a.SalesOrderA_Discount, a.SalesOrderA_Date, a.SalesOrderA_Delivery,
       a.SalesOrderA_SumQty, a.SalesOrderA_Total, a.Client_NO AS Client_No,
       b.SalesOrderB_ID, b.SalesOrderB_Qty, b.SalesOrderB_Discount,
       b.SalesOrderB_dPrice AS SalesOrderB_DPrice, b.SalesOrderB_Price, b.SalesOrderB_No,
       b.SalesOrderB_Remark,
       g.Goods_BarCode AS Goods_Barcode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       COALESCE(n.Billed, 0) AS SalesBillB_Qty,
       b.SalesOrderB_Qty - COALESCE(n.Billed, 0) AS SalesBillB_UnR_Qty
FROM T003_SalesOrderA a
JOIN T003_SalesOrderB b ON b.SalesOrderB_No = a.SalesOrderA_No
LEFT JOIN (SELECT SalesOrderB_ID, SUM(SalesBillB_Qty) AS Billed
           FROM T003_SalesBillB
           WHERE SalesOrderB_ID > 0
           GROUP BY SalesOrderB_ID) n ON n.SalesOrderB_ID = b.SalesOrderB_ID
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;
