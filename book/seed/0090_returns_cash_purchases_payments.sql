-- Returns, cash purchases, payments and prepayments of the demonstration book. Twenty of the
-- screwdrivers received from the hardware supplier on 26 February went back on 8 March, set off
-- against the account, and on 15 March the firm paid that receiving note less the return. The
-- silk supplier sold 100 pens for cash on 10 March and was paid 500 ahead on 20 March. Their
-- stock movements are made from these rows when the template is built.

INSERT INTO T002_PurchaseReturnA (PurchaseReturnA_ID, PurchaseReturnA_No, PurchaseReturnA_Discount,
                                  Supplier_NO, PurchaseReturnA_Date, Store_ID,
                                  PurchaseReturnA_Note, Account_ID, PurchaseReturnA_Type,
                                  PayType_ID, PurchaseReturnA_TicketNo, PurchaseReturnA_SumQty,
                                  PurchaseReturnA_Amount, PurchaseReturnA_CHECK,
                                  PurchaseReturnA_Remark, PurchaseReturnA_Executive,
                                  PurchaseReturnA_Off, Upd_User, Upd_Date) VALUES
    (1, 'RP-202403080001', 100, 'S001', '2024-03-08', 1, '收据', 0, '冲抵往来', 0, '', 20, 64,
     0, '规格不符', '李建国', 1, '系统管理员', '2024-03-08 11:20:00');

INSERT INTO T002_PurchaseReturnB (ReceivingNoteB_ID, PurchaseReturnB_ID, PurchaseReturnB_No,
                                  Goods_No, PurchaseReturnB_Qty, PurchaseReturnB_Discount,
                                  PurchaseReturnB_DPrice, PurchaseReturnB_OPrice,
                                  PurchaseReturnB_Amount, PurchaseReturnB_nos,
                                  PurchaseReturnB_Remark) VALUES
    (2, 1, 'RP-202403080001', 'S02', 20, 100, 3.2, 3.2, 64, 'RN-202402260001', '');

INSERT INTO T002_CashOrderA (CashOrderA_ID, CashOrderA_Date, CashOrderA_No, Supplier_NO,
                             Store_ID, CashOrderA_Discount, PayType_ID, Account_ID,
                             CashOrderA_NoteNo, CashOrderA_SumQty, CashOrderA_Amount,
                             CashOrderA_Executive, CashOrderA_Remark, CashOrderA_CHECK, Upd_User,
                             Upd_Date) VALUES
    (1, '2024-03-10', 'CO-202403100001', 'S002', 2, 100, 1, 1, '', 100, 120, '张敏', '', 0,
     '系统管理员', '2024-03-10 16:00:00');

INSERT INTO T002_CashOrderB (PurchaseOrderB_ID, CashOrderB_ID, CashOrderB_No, Goods_No,
                             CashOrderB_Qty, CashOrderB_DPrice, CashOrderB_Discount,
                             CashOrderB_OPrice, CashOrderB_Amount, CashOrderB_Remark) VALUES
    (0, 1, 'CO-202403100001', 'W01', 100, 1.2, 100, 1.2, 120, '');

INSERT INTO T002_PaymentA (PaymentA_ID, PaymentA_Date, PaymentA_No, Supplier_NO, PayType_ID,
                           Account_ID, PaymentA_Note, PaymentA_NoteNo, PaymentA_APay,
                           PaymentA_DPay, paymentA_Remark, PaymentA_Executive, PaymentA_CHECK,
                           Upd_User, Upd_Date) VALUES
    (1, '2024-03-15', 'PM-202403150001', 'S001', 2, 2, '', 'ZZ-0315', 966, 966, '二月货款',
     '李建国', 0, '系统管理员', '2024-03-15 10:00:00');

INSERT INTO T002_PaymentB (PaymentB_ID, PaymentB_No, ReceivingNoteB_No, PaymentB_Money,
                           PaymentB_Payed, PaymentB_unPay, PaymentB_APay, PaymentB_Discount,
                           PaymentB_DPay) VALUES
    (1, 'PM-202403150001', 'RN-202402260001', 1030, 0, 1030, 1030, 100, 1030),
    (2, 'PM-202403150001', 'RP-202403080001', -64, 0, -64, -64, 100, -64);

INSERT INTO T002_PriorPayA (PriorPayA_ID, PriorPayA_Date, PriorPayA_No, Supplier_NO, PayType_ID,
                            Account_ID, PriorPayA_Pay, PriorPayA_Note, PriorPayA_Remark,
                            PriorPayA_Executive, PriorPayA_CHECK, Upd_User, Upd_Date) VALUES
    (1, '2024-03-20', 'PP-202403200001', 'S002', 2, 2, 500, 'ZZ-0320', '四月订货预付', '张敏', 0,
     '系统管理员', '2024-03-20 09:15:00');
