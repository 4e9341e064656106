-- The goods list by goods type: "-1" and any code, every goods; "0" and a type's tree code,
-- the goods of that type and of the types below it (its code begins the goods' type code).
-- Ordered by the number's length, then the number. :1 "-1" or "0", :2 the code.
SELECT g.Goods_ID, g.Goods_No, g.Goods_BarCode, g.Goods_Name, t.GoodsType_Name, g.Goods_Spec,
       g.Goods_Unit, a.Area_Name, g.Goods_Cost, g.Goods_Price, g.Goods_UpQty, g.Goods_DownQty,
       s.Store_Name, g.Goods_Remark
FROM T001_Goods g
LEFT JOIN T001_GoodsType t ON t.GoodsType_ID = g.GoodsType_ID
LEFT JOIN T001_Area a ON a.Area_ID = g.Area_ID
LEFT JOIN T001_Store s ON s.Store_ID = g.Store_ID
WHERE CAST(:1 AS TEXT) <> '0'
   OR g.GoodsType_ID {like} REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'), '%', '!%'),
                                    '_', '!_') || '%' ESCAPE '!'
ORDER BY LENGTH(g.Goods_No), g.Goods_No
