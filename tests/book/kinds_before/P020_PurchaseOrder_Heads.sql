-- The order-line picker's orders: a supplier's purchase orders dated within a range that still
-- have an open line, in date and number order.
-- :1 start date, :2 end date, :3 the supplier's number.
SELECT PurchaseOrderA_No, PurchaseOrderA_Discount, PurchaseOrderA_Date, PurchaseOrderA_Delivery,
       PurchaseOrderA_SumQty, PurchaseOrderA_Amount
FROM V020_PurchaseOrder_List
WHERE PurchaseOrderA_Date >= CAST(:1 AS {date}) AND PurchaseOrderA_Date <= CAST(:2 AS {date})
  AND Supplier_No = :3 AND ReceivingNoteB_UnR_Qty > 0
GROUP BY PurchaseOrderA_No, PurchaseOrderA_Discount, PurchaseOrderA_Date,
         PurchaseOrderA_Delivery, PurchaseOrderA_SumQty, PurchaseOrderA_Amount
ORDER BY PurchaseOrderA_Date, PurchaseOrderA_No
