-- The one definition of a stock movement, and the ledger every stock figure reads.
--
-- A movement is a document line that moves goods into or out of a store. Each kind of
-- document says which of its lines move stock, in which store and with which sign in a view
-- V005_Move_<kind> (columns as below, in this order); V005_StockMovement is all of them. A
-- document kind joins by a script that adds its view and makes V005_StockMovement again with
-- it in the list (DROP VIEW, CREATE VIEW: nothing else depends on it).
--
-- T005_StockLedger holds the movements of V005_StockMovement, one row per line, written by the
-- save that writes the lines, in its transaction, from the kind's own view (core/stock:
-- postDocument, postLine). Stock read from the ledger is one grouped sum over one table, as
-- fast as stock can be read, and the figures below all read it, so they always agree.

-- Opening stock counts in.
CREATE VIEW V005_Move_InitialStorage AS
SELECT 'InitialStorage' AS Move_Kind,
       s.InitialStorage_ID AS Move_LineID,
       '' AS Move_No,
       '库存初始化' AS Move_Type,
       s.InitialStorage_Date AS Move_Date,
       s.Store_ID AS Store_ID,
       s.Goods_No AS Goods_No,
       s.InitialStorage_Qty AS Move_Qty,
       s.InitialStorage_Cost AS Move_Price,
       s.InitialStorage_Amount AS Move_Amount,
       '' AS Move_Partner
FROM T001_InitialStorage s;

-- Other entry counts in, to the header's store.
CREATE VIEW V005_Move_StoreOEntry AS
SELECT 'StoreOEntry' AS Move_Kind,
       b.StoreOEntryB_ID AS Move_LineID,
       a.StoreOEntryA_No AS Move_No,
       '其它入库' AS Move_Type,
       a.StoreOEntryA_Date AS Move_Date,
       a.Store_ID AS Store_ID,
       b.Goods_No AS Goods_No,
       b.StoreOEntryB_Qty AS Move_Qty,
       b.StoreOEntryB_Price AS Move_Price,
       b.StoreOEntryB_Amount AS Move_Amount,
       '' AS Move_Partner
FROM T004_StoreOEntryA a
JOIN T004_StoreOEntryB b ON b.StoreOEntryB_No = a.StoreOEntryA_No;

-- Other issue counts out, from the header's store.
CREATE VIEW V005_Move_StoreEOut AS
SELECT 'StoreEOut' AS Move_Kind,
       b.StoreEOutB_ID AS Move_LineID,
       a.StoreEOutA_No AS Move_No,
       '其他出库' AS Move_Type,
       a.StoreEOutA_Date AS Move_Date,
       a.Store_ID AS Store_ID,
       b.Goods_No AS Goods_No,
       -b.StoreEOutB_Qty AS Move_Qty,
       b.StoreEOutB_Price AS Move_Price,
       -b.StoreEOutB_Amount AS Move_Amount,
       '' AS Move_Partner
FROM T004_StoreEOutA a
JOIN T004_StoreEOutB b ON b.StoreEOutB_No = a.StoreEOutA_No;

CREATE VIEW V005_StockMovement AS
SELECT * FROM V005_Move_InitialStorage
UNION ALL SELECT * FROM V005_Move_StoreOEntry
UNION ALL SELECT * FROM V005_Move_StoreEOut;

CREATE TABLE T005_StockLedger (
    Ledger_Kind {ci_text} NOT NULL,
    Ledger_LineID INTEGER NOT NULL,
    Ledger_No {ci_text} NOT NULL DEFAULT '',
    Ledger_Type TEXT NOT NULL DEFAULT '',
    Ledger_Date {date},
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Goods_No {ci_text} NOT NULL,
    Ledger_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    Ledger_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    Ledger_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    Ledger_Partner TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (Ledger_Kind, Ledger_LineID)
);
-- A goods' stock is read from this index alone.
CREATE INDEX T005_StockLedger_Goods ON T005_StockLedger (Goods_No, Ledger_Qty);
CREATE INDEX T005_StockLedger_Document ON T005_StockLedger (Ledger_Kind, Ledger_No);

-- Every goods with its stock (T_QTY, 0 without movements), for the goods picker. The stock is
-- summed per row read, so a list that reads its first rows in index order sums no more.
CREATE VIEW V005_StoreGoodsID_Qty AS
SELECT g.Goods_ID, g.Goods_No, g.Goods_BarCode, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       g.Goods_Cost, g.Goods_Price, g.Goods_Remark, g.GoodsType_ID,
       COALESCE((SELECT SUM(l.Ledger_Qty) FROM T005_StockLedger l
                 WHERE l.Goods_No = g.Goods_No), 0) AS T_QTY
FROM T001_Goods g;
