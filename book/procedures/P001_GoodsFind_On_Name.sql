-- The goods list by its search bar: the goods whose number ("0"), bar code ("1"), name ("2")
-- or size ("3") contains the text, whatever its case; with no field chosen ("-1"),
-- those where any of the four does. An empty text: every goods. Ordered by the number's
-- length, then the number. :1 the field's index as text, :2 the text, trimmed.
SELECT g.Goods_ID, g.Goods_No, g.Goods_BarCode, g.Goods_Name, t.GoodsType_Name, g.Goods_Spec,
       g.Goods_Unit, a.Area_Name, g.Goods_Cost, g.Goods_Price, g.Goods_UpQty, g.Goods_DownQty,
       s.Store_Name, g.Goods_Remark
FROM T001_Goods g
LEFT JOIN T001_GoodsType t ON t.GoodsType_ID = g.GoodsType_ID
LEFT JOIN T001_Area a ON a.Area_ID = g.Area_ID
LEFT JOIN T001_Store s ON s.Store_ID = g.Store_ID
CROSS JOIN (SELECT '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'), '%', '!%'),
                                  '_', '!_') || '%' AS Pattern) p
WHERE CAST(:2 AS TEXT) = ''
   OR (CAST(:1 AS TEXT) IN ('-1', '0') AND g.Goods_No {like} p.Pattern ESCAPE '!')
   OR (CAST(:1 AS TEXT) IN ('-1', '1') AND COALESCE(g.Goods_BarCode, '') {like} p.Pattern ESCAPE '!')
   OR (CAST(:1 AS TEXT) IN ('-1', '2') AND g.Goods_Name {like} p.Pattern ESCAPE '!')
   OR (CAST(:1 AS TEXT) IN ('-1', '3') AND COALESCE(g.Goods_Spec, '') {like} p.Pattern ESCAPE '!')
ORDER BY LENGTH(g.Goods_No), g.Goods_No
