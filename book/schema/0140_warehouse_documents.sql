-- The warehouse documents beside the other entry and the other issue: the finished-goods
-- entry, the material requisition and return, the transfer between stores and the stock count.
-- A header per document and its lines, joined by the number, unique within its header table.
-- A transfer names two stores and keeps no store names; a count keeps the counted quantities
-- only.

CREATE TABLE T004_StoreEntryA (
    StoreEntryA_ID INTEGER NOT NULL PRIMARY KEY,
    StoreEntryA_Date {date},
    StoreEntryA_No {ci_text} NOT NULL UNIQUE,
    StoreEntryA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Store_Name TEXT,
    Department_No TEXT,
    Department_Name TEXT,
    StoreEntryA_Operator TEXT,
    StoreEntryA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEntryA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEntryA_Executive TEXT NOT NULL DEFAULT '',
    StoreEntryA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T004_StoreEntryB (
    StoreEntryB_ID INTEGER NOT NULL PRIMARY KEY,
    StoreEntryB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    StoreEntryB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEntryB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    StoreEntryB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEntryB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEntryB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreEntryB_Remark TEXT
);
CREATE INDEX T004_StoreEntryB_No ON T004_StoreEntryB (StoreEntryB_No);
CREATE INDEX T004_StoreEntryB_Goods ON T004_StoreEntryB (Goods_No);

CREATE TABLE T004_StoreReceiptA (
    StoreReceiptA_ID INTEGER NOT NULL PRIMARY KEY,
    StoreReceiptA_Date {date},
    StoreReceiptA_No {ci_text} NOT NULL UNIQUE,
    StoreReceiptA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Store_Name TEXT,
    Department_No TEXT,
    Department_Name TEXT,
    StoreReceiptA_Operator TEXT,
    StoreReceiptA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreReceiptA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreReceiptA_Executive TEXT NOT NULL DEFAULT '',
    StoreReceiptA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T004_StoreReceiptB (
    StoreReceiptB_ID INTEGER NOT NULL PRIMARY KEY,
    StoreReceiptB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    StoreReceiptB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreReceiptB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    StoreReceiptB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreReceiptB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreReceiptB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreReceiptB_Remark TEXT
);
CREATE INDEX T004_StoreReceiptB_No ON T004_StoreReceiptB (StoreReceiptB_No);
CREATE INDEX T004_StoreReceiptB_Goods ON T004_StoreReceiptB (Goods_No);

CREATE TABLE T004_StoreCreditA (
    StoreCreditA_ID INTEGER NOT NULL PRIMARY KEY,
    StoreCreditA_Date {date},
    StoreCreditA_No {ci_text} NOT NULL UNIQUE,
    StoreCreditA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Store_Name TEXT,
    Department_No TEXT,
    Department_Name TEXT,
    Department_ID TEXT,
    StoreCreditA_Operator TEXT,
    StoreCreditA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCreditA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCreditA_Executive TEXT NOT NULL DEFAULT '',
    StoreCreditA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T004_StoreCreditB (
    StoreCreditB_ID INTEGER NOT NULL PRIMARY KEY,
    StoreCreditB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    StoreCreditB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCreditB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    StoreCreditB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCreditB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCreditB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCreditB_Remark TEXT
);
CREATE INDEX T004_StoreCreditB_No ON T004_StoreCreditB (StoreCreditB_No);
CREATE INDEX T004_StoreCreditB_Goods ON T004_StoreCreditB (Goods_No);

CREATE TABLE T004_StoreTransferA (
    StoreTransferA_ID INTEGER NOT NULL PRIMARY KEY,
    StoreTransferA_Date {date},
    StoreTransferA_No {ci_text} NOT NULL UNIQUE,
    StoreTransferA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Store_ID_Out INTEGER NOT NULL DEFAULT 0,
    Store_ID_Entry INTEGER NOT NULL DEFAULT 0,
    StoreTransferA_Operator TEXT,
    StoreTransferA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreTransferA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreTransferA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T004_StoreTransferB (
    StoreTransferB_ID INTEGER NOT NULL PRIMARY KEY,
    StoreTransferB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    StoreTransferB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreTransferB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    StoreTransferB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreTransferB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreTransferB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreTransferB_Remark TEXT
);
CREATE INDEX T004_StoreTransferB_No ON T004_StoreTransferB (StoreTransferB_No);
CREATE INDEX T004_StoreTransferB_Goods ON T004_StoreTransferB (Goods_No);

CREATE TABLE T004_StoreCountA (
    StoreCountA_ID INTEGER NOT NULL PRIMARY KEY,
    StoreCountA_Date {date},
    StoreCountA_No {ci_text} NOT NULL UNIQUE,
    StoreCountA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Store_Name TEXT,
    StoreCountA_Operator TEXT,
    StoreCountA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCountA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCountA_Executive TEXT NOT NULL DEFAULT '',
    StoreCountA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE TABLE T004_StoreCountB (
    StoreCountB_ID INTEGER NOT NULL PRIMARY KEY,
    StoreCountB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    StoreCountB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCountB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    StoreCountB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCountB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCountB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    StoreCountB_Remark TEXT
);
CREATE INDEX T004_StoreCountB_No ON T004_StoreCountB (StoreCountB_No);
CREATE INDEX T004_StoreCountB_Goods ON T004_StoreCountB (Goods_No);
