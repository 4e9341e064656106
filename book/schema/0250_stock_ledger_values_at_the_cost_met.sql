-- Every movement that sets no cost is valued at the cost it met, in books of earlier builds
-- too. Those kept their documents' prices, and the upgrade that first valued them (0200) took
-- the goods' cost of the day of the upgrade: 4 units sold at 30.00 before a purchase took the
-- cost to 36.25 were valued at 36.25, and the stock reports never closed on one value again.
-- The book knows better: the cost each save found and left (T005_DocumentCost), and the order
-- of its movements. So the moving-average cost is run again over each goods' movements in the
-- ledger's order (as the movement detail lists them), from the cost the goods' first recorded
-- save found; a purchase, a return or an opening entry a save recorded takes the cost it found
-- and leaves the cost it left, and the others the rule's own figures; each movement that sets
-- no cost takes the cost it met. The movements of the kinds that set the cost keep their own
-- values, but for those the rule kept the cost for (a return that left no stock, or would have
-- left a value below none): they leave at the cost, as the saves value them now. A goods whose
-- cost an earlier build took below none (such a return) takes the cost the run leaves it.

-- The ledger says which movements are valued at the cost they met (below); the others keep
-- their own value, as they set the cost.
ALTER TABLE T005_StockLedger ADD COLUMN Ledger_AtCost SMALLINT NOT NULL DEFAULT 0;

-- A goods' stock value is the sum of its movements' values: read with its quantity from one
-- index. And what the sales of a range took out of the stock, per goods (the gross profit's
-- cost), from another.
DROP INDEX T005_StockLedger_Goods;
CREATE INDEX T005_StockLedger_Goods ON T005_StockLedger (Goods_No, Ledger_Qty, Ledger_Amount);
CREATE INDEX T005_StockLedger_KindDate
    ON T005_StockLedger (Ledger_Kind, Ledger_Date, Goods_No, Ledger_Amount);

-- The movements of the goods under the rule in the ledger's order: numbered over all goods
-- (each goods' in a run) and within the goods, with the quantity the rule takes (whole, halves
-- to the even one). Only the goods the walk can change: a goods whose movements all set the
-- cost, none taking goods out (no negative quantity) or at a price below none, never meets a
-- stock or value below none, so each of its movements keeps its own value and the walk leaves
-- it nothing to write (nor to its cost, unless that is below none). Most goods of a shop are
-- only ever bought; walked one movement at a time, they were most of an upgrade's time. The
-- scans of the whole ledger by kind fold the kind once a movement (as 0200 does).
DROP TABLE IF EXISTS T005_CostWalk;
CREATE TABLE T005_CostWalk AS
SELECT ROW_NUMBER() OVER (ORDER BY g.Goods_ID, l.Ledger_Date, l.Ledger_No, l.Ledger_Kind,
                                   l.Ledger_LineID, l.Ledger_Side) AS Walk_Key,
       ROW_NUMBER() OVER (PARTITION BY g.Goods_ID
                          ORDER BY l.Ledger_Date, l.Ledger_No, l.Ledger_Kind, l.Ledger_LineID,
                                   l.Ledger_Side) AS Walk_Seq,
       g.Goods_ID AS Walk_Goods, l.Ledger_Kind AS Walk_Kind, l.Ledger_No AS Walk_No,
       l.Ledger_LineID AS Walk_LineID, l.Ledger_Side AS Walk_Side, l.Ledger_Qty AS Walk_Qty,
       l.Ledger_Price AS Walk_Price,
       CASE WHEN l.Ledger_Kind IN ('InitialStorage', 'ReceivingNote', 'PurchaseReturn',
                                   'CashOrder') THEN 1 ELSE 0 END AS Walk_Own,
       CASE WHEN ABS(l.Ledger_Qty - ROUND(CAST(l.Ledger_Qty AS NUMERIC), 0)) = 0.5
                 AND CAST(ROUND(CAST(l.Ledger_Qty AS NUMERIC), 0) AS INTEGER) % 2 <> 0
            THEN ROUND(CAST(l.Ledger_Qty AS NUMERIC), 0)
                 - CASE WHEN l.Ledger_Qty > 0 THEN 1 ELSE -1 END
            ELSE ROUND(CAST(l.Ledger_Qty AS NUMERIC), 0) END AS Walk_Whole,
       CAST(NULL AS DOUBLE PRECISION) AS Walk_Before,
       CAST(NULL AS DOUBLE PRECISION) AS Walk_After
FROM T005_StockLedger l
JOIN T001_Goods g ON g.Goods_No = l.Goods_No
WHERE g.Goods_CostType = '移动加权平均法'
  AND (g.Goods_Cost < 0
       OR g.Goods_No IN (SELECT x.Goods_No FROM T005_StockLedger x
                         WHERE LOWER(x.Ledger_Kind) NOT IN ('initialstorage', 'receivingnote',
                                                            'purchasereturn', 'cashorder')
                            OR x.Ledger_Qty < 0 OR x.Ledger_Price < 0));
CREATE INDEX T005_CostWalk_Key ON T005_CostWalk (Walk_Key);
-- A recorded save: the cost it found at its first movement of the goods, and the cost it left
-- at its last (but one below none, which an earlier build's rule could leave).
UPDATE T005_CostWalk
SET Walk_Before = CASE WHEN Walk_Key = d.Doc_First AND d.Cost_Before >= 0
                       THEN d.Cost_Before END,
    Walk_After = CASE WHEN Walk_Key = d.Doc_Last AND d.Cost_After >= 0 THEN d.Cost_After END
FROM (SELECT w.Walk_Goods AS Doc_Goods, w.Walk_Kind AS Doc_Kind, w.Walk_No AS Doc_No,
             MIN(w.Walk_Key) AS Doc_First, MAX(w.Walk_Key) AS Doc_Last,
             MIN(c.Cost_Before) AS Cost_Before, MIN(c.Cost_After) AS Cost_After
      FROM T005_CostWalk w
      JOIN T005_DocumentCost c ON c.Cost_Kind = w.Walk_Kind AND c.Cost_No = w.Walk_No
                              AND c.Goods_ID = w.Walk_Goods
      WHERE w.Walk_Own = 1
      GROUP BY w.Walk_Goods, w.Walk_Kind, w.Walk_No) d
WHERE T005_CostWalk.Walk_Goods = d.Doc_Goods
  AND T005_CostWalk.Walk_Key IN (d.Doc_First, d.Doc_Last);

-- The rule, movement after movement of each goods: the stock, the cost after the movement, the
-- cost it met, and whether it set none though its kind sets the cost. The next movement is
-- found by its key alone, one index step each (no engine hashes a table per step).
DROP TABLE IF EXISTS T005_CostMet;
CREATE TABLE T005_CostMet AS
WITH RECURSIVE walk (Pos, Seq, Stock, Cost, Met, Kept) AS (
    -- From the cost the goods' first recorded save found, or its cost now (none for one
    -- below none).
    SELECT m.Walk_Key - 1, CAST(0 AS BIGINT), CAST(0 AS DOUBLE PRECISION),
           CAST(CASE WHEN s.Start_Cost >= 0 THEN s.Start_Cost ELSE 0 END AS DOUBLE PRECISION),
           CAST(0 AS DOUBLE PRECISION), 0
    FROM T005_CostWalk m
    JOIN (SELECT g.Goods_ID,
                 COALESCE((SELECT f.Cost_Before FROM T005_DocumentCost f
                           WHERE f.Goods_ID = g.Goods_ID ORDER BY f.Cost_Seq LIMIT 1),
                          g.Goods_Cost, 0) AS Start_Cost
          FROM T001_Goods g) s ON s.Goods_ID = m.Walk_Goods
    WHERE m.Walk_Seq = 1
    UNION ALL
    SELECT m.Walk_Key, m.Walk_Seq, w.Stock + m.Walk_Qty,
           COALESCE(m.Walk_After,
                    CASE WHEN m.Walk_Own = 1
                              AND ROUND(w.Stock * 1000000) > 0
                              AND ROUND((w.Stock + m.Walk_Whole) * 1000000) > 0
                              AND ROUND((w.Stock * COALESCE(m.Walk_Before, w.Cost)
                                         + m.Walk_Whole * m.Walk_Price) * 1000000) >= 0
                         THEN CAST(ROUND(CAST((w.Stock * COALESCE(m.Walk_Before, w.Cost)
                                               + m.Walk_Whole * m.Walk_Price)
                                              / (w.Stock + m.Walk_Whole) AS NUMERIC), 2)
                                   AS DOUBLE PRECISION)
                         WHEN m.Walk_Own = 1 AND ROUND(w.Stock * 1000000) <= 0
                              AND m.Walk_Price >= 0
                         THEN m.Walk_Price
                         ELSE COALESCE(m.Walk_Before, w.Cost) END),
           COALESCE(m.Walk_Before, w.Cost),
           CASE WHEN m.Walk_Own = 0 THEN 0
                WHEN ROUND(w.Stock * 1000000) > 0
                     AND ROUND((w.Stock + m.Walk_Whole) * 1000000) > 0
                     AND ROUND((w.Stock * COALESCE(m.Walk_Before, w.Cost)
                                + m.Walk_Whole * m.Walk_Price) * 1000000) >= 0 THEN 0
                WHEN ROUND(w.Stock * 1000000) <= 0 AND m.Walk_Price >= 0 THEN 0
                ELSE 1 END
    FROM walk w
    JOIN T005_CostWalk m ON m.Walk_Key BETWEEN w.Pos + 1 AND w.Pos + 1
                        AND m.Walk_Seq - w.Seq = 1
)
SELECT Pos AS Met_Key, Cost AS Met_After, Met AS Met_Cost, Kept AS Met_Kept
FROM walk
WHERE Seq > 0;
CREATE INDEX T005_CostMet_Key ON T005_CostMet (Met_Key);

-- The movements valued at the cost they met, in a table of their own: the engine sizes it as
-- it stands, so the ledger is looked up from it (and not read whole) when it holds few.
DROP TABLE IF EXISTS T005_CostSet;
CREATE TABLE T005_CostSet AS
SELECT m.Walk_Kind, m.Walk_LineID, m.Walk_Side, c.Met_Cost
FROM T005_CostMet c
JOIN T005_CostWalk m ON m.Walk_Key = c.Met_Key
WHERE m.Walk_Own = 0 OR c.Met_Kept = 1;
UPDATE T005_StockLedger
SET Ledger_Price = v.Met_Cost,
    Ledger_Amount = CAST(ROUND(CAST(T005_StockLedger.Ledger_Qty * v.Met_Cost AS NUMERIC), 2)
                         AS DOUBLE PRECISION),
    Ledger_AtCost = 1
FROM T005_CostSet v
WHERE T005_StockLedger.Ledger_Kind = v.Walk_Kind
  AND T005_StockLedger.Ledger_LineID = v.Walk_LineID
  AND T005_StockLedger.Ledger_Side = v.Walk_Side;

UPDATE T001_Goods
SET Goods_Cost = v.Met_After,
    Goods_Price = CASE WHEN Goods_PriceType = '销售百分比' THEN v.Met_After * Goods_PricePer / 100
                       ELSE Goods_Price END
FROM (SELECT m.Walk_Goods, c.Met_After
      FROM T005_CostMet c
      JOIN T005_CostWalk m ON m.Walk_Key = c.Met_Key
      WHERE c.Met_Key IN (SELECT MAX(Walk_Key) FROM T005_CostWalk GROUP BY Walk_Goods)) v
WHERE T001_Goods.Goods_ID = v.Walk_Goods AND T001_Goods.Goods_Cost < 0;

-- The goods the rule leaves alone keep the values their movements have.
UPDATE T005_StockLedger SET Ledger_AtCost = 1
WHERE Ledger_AtCost = 0
  AND LOWER(Ledger_Kind) NOT IN ('initialstorage', 'receivingnote', 'purchasereturn', 'cashorder');

DROP TABLE T005_CostSet;
DROP TABLE T005_CostMet;
DROP TABLE T005_CostWalk;
