-- Member grades, points rates and member cards. Cards name their grade and points rate by id
-- (0 when none is chosen); the windows refuse to delete a grade or a rate that a card names.
-- A card number is a key: stored trimmed and unique whatever its case.

CREATE TABLE T001_MemberGrade (
    MemberGrade_ID INTEGER NOT NULL PRIMARY KEY,
    MemberGrade_Name TEXT NOT NULL DEFAULT '',
    MemberGrade_Discount DOUBLE PRECISION NOT NULL DEFAULT 0,
    MemberGrade_Top DOUBLE PRECISION NOT NULL DEFAULT 0,
    MemberGrade_Floor DOUBLE PRECISION NOT NULL DEFAULT 0,
    MemberGrade_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

-- Score_Change, the amount spent that earns one point, is kept as typed.
CREATE TABLE T001_MemberScore (
    MemberScore_ID INTEGER NOT NULL PRIMARY KEY,
    Score_Change TEXT NOT NULL DEFAULT '',
    Upd_User TEXT,
    Upd_Date {datetime}
);

-- Telephone numbers are text, so that "0750-1234567" stays as typed.
CREATE TABLE T001_MemberInfo (
    MemberInfo_ID INTEGER NOT NULL PRIMARY KEY,
    MemberInfo_NO {ci_text} NOT NULL,
    MemberInfo_Name TEXT NOT NULL DEFAULT '',
    ChangeType TEXT,
    MemberGrade_ID INTEGER NOT NULL DEFAULT 0,
    MemberScore_ID INTEGER NOT NULL DEFAULT 0,
    MemberInfo_Mode TEXT,
    MemberInfo_Sex TEXT,
    MemberInfo_Birthday {date},
    MemberInfo_Tel TEXT,
    MemberInfo_Mobile TEXT,
    MemberInfo_Email TEXT,
    Paper_Type TEXT,
    Paper_NO TEXT,
    MemberInfo_Addr TEXT,
    MemberInfo_Remark TEXT,
    MemberInfo_Date {date},
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE UNIQUE INDEX T001_MemberInfo_NO ON T001_MemberInfo (MemberInfo_NO);
CREATE INDEX T001_MemberInfo_Grade ON T001_MemberInfo (MemberGrade_ID);
CREATE INDEX T001_MemberInfo_Score ON T001_MemberInfo (MemberScore_ID);

-- The profile is the table's one row: a second one could never be told from the first.
ALTER TABLE T001_Company ADD COLUMN Company_Row INTEGER NOT NULL DEFAULT 1;
CREATE UNIQUE INDEX T001_Company_Row ON T001_Company (Company_Row);
