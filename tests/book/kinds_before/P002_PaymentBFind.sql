-- One supplier payment's lines for its edit window, in the order they were saved, with the
-- remark of the settled receiving note or return. :1 the document number.
SELECT b.PaymentB_ID, b.ReceivingNoteB_No, b.PaymentB_Money, b.PaymentB_Payed,
       b.PaymentB_unPay, b.PaymentB_APay, b.PaymentB_Discount, b.PaymentB_DPay,
       COALESCE(r.ReceivingNoteA_Remark, t.PurchaseReturnA_Remark) AS ReceivingNoteA_Remark
FROM T002_PaymentB b
LEFT JOIN T002_ReceivingNoteA r ON r.ReceivingNoteA_No = b.ReceivingNoteB_No
LEFT JOIN T002_PurchaseReturnA t ON t.PurchaseReturnA_No = b.ReceivingNoteB_No
WHERE b.PaymentB_No = :1
ORDER BY b.PaymentB_ID
