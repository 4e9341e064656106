-- Goods, their packing rules, opening stock and the price memory of partners and goods.
-- Goods numbers are keys: compared without case, stored trimmed, unique. Ids are the client's
-- (the largest id plus one, taken inside the write transaction); primary keys keep two writers
-- from storing one id.

CREATE TABLE T001_Goods (
    Goods_ID INTEGER NOT NULL PRIMARY KEY,
    Goods_No {ci_text} NOT NULL UNIQUE,
    Goods_Name TEXT NOT NULL DEFAULT '',
    GoodsType_ID {ci_text},
    Goods_Spec TEXT,
    Goods_Unit TEXT NOT NULL DEFAULT '',
    Goods_BarCode TEXT,
    Goods_Cost DOUBLE PRECISION NOT NULL DEFAULT 0,
    Goods_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    Goods_CostType TEXT NOT NULL DEFAULT '',
    Goods_PriceType TEXT NOT NULL DEFAULT '',
    Goods_PricePer DOUBLE PRECISION NOT NULL DEFAULT 0,
    Area_ID INTEGER NOT NULL DEFAULT 0,
    Goods_UpQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    Goods_DownQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Goods_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T001_Goods_Type ON T001_Goods (GoodsType_ID);
-- The order every goods list shows: by the number's length, then the number ("2" before
-- "10"); read from this index, a list hands out its first rows without sorting the rest.
CREATE INDEX T001_Goods_Order ON T001_Goods (LENGTH(Goods_No), Goods_No);
-- Numbers that begin with a text, without case, alike on both engines (which fold the same
-- letters in LOWER).
CREATE INDEX T001_Goods_Lower ON T001_Goods (LOWER(Goods_No));

-- A packing rule: one big package (goods and store) holds GoodsBox_SumQty units of a small
-- package (goods and store). A sale short of the small package opens big ones.
CREATE TABLE T001_GoodsBOX (
    GoodsBox_ID INTEGER NOT NULL PRIMARY KEY,
    GoodsBox_BgoodsID {ci_text} NOT NULL,
    GoodsBox_Bstore INTEGER NOT NULL DEFAULT 0,
    GoodsBox_SgoodsID {ci_text} NOT NULL,
    GoodsBox_Sstore INTEGER NOT NULL DEFAULT 0,
    GoodsBox_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T001_GoodsBOX_Small ON T001_GoodsBOX (GoodsBox_SgoodsID);

-- Opening stock: one row per goods and store when the firm starts keeping its books here.
CREATE TABLE T001_InitialStorage (
    InitialStorage_ID INTEGER NOT NULL PRIMARY KEY,
    InitialStorage_Date {date},
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Goods_No {ci_text} NOT NULL,
    InitialStorage_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    InitialStorage_Cost DOUBLE PRECISION NOT NULL DEFAULT 0,
    InitialStorage_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    InitialStorage_Remark TEXT,
    InitialStorage_CHECK SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T001_InitialStorage_Goods ON T001_InitialStorage (Goods_No);

-- The price memory: the last net unit price (Amount) and discount (Price) at which a goods went
-- onto a saved document of a partner. Clients and suppliers share it by their numbers. One row
-- per partner and goods: writers change the row or add it.
CREATE TABLE T003_SalesClientDanjia (
    Client_ID {ci_text} NOT NULL,
    Products_ID {ci_text} NOT NULL,
    Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    Price DOUBLE PRECISION NOT NULL DEFAULT 100,
    Update_Time {datetime},
    PRIMARY KEY (Client_ID, Products_ID)
);
