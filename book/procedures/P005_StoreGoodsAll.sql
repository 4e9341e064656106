-- The actual stock summary (实际库存汇总表): one row per goods with movements, its stock
-- quantity T_Qty_sum, cost price T_Cost and stock value T_Amount_sum: the sum of its movements'
-- values (to the cent), as the movement reports close on it. Ordered by the number's length,
-- then the number.
-- :1 the position of the search field as text: "-1" none, "0" goods number, "1" goods name,
-- "2" document type, "3" document number, "4" partner, "5" store; :2 the search text, trimmed.
-- No field or no text: the stock of every goods. Goods number: the whole stock of the goods
-- whose number begins with the text (read from the number's index; a goods' own number lists
-- it first). Goods name: of those whose name contains the text. Type, document number, partner
-- or store: the movements whose type, number, partner or store name contains the text, summed
-- per goods. Texts compare without case on both engines.
SELECT g.Goods_No AS T_Goods_No, g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS T_Spec,
       g.Goods_Unit AS T_Unit, s.T_Qty_sum, g.Goods_Cost AS T_Cost,
       CAST(ROUND(CAST(s.T_Amount_sum AS NUMERIC), 2) AS DOUBLE PRECISION) AS T_Amount_sum
FROM (
    -- Every goods: one grouped pass over the ledger's goods index.
    SELECT l.Goods_No, SUM(l.Ledger_Qty) AS T_Qty_sum, SUM(l.Ledger_Amount) AS T_Amount_sum
    FROM T005_StockLedger l
    WHERE CAST(:1 AS TEXT) NOT IN ('0', '1', '2', '3', '4', '5') OR CAST(:2 AS TEXT) = ''
    GROUP BY l.Goods_No
    UNION ALL
    -- By goods number: the goods whose number begins with the text, a range of the index of
    -- the numbers in small letters (no text goes on past the last character Unicode has).
    SELECT f.Goods_No, (SELECT SUM(l.Ledger_Qty) FROM T005_StockLedger l
                        WHERE l.Goods_No = f.Goods_No) AS T_Qty_sum,
           (SELECT SUM(l.Ledger_Amount) FROM T005_StockLedger l
            WHERE l.Goods_No = f.Goods_No) AS T_Amount_sum
    FROM T001_Goods f
    WHERE CAST(:1 AS TEXT) = '0' AND CAST(:2 AS TEXT) <> ''
      AND LOWER(f.Goods_No) >= LOWER(CAST(:2 AS TEXT))
      AND LOWER(f.Goods_No) < LOWER(CAST(:2 AS TEXT)) || '􏿿'
      AND EXISTS (SELECT 1 FROM T005_StockLedger l WHERE l.Goods_No = f.Goods_No)
    UNION ALL
    -- By goods name.
    SELECT f.Goods_No, (SELECT SUM(l.Ledger_Qty) FROM T005_StockLedger l
                        WHERE l.Goods_No = f.Goods_No) AS T_Qty_sum,
           (SELECT SUM(l.Ledger_Amount) FROM T005_StockLedger l
            WHERE l.Goods_No = f.Goods_No) AS T_Amount_sum
    FROM T001_Goods f
    WHERE CAST(:1 AS TEXT) = '1' AND CAST(:2 AS TEXT) <> ''
      AND f.Goods_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                                     '%', '!%'), '_', '!_') || '%' ESCAPE '!'
      AND EXISTS (SELECT 1 FROM T005_StockLedger l WHERE l.Goods_No = f.Goods_No)
    UNION ALL
    -- By the movements' type, document number, partner or store.
    SELECT l.Goods_No, SUM(l.Ledger_Qty) AS T_Qty_sum, SUM(l.Ledger_Amount) AS T_Amount_sum
    FROM T005_StockLedger l
    LEFT JOIN T001_Store st ON st.Store_ID = l.Store_ID
    WHERE CAST(:1 AS TEXT) IN ('2', '3', '4', '5') AND CAST(:2 AS TEXT) <> ''
      AND CASE CAST(:1 AS TEXT)
              WHEN '2' THEN l.Ledger_Type
              WHEN '3' THEN l.Ledger_No
              WHEN '4' THEN l.Ledger_Partner
              ELSE COALESCE(st.Store_Name, '')
          END {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'), '%', '!%'),
                                    '_', '!_') || '%' ESCAPE '!'
    GROUP BY l.Goods_No
) s
JOIN T001_Goods g ON g.Goods_No = s.Goods_No
ORDER BY LENGTH(g.Goods_No), g.Goods_No
