-- A document line may move goods in two stores (a transfer: out of one, into another): the
-- ledger keeps a row per line and side. The rows of earlier builds are each a line's one side
-- (0) and stay as they are.
CREATE TABLE T005_StockLedger_Sides (
    Ledger_Kind {ci_text} NOT NULL,
    Ledger_LineID INTEGER NOT NULL,
    Ledger_Side SMALLINT NOT NULL DEFAULT 0,
    Ledger_No {ci_text} NOT NULL DEFAULT '',
    Ledger_Type TEXT NOT NULL DEFAULT '',
    Ledger_Date {date},
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Goods_No {ci_text} NOT NULL,
    Ledger_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    Ledger_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    Ledger_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    Ledger_Partner TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (Ledger_Kind, Ledger_LineID, Ledger_Side)
);
INSERT INTO T005_StockLedger_Sides (Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_No,
                                    Ledger_Type, Ledger_Date, Store_ID, Goods_No, Ledger_Qty,
                                    Ledger_Price, Ledger_Amount, Ledger_Partner)
SELECT Ledger_Kind, Ledger_LineID, 0, Ledger_No, Ledger_Type, Ledger_Date, Store_ID, Goods_No,
       Ledger_Qty, Ledger_Price, Ledger_Amount, Ledger_Partner
FROM T005_StockLedger;

DROP VIEW V005_StoreGoodsID_Qty;
DROP TABLE T005_StockLedger;
ALTER TABLE T005_StockLedger_Sides RENAME TO T005_StockLedger;
-- A goods' stock is read from this index alone.
CREATE INDEX T005_StockLedger_Goods ON T005_StockLedger (Goods_No, Ledger_Qty);
CREATE INDEX T005_StockLedger_Document ON T005_StockLedger (Ledger_Kind, Ledger_No);

CREATE VIEW V005_StoreGoodsID_Qty AS
SELECT g.Goods_ID, g.Goods_No, g.Goods_BarCode, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       g.Goods_Cost, g.Goods_Price, g.Goods_Remark, g.GoodsType_ID,
       COALESCE((SELECT SUM(l.Ledger_Qty) FROM T005_StockLedger l
                 WHERE l.Goods_No = g.Goods_No), 0) AS T_QTY
FROM T001_Goods g;
