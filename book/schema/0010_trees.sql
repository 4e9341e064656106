-- The department and goods-type trees. A row's id is its tree code: the parent's code followed
-- by a three-digit serial ("001" first). Top-level departments have the serial alone; top-level
-- goods types one leading character and the serial ("C001" from the goods-type window, "0001"
-- from the goods-type picker). The client takes a new code inside its write transaction from
-- the highest code under the parent (one read of the primary key's index); the primary keys
-- keep two writers from ever storing one code, the unique number keeps two departments from
-- sharing a number.

CREATE TABLE T001_Department (
    Department_ID {ci_text} NOT NULL PRIMARY KEY,
    Department_No {ci_text} NOT NULL UNIQUE,
    Department_Name TEXT NOT NULL DEFAULT '',
    Department_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T001_GoodsType (
    GoodsType_ID {ci_text} NOT NULL PRIMARY KEY,
    GoodsType_Name TEXT NOT NULL DEFAULT '',
    GoodsType_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
