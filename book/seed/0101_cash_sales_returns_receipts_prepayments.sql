-- Cash sales, sales returns, receipts and prepayments of the demonstration book. On 12 March a
-- shop customer (华强电子, 上海) paid cash for 20 pens. On the 13th 华强电子 (深圳) sent back one
-- of the two routers billed on the 11th, set off against its account; on the 18th it paid
-- that bill less the return by bank transfer, which marks the return settled. On the 20th it
-- paid 1,000 ahead for the next order. Their stock movements are made from these rows when the
-- template is built.

INSERT INTO T003_SalesCashA (SalesCashA_ID, SalesCashA_Date, SalesCashA_No, SalesCashA_NoteNo,
                             Store_ID, Client_NO, SalesCashA_Discount, PayType_ID, Account_ID,
                             SalesCashA_CHECK, SalesCashA_SumQty, SalesCashA_Total,
                             SalesCashA_Executive, SalesCashA_Remark, Upd_User, Upd_Date) VALUES
    (1, '2024-03-12', 'SC-202403120001', '', 3, 'C002', 100, 1, 1, 0, 20, 40, '张敏', '门市',
     '系统管理员', '2024-03-12 15:30:00');

INSERT INTO T003_SalesCashB (SalesCashB_ID, SalesCashB_No, Goods_No, SalesCashB_Qty,
                             SalesCashB_DPrice, SalesCashB_Discount, SalesCashB_Price,
                             SalesCashB_Amount, SalesCashB_Remark) VALUES
    (1, 'SC-202403120001', 'W01', 20, 2, 100, 2, 40, '');

INSERT INTO T003_SalesReturnA (SalesReturnA_ID, SalesReturnA_Date, SalesReturnA_No, Client_NO,
                               Store_ID, Account_ID, SalesReturnA_Note, SalesReturnA_Discount,
                               PayType_ID, SalesReturnA_Type, SalesReturnA_CHECK,
                               SalesReturnA_SumQty, SalesReturnA_Total, SalesReturnA_Executive,
                               SalesReturnA_Remark, SalesReturnA_Off, Upd_User, Upd_Date) VALUES
    (1, '2024-03-13', 'SRT-202403130001', 'C001', 1, 2, '', 100, 2, '冲抵往来', 0, 1, 159,
     '张敏', '包装破损', 1, '系统管理员', '2024-03-13 10:10:00');

INSERT INTO T003_SalesReturnB (SalesBillB_ID, SalesReturnB_ID, SalesReturnB_No, Goods_No,
                               SalesReturnB_Qty, SalesReturnB_DPrice, SalesReturnB_Discount,
                               SalesReturnB_Price, SalesReturnB_NOB, SalesReturnB_Amount,
                               SalesReturnB_Remark) VALUES
    (1, 1, 'SRT-202403130001', 'N02', 1, 159, 100, 159, 'SB-202403110001', 159, '');

INSERT INTO T003_SalesReceiveA (SalesReceiveA_ID, SalesReceiveA_Date, SalesReceiveA_No,
                                SalesReceiveA_NoteNo, Client_NO, PayType_ID, Account_ID,
                                SalesReceiveA_CHECK, SalesReceiveA_Gether, SalesReceiveA_Actual,
                                SalesReceiveA_Remark, SalesReceiveA_Executive, Upd_User,
                                Upd_Date) VALUES
    (1, '2024-03-18', 'SRE-202403180001', 'ZZ-0318', 'C001', 2, 2, 0, 159, 159, '三月货款',
     '张敏', '系统管理员', '2024-03-18 14:00:00');

INSERT INTO T003_SalesReceiveB (SalesReceiveB_ID, SalesReceiveB_No, SalesBillB_No,
                                SalesReceiveB_Total, SalesReceiveB_Receipt,
                                SalesReceiveB_Unreceived, SalesReceiveB_Gether,
                                SalesReceiveB_Discount, SalesReceiveB_Actual) VALUES
    (1, 'SRE-202403180001', 'SB-202403110001', 318, 0, 318, 318, 100, 318),
    (2, 'SRE-202403180001', 'SRT-202403130001', -159, 0, -159, -159, 100, -159);

INSERT INTO T003_SalesPriorA (SalesPriorA_ID, SalesPriorA_Date, SalesPriorA_No, Client_NO,
                              PayType_ID, Account_ID, SalesPriorA_Receipt, SalesPriorA_Note,
                              SalesPriorA_Check, SalesPriorA_Remark, SalesPriorA_Executive,
                              Upd_User, Upd_Date) VALUES
    (1, '2024-03-20', 'SP-202403200001', 'C001', 2, 2, 1000, 'ZZ-0320', 0, '四月订货预收', '张敏',
     'admin', '2024-03-20 09:30:00');
