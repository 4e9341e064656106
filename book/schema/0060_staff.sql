-- Staff files and the three lists each carries: family members, education and training, and
-- previous jobs. A staff file names its nation, native place, duty, job title and work type by
-- id (0 when none is chosen) and its department by tree code (empty when none). The staff
-- number is a key: stored trimmed and unique whatever its case; so is a card number, where one
-- is given. The list rows are numbered by the book (in the order they are written, which is
-- the order of the lines on the screen) and belong to the staff file whose id they carry; they
-- are written and deleted in the staff file's own transaction.

CREATE TABLE T001_Employee (
    Employee_ID INTEGER NOT NULL PRIMARY KEY,
    Employee_No {ci_text} NOT NULL,
    Employee_CardNo {ci_text} NOT NULL DEFAULT '',
    Employee_Name TEXT NOT NULL DEFAULT '',
    Employee_Sex TEXT,
    NativePlace_ID INTEGER NOT NULL DEFAULT 0,
    Nation_ID INTEGER NOT NULL DEFAULT 0,
    Employee_Marry TEXT,
    Employee_Status TEXT,
    Employee_Health TEXT,
    Employee_Height DOUBLE PRECISION NOT NULL DEFAULT 0,
    Employee_weight DOUBLE PRECISION NOT NULL DEFAULT 0,
    Employee_Education TEXT,
    Employee_Profession TEXT,
    Employee_School TEXT,
    Employee_Foreign TEXT,
    Employee_FLevel TEXT,
    Employee_CLevel TEXT,
    Employee_GLevel TEXT,
    Employee_Zip TEXT,
    Employee_BirthDay {date},
    Employee_IDCardNo TEXT,
    Employee_Phone TEXT,
    Employee_WorkTel TEXT,
    Employee_HomeTel TEXT,
    Employee_Mail TEXT,
    Employee_Adr TEXT,
    Employee_Addr TEXT,
    Department_ID {ci_text} NOT NULL DEFAULT '',
    WorkType_ID INTEGER NOT NULL DEFAULT 0,
    Duty_ID INTEGER NOT NULL DEFAULT 0,
    JobTitle_ID INTEGER NOT NULL DEFAULT 0,
    Employee_IsFree SMALLINT NOT NULL DEFAULT 0,
    Employee_IsSecret SMALLINT NOT NULL DEFAULT 0,
    Employee_Dimission SMALLINT NOT NULL DEFAULT 0,
    Employee_EOD {date},
    Employee_Agreement TEXT,
    Employee_Remark TEXT,
    Employee_Pic {blob},
    Employee_Pic_Ext TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE UNIQUE INDEX T001_Employee_No ON T001_Employee (Employee_No);
CREATE UNIQUE INDEX T001_Employee_CardNo ON T001_Employee (Employee_CardNo)
    WHERE Employee_CardNo <> '';

-- A staff file with the names of its nation, native place, department, work type, duty and job
-- title, as its list, its edit window and its printed file show it.
CREATE VIEW V001_Employee AS
SELECT e.*, n.Nation_Name, np.NativePlace_Name, d.Department_Name, d.Department_No,
       w.WorkType_Name, du.Duty_Name, j.JobTitle_Name
FROM T001_Employee e
LEFT JOIN T001_NativePlace np ON np.NativePlace_ID = e.NativePlace_ID
LEFT JOIN T001_Nation n ON n.Nation_ID = e.Nation_ID
LEFT JOIN T001_Department d ON d.Department_ID = e.Department_ID
LEFT JOIN T001_WorkType w ON w.WorkType_ID = e.WorkType_ID
LEFT JOIN T001_Duty du ON du.Duty_ID = e.Duty_ID
LEFT JOIN T001_JobTitle j ON j.JobTitle_ID = e.JobTitle_ID;

-- Family_Old, the member's age, is a whole number (empty when not given).
CREATE TABLE T001_Family (
    Family_ID {auto_id},
    Employee_ID INTEGER NOT NULL,
    Family_Member TEXT,
    Family_Relation TEXT,
    Family_Old INTEGER,
    Family_Job TEXT,
    Family_Company TEXT,
    Family_Tel TEXT,
    Family_Remark TEXT
);

CREATE INDEX T001_Family_Employee ON T001_Family (Employee_ID);

-- Periods are kept as typed ("2001.09", "2001-09-01"): a school year or a month is as often
-- what is known as a day.
CREATE TABLE T001_Education (
    Education_ID {auto_id},
    Employee_ID INTEGER NOT NULL,
    Education_Start TEXT,
    Education_End TEXT,
    Education_School TEXT,
    Education_Class TEXT,
    Education_Certificate TEXT
);

CREATE INDEX T001_Education_Employee ON T001_Education (Employee_ID);

-- WorkHistory_ID only keeps the lines in the order they were entered; no window shows it.
CREATE TABLE T001_WorkHistory (
    WorkHistory_ID {auto_id},
    Employee_ID INTEGER NOT NULL,
    WorkHistory_Start TEXT,
    WorkHistory_End TEXT,
    WorkHistory_Company TEXT,
    WorkHistory_Dep TEXT,
    WorkHistory_Tel TEXT,
    WorkHistory_Duty TEXT,
    WorkHistory_Pay TEXT,
    WorkHistory_whys TEXT
);

CREATE INDEX T001_WorkHistory_Employee ON T001_WorkHistory (Employee_ID);
