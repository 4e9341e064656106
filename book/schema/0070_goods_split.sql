-- Goods split (货品拆分) and assembly (货品组合) records: one row per resulting goods of a split,
-- one per component of an assembly. A split or assembly also writes an other issue and an other
-- entry under its own number ("SP-" or "MP-" + yyyyMMdd + serial), which keeps that number
-- unique: the number stands in several rows here, once per line.

CREATE TABLE T001_GoodsSplit (
    GoodsSplit_ID INTEGER NOT NULL PRIMARY KEY,
    GoodsSplit_NO {ci_text} NOT NULL,
    GoodsSplit_Stock INTEGER NOT NULL DEFAULT 0,
    GoodsSplit_GoodsID {ci_text} NOT NULL,
    GoodsSplit_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    GoodsSplit_TigerGoods {ci_text} NOT NULL,
    GoodsSplit_TigerQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    GoodsSplit_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T001_GoodsSplit_No ON T001_GoodsSplit (GoodsSplit_NO);

CREATE TABLE T001_GoodsCompose (
    GoodsCompose_ID INTEGER NOT NULL PRIMARY KEY,
    GoodsCompose_NO {ci_text} NOT NULL,
    GoodsCompose_Stock INTEGER NOT NULL DEFAULT 0,
    GoodsCompose_GoodsID {ci_text} NOT NULL,
    GoodsCompose_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    GoodsCompose_TigerGoods {ci_text} NOT NULL,
    GoodsCompose_TigerQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    GoodsCompose_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T001_GoodsCompose_No ON T001_GoodsCompose (GoodsCompose_NO);
