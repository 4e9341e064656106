-- Purchase orders and receiving notes of the demonstration book. The hardware supplier's order
-- of 20 February was received in part on the 26th (the wrenches: 60 of 100) and both are
-- audited; the paper supplier's order was received in full, at a discount, on 5 March. The
-- price memory holds what the notes last paid. Their stock movements are made from these rows
-- when the template is built.

INSERT INTO T002_PurchaseOrderA (PurchaseOrderA_ID, PurchaseOrderA_No, PurchaseOrderA_Discount,
                                 Supplier_NO, PurchaseOrderA_Date, PurchaseOrderA_Addr,
                                 PurchaseOrderA_Delivery, PurchaseOrderA_SumQty,
                                 PurchaseOrderA_Amount, PurchaseOrderA_Remark,
                                 PurchaseOrderA_Executive, PurchaseOrderA_CHECK, Upd_User,
                                 Upd_Date) VALUES
    (1, 'PO-202402200001', 100, 'S001', '2024-02-20', '本公司成品仓', '2024-02-26', 5300,
     1540, '月结', '李建国', 1, '系统管理员', '2024-02-20 10:12:00'),
    (2, 'PO-202402210001', 100, 'S002', '2024-02-21', '本公司原料仓', '2024-03-05', 550, 1500,
     '', '张敏', 0, '系统管理员', '2024-02-21 15:40:00');

INSERT INTO T002_PurchaseOrderB (PurchaseOrderB_ID, PurchaseOrderB_No, Goods_No,
                                 PurchaseOrderB_Qty, PurchaseOrderB_Discount,
                                 PurchaseOrderB_dPrice, PurchaseOrderB_OPrice,
                                 PurchaseOrderB_Amount, PurchaseOrderB_Remark) VALUES
    (1, 'PO-202402200001', 'S01', 100, 100, 6.5, 6.5, 650, ''),
    (2, 'PO-202402200001', 'S02', 200, 100, 3.2, 3.2, 640, ''),
    (3, 'PO-202402200001', 'L01', 5000, 100, 0.05, 0.05, 250, '散装'),
    (4, 'PO-202402210001', 'P01', 50, 100, 18, 18, 900, ''),
    (5, 'PO-202402210001', 'W01', 500, 100, 1.2, 1.2, 600, '黑色');

INSERT INTO T002_ReceivingNoteA (ReceivingNoteA_ID, ReceivingNoteA_No, ReceivingNoteA_Discount,
                                 Supplier_NO, ReceivingNoteA_Date, Store_ID, ReceivingNoteA_Note,
                                 ReceivingNoteA_NoteNo, ReceivingNoteA_PayDay,
                                 ReceivingNoteA_SumQty, ReceivingNoteA_Amount,
                                 ReceivingNoteA_Remark, ReceivingNoteA_Executive,
                                 ReceivingNoteA_CHECK, Upd_User, Upd_Date) VALUES
    (1, 'RN-202402260001', 100, 'S001', '2024-02-26', 1, '增值发票', 'No.00012345', 30, 260,
     1030, '扳手余40把下批到货', '李建国', 1, '系统管理员', '2024-02-26 14:05:00'),
    (2, 'RN-202403050001', 95, 'S002', '2024-03-05', 2, '普通发票', 'No.00067890', 50, 550,
     1425, '', '张敏', 0, '系统管理员', '2024-03-05 09:30:00');

INSERT INTO T002_ReceivingNoteB (PurchaseOrderB_ID, ReceivingNoteB_ID, ReceivingNoteB_No,
                                 Goods_No, ReceivingNoteB_Qty, ReceivingNoteB_Discount,
                                 ReceivingNoteB_DPrice, ReceivingNoteB_OPrice,
                                 ReceivingNoteB_Amount, ReceivingNoteB_nos,
                                 ReceivingNoteB_Remark) VALUES
    (1, 1, 'RN-202402260001', 'S01', 60, 100, 6.5, 6.5, 390, 'PO-202402200001', ''),
    (2, 2, 'RN-202402260001', 'S02', 200, 100, 3.2, 3.2, 640, 'PO-202402200001', ''),
    (4, 3, 'RN-202403050001', 'P01', 50, 95, 17.1, 18, 855, 'PO-202402210001', ''),
    (5, 4, 'RN-202403050001', 'W01', 500, 95, 1.14, 1.2, 570, 'PO-202402210001', '');

INSERT INTO T003_SalesClientDanjia (Client_ID, Products_ID, Amount, Price, Update_Time) VALUES
    ('S001', 'S01', 6.5, 100, '2024-02-26 14:05:00'),
    ('S001', 'S02', 3.2, 100, '2024-02-26 14:05:00'),
    ('S002', 'P01', 17.1, 95, '2024-03-05 09:30:00'),
    ('S002', 'W01', 1.14, 95, '2024-03-05 09:30:00');
