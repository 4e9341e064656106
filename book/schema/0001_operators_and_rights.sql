-- Operators of the book, their rights strings and the list of rights-controlled menu entries.
-- Accounts and menu keys compare without case.

CREATE TABLE T001_UserInfo (
    user_id INTEGER NOT NULL PRIMARY KEY,
    user_no {ci_text} NOT NULL,
    user_name TEXT NOT NULL,
    user_remark TEXT,
    User_Password TEXT,
    User_IsChangePW INTEGER NOT NULL DEFAULT 0,
    User_IsFalse INTEGER NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE UNIQUE INDEX IX_T001_UserInfo_No ON T001_UserInfo (user_no);

-- Nine "0"/"1" flags per operator and menu key; one row per pair.
CREATE TABLE T001_Right (
    user_id INTEGER NOT NULL,
    Menu_id {ci_text} NOT NULL,
    right_str TEXT NOT NULL DEFAULT '000000000'
);
CREATE UNIQUE INDEX IX_T001_Right_User_Menu ON T001_Right (user_id, Menu_id);

-- Menu_Keys: four characters for a top-level group, three more per level below.
-- Menu_id orders the rows created for a new operator.
CREATE TABLE T001_MENU (
    Menu_Key {ci_text} NOT NULL PRIMARY KEY,
    Menu_Keys {ci_text} NOT NULL,
    Menu_Name TEXT NOT NULL,
    Menu_id INTEGER NOT NULL
);
CREATE UNIQUE INDEX IX_T001_MENU_Keys ON T001_MENU (Menu_Keys);
