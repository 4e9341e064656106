-- The front-desk (POS) program's sales and shift hand-overs. That program is a separate one and
-- writes these tables; the book creates them empty and its reports only read them.
-- A sale: its number, time to the second, the member it was sold to (empty: none), the staff
-- member at the till and its total.
CREATE TABLE T201_PosA (
    PosA_ID INTEGER NOT NULL PRIMARY KEY,
    PosA_No {ci_text} NOT NULL,
    PosA_Date {datetime} NOT NULL,
    MemberInfo_NO {ci_text},
    PosA_Staff TEXT,
    PosA_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE UNIQUE INDEX T201_PosA_No ON T201_PosA (PosA_No);
CREATE INDEX T201_PosA_Date ON T201_PosA (PosA_Date);
CREATE INDEX T201_PosA_Member ON T201_PosA (MemberInfo_NO);

-- A sale's lines.
CREATE TABLE T201_PosB (
    PosB_ID INTEGER NOT NULL PRIMARY KEY,
    PosB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    PosB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    PosB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    PosB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0
);

CREATE INDEX T201_PosB_No ON T201_PosB (PosB_No);
CREATE INDEX T201_PosB_Goods ON T201_PosB (Goods_No);

-- A shift hand-over: who handed over, the shift's start and end, its sales and the cash
-- handed over.
CREATE TABLE T201_PosLog (
    PosLog_ID INTEGER NOT NULL PRIMARY KEY,
    PosLog_Name TEXT NOT NULL DEFAULT '',
    PosLog_Start {datetime},
    PosLog_End {datetime} NOT NULL,
    PosLog_Count INTEGER NOT NULL DEFAULT 0,
    PosLog_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    PosLog_Cash DOUBLE PRECISION NOT NULL DEFAULT 0,
    PosLog_Remark TEXT
);

CREATE INDEX T201_PosLog_End ON T201_PosLog (PosLog_End);
