-- Sales orders and sales bills of the demonstration book. 华强电子 (深圳) ordered four wireless
-- routers on 8 March; the bill of the 11th delivered two of them from the order and is
-- audited, so two are still open. On the 14th it was billed 500 hex nuts from the shop store at
-- a discount, without an order. The price memory holds what the bills last charged. Their stock
-- movements are made from these rows when the template is built.

INSERT INTO T003_SalesOrderA (SalesOrderA_ID, SalesOrderA_No, SalesOrderA_Discount, Client_NO,
                              SalesOrderA_Date, SalesOrderA_Note, SalesOrderA_PayType,
                              SalesOrderA_Addr, SalesOrderA_Delivery, SalesOrderA_SumQty,
                              SalesOrderA_Total, SalesOrderA_Check, SalesOrderA_Remark,
                              SalesOrderA_Executive, Upd_User, Upd_Date) VALUES
    (1, 'SO-202403080001', 100, 'C001', '2024-03-08', '增值发票', '银行转账',
     '深圳市福田区华强北路1号', '2024-03-15', 4, 636, 0, '分两批送货', '张敏', '系统管理员',
     '2024-03-08 10:20:00');

INSERT INTO T003_SalesOrderB (SalesOrderB_ID, SalesOrderB_No, Goods_No, SalesOrderB_Qty,
                              SalesOrderB_Discount, SalesOrderB_dPrice, SalesOrderB_Price,
                              SalesOrderB_Amount, SalesOrderB_Remark) VALUES
    (1, 'SO-202403080001', 'N02', 4, 100, 159, 159, 636, '');

INSERT INTO T003_SalesBillA (SalesBillA_ID, SalesBillA_Date, SalesBillA_No, Client_NO, Store_ID,
                             SalesBillA_Discount, SalesBillA_Note, SalesBillA_NoteNo,
                             SalesBillA_Prompt, SalesBillA_SumQty, SalesBillA_Total,
                             SalesBillA_CHECK, SalesBillA_Executive, SalesBillA_Remark, Upd_User,
                             Upd_Date) VALUES
    (1, '2024-03-11', 'SB-202403110001', 'C001', 1, 100, '增值发票', 'No.00300101', 30, 2, 318,
     1, '张敏', '路由器余2台下批送', '系统管理员', '2024-03-11 16:45:00'),
    (2, '2024-03-14', 'SB-202403140001', 'C001', 3, 90, '收据', '', 0, 500, 22.5, 0, '李建国',
     '', '系统管理员', '2024-03-14 11:05:00');

INSERT INTO T003_SalesBillB (SalesOrderB_ID, SalesBillB_ID, SalesBillB_No, Goods_No,
                             SalesBillB_Qty, SalesBillB_DPrice, SalesBillB_Discount,
                             SalesBillB_Price, SalesBillB_Amount, SalesBillB_NOB,
                             SalesBillB_Remark) VALUES
    (1, 1, 'SB-202403110001', 'N02', 2, 159, 100, 159, 318, 'SO-202403080001', ''),
    (0, 2, 'SB-202403140001', 'L03', 500, 0.045, 90, 0.05, 22.5, '', '散装');

INSERT INTO T003_SalesClientDanjia (Client_ID, Products_ID, Amount, Price, Update_Time) VALUES
    ('C001', 'N02', 159, 100, '2024-03-11 16:45:00'),
    ('C001', 'L03', 0.045, 90, '2024-03-14 11:05:00');
