-- Member grades, points rates and member cards of the demonstration book.

INSERT INTO T001_MemberGrade (MemberGrade_ID, MemberGrade_Name, MemberGrade_Discount,
                              MemberGrade_Top, MemberGrade_Floor, MemberGrade_Remark,
                              Upd_User, Upd_Date) VALUES
    (1, '普通会员', 9.8, 999, 0, '注册即为普通会员', 'admin', '2024-01-02 09:00:00'),
    (2, '银卡会员', 9.5, 4999, 1000, '', 'admin', '2024-01-02 09:00:00'),
    (3, '金卡会员', 9, 19999, 5000, '', 'admin', '2024-01-02 09:00:00'),
    (4, '钻石会员', 8.5, 999999, 20000, '年消费满两万元', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_MemberScore (MemberScore_ID, Score_Change, Upd_User, Upd_Date) VALUES
    (1, '10', 'admin', '2024-01-02 09:00:00'),
    (2, '20', 'admin', '2024-01-02 09:00:00'),
    (3, '50', 'admin', '2024-01-02 09:00:00');

INSERT INTO T001_MemberInfo (MemberInfo_ID, MemberInfo_NO, MemberInfo_Name, ChangeType,
                             MemberGrade_ID, MemberScore_ID, MemberInfo_Mode, MemberInfo_Sex,
                             MemberInfo_Birthday, MemberInfo_Tel, MemberInfo_Mobile,
                             MemberInfo_Email, Paper_Type, Paper_NO, MemberInfo_Addr,
                             MemberInfo_Remark, MemberInfo_Date, Upd_User, Upd_Date) VALUES
    (1, 'VIP00001', '李晓红', '消费积分', 3, 1, '可用', '女', '1985-03-12', '020-85551234',
     '13800138001', 'lixh@example.com', '身份证', '440106198503120021', '广州市天河区体育西路12号',
     '', '2023-05-01', '系统管理员', '2024-01-02 09:00:00'),
    (2, 'VIP00002', '王建华', '消费兑换', 2, 2, '可用', '男', '1979-11-02', '0750-1234567',
     '13900139002', 'wangjh@example.com', '身份证', '440703197911020013', '江门市蓬江区建设路8号',
     '老顾客', '2023-06-18', '系统管理员', '2024-01-02 09:00:00'),
    (3, 'VIP00003', '赵敏', '消费积分', 1, 1, '可用', '女', '1992-07-25', '',
     '13600136003', '', '身份证', '440104199207250045', '广州市越秀区北京路100号', '',
     '2023-09-09', '系统管理员', '2024-01-02 09:00:00'),
    (4, 'VIP00004', '陈志强', '消费积分', 4, 3, '不可用', '男', '1970-01-30', '020-83330000',
     '13700137004', 'chenzq@example.com', '护照', 'E12345678', '佛山市禅城区季华路66号',
     '卡已挂失', '2022-12-01', '系统管理员', '2024-01-02 09:00:00');
