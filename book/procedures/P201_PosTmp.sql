-- The front-desk sales summed per goods over the days of a range, in goods-number order.
-- :1 start day, :2 end day (the whole day); :3 the search field: "0" goods number, "1" goods
-- name (each containing the text, without case), anything else: every goods; :4 the search
-- text, trimmed.
SELECT b.Goods_No, COALESCE(g.Goods_Name, '') AS Goods_Name, g.Goods_Spec, g.Goods_Unit,
       COUNT(DISTINCT a.PosA_No) AS T_COUNT, SUM(b.PosB_Qty) AS T_QTY,
       SUM(b.PosB_Amount) AS T_AMOUNT
FROM T201_PosB b
JOIN T201_PosA a ON a.PosA_No = b.PosB_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE a.PosA_Date >= CAST(:1 AS {date}) AND a.PosA_Date < {add_days :2, 1}
  AND CASE CAST(:3 AS TEXT)
          WHEN '0' THEN b.Goods_No {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!',
                        '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          WHEN '1' THEN COALESCE(g.Goods_Name, '') {like} '%' || REPLACE(REPLACE(REPLACE(
                        CAST(:4 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          ELSE 1 = 1
      END
GROUP BY b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit
ORDER BY LENGTH(b.Goods_No), b.Goods_No
