-- The purchase-order execution view as the build made it before its sums were grouped.
SELECT a.PurchaseOrderA_No AS T_NO,
       a.PurchaseOrderA_Date AS T_DATE,
       a.PurchaseOrderA_Delivery AS T_DATEe,
       a.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name,
       b.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       b.PurchaseOrderB_Qty AS T_PO_QTY,
       b.PurchaseOrderB_Amount AS T_PO_AMOUNT,
       COALESCE((SELECT SUM(n.ReceivingNoteB_Qty) FROM T002_ReceivingNoteB n
                 WHERE n.PurchaseOrderB_ID = b.PurchaseOrderB_ID), 0) AS T_RN_QTY,
       COALESCE((SELECT SUM(n.ReceivingNoteB_Amount) FROM T002_ReceivingNoteB n
                 WHERE n.PurchaseOrderB_ID = b.PurchaseOrderB_ID), 0) AS T_RN_AMOUNT,
       COALESCE((SELECT SUM(r.PurchaseReturnB_Qty) FROM T002_ReceivingNoteB n
                 JOIN T002_PurchaseReturnB r ON r.ReceivingNoteB_ID = n.ReceivingNoteB_ID
                 WHERE n.PurchaseOrderB_ID = b.PurchaseOrderB_ID), 0) AS T_PR_QTY,
       COALESCE((SELECT SUM(r.PurchaseReturnB_Amount) FROM T002_ReceivingNoteB n
                 JOIN T002_PurchaseReturnB r ON r.ReceivingNoteB_ID = n.ReceivingNoteB_ID
                 WHERE n.PurchaseOrderB_ID = b.PurchaseOrderB_ID), 0) AS T_PR_AMOUNT
FROM T002_PurchaseOrderA a
JOIN T002_PurchaseOrderB b ON b.PurchaseOrderB_No = a.PurchaseOrderA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
