-- The order-line picker's lines: the open lines of the orders P020_PurchaseOrder_Heads lists
-- (a line received in full, or beyond, is closed), in order and line order.
-- :1 start date, :2 end date, :3 the supplier's number.
SELECT PurchaseOrderB_ID, Goods_Barcode, Goods_No, Goods_Name, Goods_Spec, Goods_Unit,
       PurchaseOrderB_Qty, ReceivingNoteB_Qty, ReceivingNoteB_UnR_Qty, PurchaseOrderB_Discount,
       PurchaseOrderB_dPrice, PurchaseOrderB_OPrice, PurchaseOrderB_No, PurchaseOrderB_Remark
FROM V020_PurchaseOrder_List
WHERE PurchaseOrderA_Date >= CAST(:1 AS {date}) AND PurchaseOrderA_Date <= CAST(:2 AS {date})
  AND Supplier_No = :3 AND ReceivingNoteB_UnR_Qty > 0
ORDER BY PurchaseOrderA_Date, PurchaseOrderA_No, PurchaseOrderB_ID
