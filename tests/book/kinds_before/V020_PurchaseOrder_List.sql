-- The order lines' open quantities as the book read them before their sums were grouped.
SELECT a.PurchaseOrderA_No, a.PurchaseOrderA_Discount, a.PurchaseOrderA_Date,
       a.PurchaseOrderA_Delivery, a.PurchaseOrderA_SumQty, a.PurchaseOrderA_Amount,
       a.Supplier_NO AS Supplier_No,
       b.PurchaseOrderB_ID, b.PurchaseOrderB_Qty, b.PurchaseOrderB_Discount,
       b.PurchaseOrderB_dPrice, b.PurchaseOrderB_OPrice, b.PurchaseOrderB_No,
       b.PurchaseOrderB_Remark,
       g.Goods_BarCode AS Goods_Barcode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.Received AS ReceivingNoteB_Qty,
       b.PurchaseOrderB_Qty - b.Received AS ReceivingNoteB_UnR_Qty
FROM T002_PurchaseOrderA a
JOIN (SELECT l.*,
             (SELECT COALESCE(SUM(n.ReceivingNoteB_Qty), 0) FROM T002_ReceivingNoteB n
              WHERE n.PurchaseOrderB_ID = l.PurchaseOrderB_ID) AS Received
      FROM T002_PurchaseOrderB l) b ON b.PurchaseOrderB_No = a.PurchaseOrderA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
