-- The actual stock summary (实际库存汇总表): one row per goods with movements, its stock
-- quantity T_Qty_sum, cost price T_Cost and stock value T_Amount_sum: the sum of its movements'
-- values (to the cent), as the movement reports close on it. Ordered by the number's length
-- (T_Order), then the number.
-- :1 the position of the search field as text: "-1" none, "0" goods number, "1" goods name,
-- "2" document type, "3" document number, "4" partner, "5" store; :2 the search text, trimmed.
-- No field or no text: the stock of every goods. Goods number: the whole stock of the goods
-- whose number begins with the text (read from the number's index; a goods' own number lists
-- it first). Goods name: of those whose name contains the text. Store: the goods' stock in the
-- stores whose name contains the text. These read the kept stock (one row per goods, or per
-- goods and store), never the ledger. Type, document number or partner: the movements whose
-- type, number or partner contains the text, summed per goods from the ledger. Texts compare
-- without case on both engines.
-- Every goods, or those of a name or their stock in some stores, is one reading of the goods in
-- their order, each goods' stock read beside it (branch 0); a goods number is read from the
-- index of the numbers (branch 1), the movements' sums from the ledger (branch 2). The engines
-- read branch 0 from the index of the goods' order as far as a screen needs, and merge the
-- branches in that order: a branch of a search not chosen reads nothing (its WHERE, or the
-- conditions on T_Branch below, are decided by the arguments alone), and every branch gives
-- its stock and its value each as one type (else the embedded engine reads and sorts them all).
SELECT g.Goods_No AS T_Goods_No, g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS T_Spec,
       g.Goods_Unit AS T_Unit, g.T_Qty_sum, g.Goods_Cost AS T_Cost,
       CAST(ROUND(CAST(g.T_Amount_sum AS NUMERIC), 2) AS DOUBLE PRECISION) AS T_Amount_sum,
       g.T_Order
FROM (
    -- The kept stock of every goods that has moved, or in the stores named (by store).
    SELECT f.Goods_No, f.Goods_Name, f.Goods_Spec, f.Goods_Unit, f.Goods_Cost,
           CAST(CASE WHEN CAST(:1 AS TEXT) = '5' AND CAST(:2 AS TEXT) <> '' THEN
                         (SELECT SUM(k.Stock_Qty)
                          FROM T005_StoreGoodsStock k
                          WHERE k.Goods_No = f.Goods_No AND k.Stock_Moves > 0
                            AND k.Store_ID IN (
                                SELECT st.Store_ID FROM T001_Store st
                                WHERE st.Store_Name {like}
                                      '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                                             '%', '!%'), '_', '!_') || '%'
                                      ESCAPE '!'))
                     ELSE (SELECT k.Stock_Qty FROM T005_GoodsStock k
                           WHERE k.Goods_No = f.Goods_No AND k.Stock_Moves > 0)
                END AS DOUBLE PRECISION) AS T_Qty_sum,
           CAST(CASE WHEN CAST(:1 AS TEXT) = '5' AND CAST(:2 AS TEXT) <> '' THEN
                         (SELECT SUM(k.Stock_Amount)
                          FROM T005_StoreGoodsStock k
                          WHERE k.Goods_No = f.Goods_No AND k.Stock_Moves > 0
                            AND k.Store_ID IN (
                                SELECT st.Store_ID FROM T001_Store st
                                WHERE st.Store_Name {like}
                                      '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                                             '%', '!%'), '_', '!_') || '%'
                                      ESCAPE '!'))
                     ELSE (SELECT k.Stock_Amount FROM T005_GoodsStock k
                           WHERE k.Goods_No = f.Goods_No AND k.Stock_Moves > 0)
                END AS DOUBLE PRECISION) AS T_Amount_sum,
           LENGTH(f.Goods_No) AS T_Order, 0 AS T_Branch
    FROM T001_Goods f
    UNION ALL
    -- By goods number: the goods whose number begins with the text, a range of the index of
    -- the numbers in small letters (no text goes on past the last character Unicode has).
    SELECT f.Goods_No, f.Goods_Name, f.Goods_Spec, f.Goods_Unit, f.Goods_Cost,
           CAST((SELECT k.Stock_Qty FROM T005_GoodsStock k
                 WHERE k.Goods_No = f.Goods_No AND k.Stock_Moves > 0) AS DOUBLE PRECISION),
           CAST((SELECT k.Stock_Amount FROM T005_GoodsStock k
                 WHERE k.Goods_No = f.Goods_No AND k.Stock_Moves > 0) AS DOUBLE PRECISION),
           LENGTH(f.Goods_No), 1
    FROM T001_Goods f
    WHERE CAST(:1 AS TEXT) = '0' AND CAST(:2 AS TEXT) <> ''
      AND LOWER(f.Goods_No) >= LOWER(CAST(:2 AS TEXT))
      AND LOWER(f.Goods_No) < LOWER(CAST(:2 AS TEXT)) || '􏿿'
    UNION ALL
    -- By the movements' type, document number or partner.
    SELECT f.Goods_No, f.Goods_Name, f.Goods_Spec, f.Goods_Unit, f.Goods_Cost,
           CAST(m.Qty AS DOUBLE PRECISION),
           CAST(m.Amount AS DOUBLE PRECISION), LENGTH(f.Goods_No), 2
    FROM T001_Goods f
    JOIN (SELECT l.Goods_No, SUM(l.Ledger_Qty) AS Qty, SUM(l.Ledger_Amount) AS Amount
          FROM T005_StockLedger l
          WHERE CAST(:1 AS TEXT) IN ('2', '3', '4') AND CAST(:2 AS TEXT) <> ''
            AND CASE CAST(:1 AS TEXT)
                    WHEN '2' THEN l.Ledger_Type
                    WHEN '3' THEN l.Ledger_No
                    ELSE l.Ledger_Partner
                END {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'), '%',
                                                  '!%'), '_', '!_') || '%' ESCAPE '!'
          GROUP BY l.Goods_No) m ON m.Goods_No = f.Goods_No
) g
WHERE g.T_Qty_sum IS NOT NULL
  -- Branch 0 for no search, a name, a store.
  AND (g.T_Branch > 0 OR CAST(:1 AS TEXT) NOT IN ('0', '2', '3', '4') OR CAST(:2 AS TEXT) = '')
  AND (g.T_Branch > 0 OR CAST(:1 AS TEXT) <> '1' OR CAST(:2 AS TEXT) = ''
       OR g.Goods_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                                     '%', '!%'), '_', '!_') || '%' ESCAPE '!')
ORDER BY g.T_Order, g.Goods_No
