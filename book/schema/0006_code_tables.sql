-- The fifteen small code tables: lists of names with a remark, referred to by their ids.
-- The client gives each new row the largest id plus one inside its write transaction; the
-- primary key keeps two writers from ever storing the same id.

CREATE TABLE T001_Area (
    Area_ID INTEGER NOT NULL PRIMARY KEY,
    Area_Name TEXT NOT NULL DEFAULT '',
    Area_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_Store (
    Store_ID INTEGER NOT NULL PRIMARY KEY,
    Store_Name TEXT NOT NULL DEFAULT '',
    Store_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_Account (
    Account_ID INTEGER NOT NULL PRIMARY KEY,
    Account_Name TEXT NOT NULL DEFAULT '',
    Account_Bank TEXT,
    Account_BankAcc TEXT,
    Account_Start DOUBLE PRECISION NOT NULL DEFAULT 0,
    Account_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_PayType (
    PayType_ID INTEGER NOT NULL PRIMARY KEY,
    PayType_Name TEXT NOT NULL DEFAULT '',
    PayType_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_IncomeType (
    IncomeType_ID INTEGER NOT NULL PRIMARY KEY,
    IncomeType_Name TEXT NOT NULL DEFAULT '',
    IncomeType_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_SendType (
    SendType_ID INTEGER NOT NULL PRIMARY KEY,
    SendType_Name TEXT NOT NULL DEFAULT '',
    SendType_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_AccItem (
    AccItem_ID INTEGER NOT NULL PRIMARY KEY,
    AccItem_Name TEXT NOT NULL DEFAULT '',
    AccItem_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_Duty (
    Duty_ID INTEGER NOT NULL PRIMARY KEY,
    Duty_Name TEXT NOT NULL DEFAULT '',
    Duty_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_JobTitle (
    JobTitle_ID INTEGER NOT NULL PRIMARY KEY,
    JobTitle_Name TEXT NOT NULL DEFAULT '',
    JobTitle_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_WorkType (
    WorkType_ID INTEGER NOT NULL PRIMARY KEY,
    WorkType_Name TEXT NOT NULL DEFAULT '',
    WorkType_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_Nation (
    Nation_ID INTEGER NOT NULL PRIMARY KEY,
    Nation_Name TEXT NOT NULL DEFAULT '',
    Nation_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_NativePlace (
    NativePlace_ID INTEGER NOT NULL PRIMARY KEY,
    NativePlace_Name TEXT NOT NULL DEFAULT '',
    NativePlace_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_Dimission (
    Dimission_ID INTEGER NOT NULL PRIMARY KEY,
    Dimission_Name TEXT NOT NULL DEFAULT '',
    Dimission_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_Currency (
    Currency_ID INTEGER NOT NULL PRIMARY KEY,
    Currency_Name TEXT NOT NULL DEFAULT '',
    Currency_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_Norm (
    Norm_ID INTEGER NOT NULL PRIMARY KEY,
    Norm_Name TEXT NOT NULL DEFAULT '',
    Norm_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
