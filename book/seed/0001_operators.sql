-- Operators of the demonstration book with their rights. The passwords are written as typed;
-- the template build keeps only their hashes.
INSERT INTO T001_UserInfo (user_id, user_no, user_name, user_remark, User_Password,
                           User_IsChangePW, User_IsFalse, Upd_User, Upd_Date) VALUES
    (1, 'admin', '系统管理员', '演示套帐管理员', 'admin', 0, 0, '超级管理员', '2024-01-02 09:00:00'),
    (2, '001', '张敏', '销售员', '123', 0, 0, '超级管理员', '2024-01-02 09:00:00'),
    (3, '002', '王强', '仓管员', '123', 1, 0, '超级管理员', '2024-01-02 09:00:00');

-- The administrator holds every right.
INSERT INTO T001_Right (user_id, Menu_id, right_str)
SELECT 1, Menu_Key, '111111111' FROM T001_MENU;

-- The salesman: sales documents, browsing the master data and the sales reports.
INSERT INTO T001_Right (user_id, Menu_id, right_str)
SELECT 2, Menu_Key,
       CASE WHEN Menu_Keys LIKE '0004%' THEN '111111110'
            WHEN Menu_Keys LIKE '0002%' THEN '100000000'
            WHEN Menu_Keys LIKE '0007004%' OR Menu_Keys = '0007' THEN '100011000'
            ELSE '000000000' END
FROM T001_MENU;

-- The storekeeper: warehouse documents, browsing the master data and the stock reports.
INSERT INTO T001_Right (user_id, Menu_id, right_str)
SELECT 3, Menu_Key,
       CASE WHEN Menu_Keys LIKE '0005%' THEN '111111110'
            WHEN Menu_Keys LIKE '0002%' THEN '100000000'
            WHEN Menu_Keys LIKE '0007005%' OR Menu_Keys = '0007' THEN '100011000'
            ELSE '000000000' END
FROM T001_MENU;
