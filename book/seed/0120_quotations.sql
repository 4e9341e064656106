-- Sample quotations of the demonstration book, and the remarks printed on every quotation.
INSERT INTO T003_QuotationA (QuotationA_ID, QuotationA_Date, QuotationA_No, QuotationA_Rate,
                             QuotationA_Receiver, QuotationA_SendTime, QuotationA_Daily,
                             QuotationA_SendType, Client_NO, Client_Name, QuotationA_CHECK,
                             QuotationA_SumQty, QuotationA_Total, QuotationA_Executive,
                             QuotationA_Remark, Upd_User, Upd_Date) VALUES
    (1, '2024-03-05', 'QT-202403050001', '是', '张华强', '2024-03-08', '2024-03-31', '送货上门',
     'C001', '华强电子', 1, 4, 636, '李建国', '月底前有效', '系统管理员', '2024-03-05'),
    (2, '2024-03-12', 'QT-202403120001', '否', '赵新', '2024-03-15', '2024-04-12', '快递',
     'C003', '新世纪百货', 0, 2, 318, '李建国', '', '系统管理员', '2024-03-12');

INSERT INTO T003_QuotationB (QuotationB_ID, QuotationB_No, Goods_No, QuotationB_Qty,
                             QuotationB_Discount, QuotationB_DPrice, QuotationB_Price,
                             QuotationB_Amount, QuotationB_Remark) VALUES
    (1, 'QT-202403050001', 'N02', 4, 100, 159, 159, 636, ''),
    (2, 'QT-202403120001', 'N02', 2, 100, 159, 159, 318, '含运费');

UPDATE T001_Company SET Company_Text1 = '以上报价有效期为三十天。',
                        Company_Text2 = '含税报价含17%增值税。',
                        Company_Text3 = '运费另计，送货上门须提前预约。',
                        Company_Text4 = '欢迎来电垂询。';
