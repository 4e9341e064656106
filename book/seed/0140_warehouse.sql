-- Warehouse documents of the demonstration book, one or more of every kind. In March 2024 the
-- workshop handed in ten drills; the warehouse issued wrenches to the sales department and took
-- two back; a gift of screwdrivers came in and two angle grinders went out as samples; five
-- drills moved from the finished-goods store to the shop; and the shop's drills were counted.
-- The requisition is audited. Their stock movements are made from these rows when the template
-- is built; the count moves none.

INSERT INTO T004_StoreEntryA (StoreEntryA_ID, StoreEntryA_Date, StoreEntryA_No, StoreEntryA_CHECK,
                              Store_ID, Store_Name, Department_No, Department_Name,
                              StoreEntryA_Operator, StoreEntryA_SumQty, StoreEntryA_Total,
                              StoreEntryA_Executive, StoreEntryA_Remark, Upd_User,
                              Upd_Date) VALUES
    (1, '2024-03-05', 'SEO-202403050001', 0, 1, '成品仓', 'D04', '仓储部', '王强', 10, 2380,
     '', '一号线完工', '系统管理员', '2024-03-05 15:10:00');
INSERT INTO T004_StoreEntryB (StoreEntryB_ID, StoreEntryB_No, Goods_No, StoreEntryB_Qty,
                              StoreEntryB_Discount, StoreEntryB_DPrice, StoreEntryB_Price,
                              StoreEntryB_Amount, StoreEntryB_Remark) VALUES
    (1, 'SEO-202403050001', 'E01', 10, 100, 238, 238, 2380, '');

INSERT INTO T004_StoreReceiptA (StoreReceiptA_ID, StoreReceiptA_Date, StoreReceiptA_No,
                                StoreReceiptA_CHECK, Store_ID, Store_Name, Department_No,
                                Department_Name, StoreReceiptA_Operator, StoreReceiptA_SumQty,
                                StoreReceiptA_Total, StoreReceiptA_Executive,
                                StoreReceiptA_Remark, Upd_User, Upd_Date) VALUES
    (1, '2024-03-06', 'STR-202403060001', 1, 1, '成品仓', 'D02', '销售部', '张敏', 5, 49, '',
     '展台用', '系统管理员', '2024-03-06 09:40:00');
INSERT INTO T004_StoreReceiptB (StoreReceiptB_ID, StoreReceiptB_No, Goods_No, StoreReceiptB_Qty,
                                StoreReceiptB_Discount, StoreReceiptB_DPrice,
                                StoreReceiptB_Price, StoreReceiptB_Amount,
                                StoreReceiptB_Remark) VALUES
    (1, 'STR-202403060001', 'S01', 5, 100, 9.8, 9.8, 49, '');

INSERT INTO T004_StoreCreditA (StoreCreditA_ID, StoreCreditA_Date, StoreCreditA_No,
                               StoreCreditA_CHECK, Store_ID, Store_Name, Department_No,
                               Department_Name, Department_ID, StoreCreditA_Operator,
                               StoreCreditA_SumQty, StoreCreditA_Total, StoreCreditA_Executive,
                               StoreCreditA_Remark, Upd_User, Upd_Date) VALUES
    (1, '2024-03-08', 'STC-202403080001', 0, 1, '成品仓', 'D02', '销售部', '002', '张敏', 2,
     19.6, '', '展台撤回', '系统管理员', '2024-03-08 17:20:00');
INSERT INTO T004_StoreCreditB (StoreCreditB_ID, StoreCreditB_No, Goods_No, StoreCreditB_Qty,
                               StoreCreditB_Discount, StoreCreditB_DPrice, StoreCreditB_Price,
                               StoreCreditB_Amount, StoreCreditB_Remark) VALUES
    (1, 'STC-202403080001', 'S01', 2, 100, 9.8, 9.8, 19.6, '');

INSERT INTO T004_StoreOEntryA (StoreOEntryA_ID, StoreOEntryA_Date, StoreOEntryA_No,
                               StoreOEntryA_CHECK, Store_ID, Store_Name, Department_No,
                               Department_Name, StoreOEntryA_NoteNo, StoreOEntryA_Operator,
                               StoreOEntryA_SumQty, StoreOEntryA_Total, StoreOEntryA_Executive,
                               StoreOEntryA_Remark, Upd_User, Upd_Date) VALUES
    (1, '2024-03-09', 'SOE-202403090001', 0, 3, '门市仓', 'D03', '采购部', 'ZP-0309', '王强', 20,
     110, '', '供应商赠品', '系统管理员', '2024-03-09 10:00:00');
INSERT INTO T004_StoreOEntryB (StoreOEntryB_ID, StoreOEntryB_No, Goods_No, StoreOEntryB_Qty,
                               StoreOEntryB_Discount, StoreOEntryB_DPrice, StoreOEntryB_Price,
                               StoreOEntryB_Amount, StoreOEntryB_Remark) VALUES
    (1, 'SOE-202403090001', 'S02', 20, 100, 5.5, 5.5, 110, '赠品');

INSERT INTO T004_StoreEOutA (StoreEOutA_ID, StoreEOutA_Date, StoreEOutA_No, StoreEOutA_CHECK,
                             Store_ID, Store_Name, Department_No, Department_Name,
                             StoreEOutA_NoteNo, StoreEOutA_Operator, StoreEOutA_SumQty,
                             StoreEOutA_Total, StoreEOutA_Executive, StoreEOutA_Remark, Upd_User,
                             Upd_Date) VALUES
    (1, '2024-03-10', 'SEO-202403100001', 0, 1, '成品仓', 'D02', '销售部', 'YP-0310', '张敏', 2,
     348, '', '客户样品', '系统管理员', '2024-03-10 14:30:00');
INSERT INTO T004_StoreEOutB (StoreEOutB_ID, StoreEOutB_No, Goods_No, StoreEOutB_Qty,
                             StoreEOutB_Discount, StoreEOutB_DPrice, StoreEOutB_Price,
                             StoreEOutB_Amount, StoreEOutB_Remark) VALUES
    (1, 'SEO-202403100001', 'E02', 2, 100, 174, 174, 348, '样品');

INSERT INTO T004_StoreTransferA (StoreTransferA_ID, StoreTransferA_Date, StoreTransferA_No,
                                 StoreTransferA_CHECK, Store_ID_Out, Store_ID_Entry,
                                 StoreTransferA_Operator, StoreTransferA_SumQty,
                                 StoreTransferA_Total, StoreTransferA_Remark, Upd_User,
                                 Upd_Date) VALUES
    (1, '2024-03-12', 'STR-202403120001', 0, 1, 3, '王强', 5, 1190, '门市补货', '系统管理员',
     '2024-03-12 08:50:00');
INSERT INTO T004_StoreTransferB (StoreTransferB_ID, StoreTransferB_No, Goods_No,
                                 StoreTransferB_Qty, StoreTransferB_Discount,
                                 StoreTransferB_DPrice, StoreTransferB_Price,
                                 StoreTransferB_Amount, StoreTransferB_Remark) VALUES
    (1, 'STR-202403120001', 'E01', 5, 100, 238, 238, 1190, '');

INSERT INTO T004_StoreCountA (StoreCountA_ID, StoreCountA_Date, StoreCountA_No, StoreCountA_CHECK,
                              Store_ID, Store_Name, StoreCountA_Operator, StoreCountA_SumQty,
                              StoreCountA_Total, StoreCountA_Executive, StoreCountA_Remark,
                              Upd_User, Upd_Date) VALUES
    (1, '2024-03-15', 'STC-202403150001', 0, 3, '门市仓', '王强', 5, 1190, '王强', '月中盘点',
     '系统管理员', '2024-03-15 18:00:00');
INSERT INTO T004_StoreCountB (StoreCountB_ID, StoreCountB_No, Goods_No, StoreCountB_Qty,
                              StoreCountB_Discount, StoreCountB_DPrice, StoreCountB_Price,
                              StoreCountB_Amount, StoreCountB_Remark) VALUES
    (1, 'STC-202403150001', 'E01', 5, 100, 238, 238, 1190, '');
