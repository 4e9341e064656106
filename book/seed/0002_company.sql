-- The company profile of the demonstration book.
INSERT INTO T001_Company (Company_ID, Company_CN_Name, Company_EN_Name, Company_Tel,
                          Company_CallUser, Company_Fax, Company_Manager, Company_Url,
                          Company_Address, Company_LogoExt) VALUES
    ('001', '诺洛演示贸易有限公司', 'Norlo Demo Trading Co., Ltd.', '020-85550101', '陈丽',
     '020-85550102', '刘建国', 'www.example.com', '广州市天河区示范路88号', '');
