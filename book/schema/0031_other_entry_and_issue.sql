-- Other entry (其它入库) and other issue (其他出库): a header per document and its lines, joined
-- by the document number, which is unique within its header table. The warehouse windows
-- write them, and so do the goods split, the assembly and the automatic unpacking of boxes.

CREATE TABLE T004_StoreOEntryA (
    StoreOEntryA_ID INTEGER NOT NULL PRIMARY KEY,
    StoreOEntryA_Date {date},
    StoreOEntryA_No {ci_text} NOT NULL UNIQUE,
    StoreOEntryA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Store_Name TEXT,
    Department_No TEXT,
    Department_Name TEXT,
    StoreOEntryA_NoteNo TEXT,
    StoreOEntryA_Operator TEXT,
    StoreOEntryA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreOEntryA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreOEntryA_Executive TEXT,
    StoreOEntryA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T004_StoreOEntryB (
    StoreOEntryB_ID INTEGER NOT NULL PRIMARY KEY,
    StoreOEntryB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    StoreOEntryB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreOEntryB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    StoreOEntryB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreOEntryB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreOEntryB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreOEntryB_Remark TEXT
);
CREATE INDEX T004_StoreOEntryB_No ON T004_StoreOEntryB (StoreOEntryB_No);
CREATE INDEX T004_StoreOEntryB_Goods ON T004_StoreOEntryB (Goods_No);

CREATE TABLE T004_StoreEOutA (
    StoreEOutA_ID INTEGER NOT NULL PRIMARY KEY,
    StoreEOutA_Date {date},
    StoreEOutA_No {ci_text} NOT NULL UNIQUE,
    StoreEOutA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Store_Name TEXT,
    Department_No TEXT,
    Department_Name TEXT,
    StoreEOutA_NoteNo TEXT,
    StoreEOutA_Operator TEXT,
    StoreEOutA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEOutA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEOutA_Executive TEXT,
    StoreEOutA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T004_StoreEOutB (
    StoreEOutB_ID INTEGER NOT NULL PRIMARY KEY,
    StoreEOutB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    StoreEOutB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEOutB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    StoreEOutB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEOutB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEOutB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEOutB_Remark TEXT
);
CREATE INDEX T004_StoreEOutB_No ON T004_StoreEOutB (StoreEOutB_No);
CREATE INDEX T004_StoreEOutB_Goods ON T004_StoreEOutB (Goods_No);
