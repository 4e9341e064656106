-- Clients and suppliers of the demonstration book, with opening balances. Two clients share a
-- name (a trading firm in two cities); the number C003 is a client's and a supplier's.

INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, Area_ID, Client_FullName,
                         Client_Corporate, Client_Tel1, Client_Tel2, Client_Addr, Client_Bank,
                         Client_Account, Client_Contact, Client_Fax, Client_Mobile,
                         Client_TaxNo, Client_Url, Client_Mail, Client_Postcode, Client_Remark,
                         Client_SelsID, Upd_User, Upd_Date) VALUES
    (1, 'C001', '华强电子', 1, '深圳华强电子有限公司', '张华强', '0755-83214567', '',
     '深圳市福田区华强北路1号', '招商银行深圳分行', '6225880112345678', '李明', '0755-83214568',
     '13800138000', '440300123456789', 'www.hqdz.example.com', 'sales@hqdz.example.com',
     '518031', '老客户,月结', 1, '系统管理员', '2024-01-02 09:00:00'),
    (2, 'C002', '华强电子', 2, '上海华强电子贸易有限公司', '王强', '021-62345678', '021-62345679',
     '上海市静安区南京西路88号', '中国银行上海分行', '4563510800012345', '陈静', '021-62345670',
     '13900139000', '310106987654321', '', 'chenjing@hqsh.example.com', '200040', '', 2,
     '系统管理员', '2024-01-02 09:00:00'),
    (3, 'C003', '新世纪百货', 3, '北京新世纪百货股份有限公司', '赵新', '010-65123456', '',
     '北京市朝阳区建国路66号', '工商银行北京分行', '0200001009012345678', '孙丽', '',
     '13700137000', '110105555666777', 'www.xsj.example.com', '', '100022', '', 0,
     '系统管理员', '2024-01-02 09:00:00'),
    (4, 'C004', '蓉城商贸', 5, '成都蓉城商贸有限公司', '刘蓉', '028-86661234', '', '成都市锦江区春熙路9号',
     '', '', '周强', '', '13500135000', '', '', '', '610021', '新客户', NULL,
     '系统管理员', '2024-01-02 09:00:00');

INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name, Area_ID, Supplier_FullName,
                           Supplier_Corporate, Supplier_Tel1, Supplier_Tel2, Supplier_Addr,
                           Supplier_Bank, Supplier_Account, Supplier_Contact, Supplier_Fax,
                           Supplier_Mobile, Supplier_TaxNo, Supplier_Url, Supplier_Mail,
                           Supplier_Postcode, Supplier_Remark, Supplier_SelsID, Upd_User,
                           Upd_Date) VALUES
    (1, 'S001', '东莞精工五金', 1, '东莞市精工五金制品有限公司', '何精工', '0769-22881234', '',
     '东莞市长安镇工业大道18号', '农业银行东莞分行', '44280101040012345', '何伟',
     '0769-22881235', '13600136000', '441900222333444', '', 'hewei@jg.example.com', '523850',
     '主要五金供应商', 1, '系统管理员', '2024-01-02 09:00:00'),
    (2, 'S002', '杭州丝绸纺织', 2, '杭州丝绸纺织品有限公司', '钱丝', '0571-87654321', '',
     '杭州市西湖区文三路200号', '建设银行杭州分行', '33001616735050012345', '钱芳', '',
     '13700137111', '330106111222333', 'www.hzsc.example.com', '', '310012', '', 2,
     '系统管理员', '2024-01-02 09:00:00'),
    (3, 'C003', '新世纪百货', 3, '北京新世纪百货股份有限公司', '赵新', '010-65123456', '',
     '北京市朝阳区建国路66号', '', '', '孙丽', '', '13700137000', '', '', '', '100022',
     '也向本公司供货', 0, '系统管理员', '2024-01-02 09:00:00');

INSERT INTO T001_ClientSF (ClientSF_ID, Client_NO, ClientSF_Moneys, ClientSF_Moneyf,
                           ClientSF_Date, Upd_User, Upd_Date) VALUES
    (1, 'C001', 12500.5, 0, '2024-01-01', '系统管理员', '2024-01-02'),
    (2, 'C002', 3000, 200, '2024-01-01', '系统管理员', '2024-01-02'),
    (3, 'C003', 0, 0, '1900-01-01', '系统管理员', '2024-01-02'),
    (4, 'C004', 0, 0, '1900-01-01', '系统管理员', '2024-01-02');

INSERT INTO T001_SupplierSF (SupplierSF_ID, Supplier_NO, SupplierSF_Moneys, SupplierSF_Moneyf,
                             SupplierSF_date, Upd_User, Upd_Date) VALUES
    (1, 'S001', 0, 8600, '2024-01-01', '系统管理员', '2024-01-02'),
    (2, 'S002', 0, 1520.75, '2024-01-01', '系统管理员', '2024-01-02'),
    (3, 'C003', 0, 0, '1900-01-01', '系统管理员', '2024-01-02');
