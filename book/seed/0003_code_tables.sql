-- Sample rows of the code tables in the demonstration book.

INSERT INTO T001_Area (Area_ID, Area_Name, Area_Remark, Upd_User, Upd_Date) VALUES
    (1, '华南', '广东、广西、海南', 'admin', '2024-01-02 09:00:00'),
    (2, '华东', '上海、江苏、浙江', 'admin', '2024-01-02 09:00:00'),
    (3, '华北', '北京、天津、河北', 'admin', '2024-01-02 09:00:00'),
    (4, '华中', '湖北、湖南、河南', 'admin', '2024-01-02 09:00:00'),
    (5, '西南', '四川、重庆、云南', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_Store (Store_ID, Store_Name, Store_Remark, Upd_User, Upd_Date) VALUES
    (1, '成品仓', '一号仓库', 'admin', '2024-01-02 09:00:00'),
    (2, '原料仓', '二号仓库', 'admin', '2024-01-02 09:00:00'),
    (3, '门市仓', '门市部', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_Account (Account_ID, Account_Name, Account_Bank, Account_BankAcc,
                         Account_Start, Account_Remark, Upd_User, Upd_Date) VALUES
    (1, '现金', '', '诺洛演示贸易有限公司', 5000, '库存现金', '系统管理员', '2024-01-02'),
    (2, '工商银行基本户', '6222 0202 0001 1234', '诺洛演示贸易有限公司', 120000, '', '系统管理员', '2024-01-02'),
    (3, '建设银行一般户', '6217 0000 1234 5678', '诺洛演示贸易有限公司', 30000, '', '系统管理员', '2024-01-02');

INSERT INTO T001_PayType (PayType_ID, PayType_Name, PayType_Remark, Upd_User, Upd_Date) VALUES
    (1, '现金', '', 'admin', '2024-01-02 09:00:00'),
    (2, '银行转账', '', 'admin', '2024-01-02 09:00:00'),
    (3, '支票', '', 'admin', '2024-01-02 09:00:00'),
    (4, '承兑汇票', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_IncomeType (IncomeType_ID, IncomeType_Name, IncomeType_Remark, Upd_User, Upd_Date) VALUES
    (1, '房租', '', 'admin', '2024-01-02 09:00:00'),
    (2, '水电费', '', 'admin', '2024-01-02 09:00:00'),
    (3, '运杂费', '', 'admin', '2024-01-02 09:00:00'),
    (4, '利息收入', '', 'admin', '2024-01-02 09:00:00'),
    (5, '其他收入', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_SendType (SendType_ID, SendType_Name, SendType_Remark, Upd_User, Upd_Date) VALUES
    (1, '送货上门', '', 'admin', '2024-01-02 09:00:00'),
    (2, '快递', '', 'admin', '2024-01-02 09:00:00'),
    (3, '物流托运', '', 'admin', '2024-01-02 09:00:00'),
    (4, '客户自提', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_AccItem (AccItem_ID, AccItem_Name, AccItem_Remark, Upd_User, Upd_Date) VALUES
    (1, '库存现金', '1001', 'admin', '2024-01-02 09:00:00'),
    (2, '银行存款', '1002', 'admin', '2024-01-02 09:00:00'),
    (3, '应收账款', '1122', 'admin', '2024-01-02 09:00:00'),
    (4, '应付账款', '2202', 'admin', '2024-01-02 09:00:00'),
    (5, '主营业务收入', '6001', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_Duty (Duty_ID, Duty_Name, Duty_Remark, Upd_User, Upd_Date) VALUES
    (1, '总经理', '', 'admin', '2024-01-02 09:00:00'),
    (2, '部门经理', '', 'admin', '2024-01-02 09:00:00'),
    (3, '主管', '', 'admin', '2024-01-02 09:00:00'),
    (4, '职员', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_JobTitle (JobTitle_ID, JobTitle_Name, JobTitle_Remark, Upd_User, Upd_Date) VALUES
    (1, '高级工程师', '', 'admin', '2024-01-02 09:00:00'),
    (2, '工程师', '', 'admin', '2024-01-02 09:00:00'),
    (3, '助理工程师', '', 'admin', '2024-01-02 09:00:00'),
    (4, '会计师', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_WorkType (WorkType_ID, WorkType_Name, WorkType_Remark, Upd_User, Upd_Date) VALUES
    (1, '销售', '', 'admin', '2024-01-02 09:00:00'),
    (2, '采购', '', 'admin', '2024-01-02 09:00:00'),
    (3, '仓管', '', 'admin', '2024-01-02 09:00:00'),
    (4, '财务', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_Nation (Nation_ID, Nation_Name, Nation_Remark, Upd_User, Upd_Date) VALUES
    (1, '汉族', '', 'admin', '2024-01-02 09:00:00'),
    (2, '壮族', '', 'admin', '2024-01-02 09:00:00'),
    (3, '回族', '', 'admin', '2024-01-02 09:00:00'),
    (4, '满族', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_NativePlace (NativePlace_ID, NativePlace_Name, NativePlace_Remark, Upd_User, Upd_Date) VALUES
    (1, '广东广州', '', 'admin', '2024-01-02 09:00:00'),
    (2, '湖南长沙', '', 'admin', '2024-01-02 09:00:00'),
    (3, '江西南昌', '', 'admin', '2024-01-02 09:00:00'),
    (4, '四川成都', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_Dimission (Dimission_ID, Dimission_Name, Dimission_Remark, Upd_User, Upd_Date) VALUES
    (1, '辞职', '', 'admin', '2024-01-02 09:00:00'),
    (2, '辞退', '', 'admin', '2024-01-02 09:00:00'),
    (3, '合同期满', '', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_Currency (Currency_ID, Currency_Name, Currency_Remark, Upd_User, Upd_Date) VALUES
    (1, '人民币', 'RMB', 'admin', '2024-01-02 09:00:00'),
    (2, '港币', 'HKD', 'admin', '2024-01-02 09:00:00'),
    (3, '美元', 'USD', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_Norm (Norm_ID, Norm_Name, Norm_Remark, Upd_User, Upd_Date) VALUES
    (1, '国家标准', 'GB', 'admin', '2024-01-02 09:00:00'),
    (2, '行业标准', '', 'admin', '2024-01-02 09:00:00'),
    (3, '企业标准', '', 'admin', '2024-01-02 09:00:00');
