-- The stock as it is now is read from the kept stock, not summed from the ledger: the picker,
-- the actual stock summary and the alert window read the figure of every goods at once, which
-- grew with the ledger (seconds at ten million rows). Kept per goods, as T005_GoodsStock is,
-- and per goods and store for the summary's search by store; each row also counts the ledger
-- rows it sums (Stock_Moves), so that a goods or store whose movements are all gone is told
-- from one that never moved, as the ledger's sums tell them. Every writer of the ledger moves
-- both tables in the same transaction; the ledger's rebuild makes them again.
CREATE TABLE T005_StoreGoodsStock (
    Goods_No {ci_text} NOT NULL,
    Store_ID INTEGER NOT NULL,
    Stock_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    Stock_Moves INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Goods_No, Store_ID)
);
-- Filled, with the goods' counts, where the kept stocks take their values (as the goods' kept
-- stock is).
ALTER TABLE T005_GoodsStock ADD COLUMN Stock_Moves INTEGER NOT NULL DEFAULT 0;

-- Every goods with its stock now (T_QTY, 0 without movements): one row of the kept stock per
-- goods, so a list that reads its first rows in the goods' order reads no more.
DROP VIEW V005_StoreGoodsID_Qty;
CREATE VIEW V005_StoreGoodsID_Qty AS
SELECT g.Goods_ID, g.Goods_No, g.Goods_BarCode, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       g.Goods_Cost, g.Goods_Price, g.Goods_Remark, g.GoodsType_ID,
       COALESCE((SELECT s.Stock_Qty FROM T005_GoodsStock s
                 WHERE s.Goods_No = g.Goods_No), 0) AS T_QTY
FROM T001_Goods g;
