-- The goods picker's rows, a batch at a time: the goods of V005_StoreGoodsID_Qty of one type
-- (its own goods, not its subtypes'; every type for the empty code) whose bar code, number,
-- name and size contain the texts given (an empty text filters nothing; case does not
-- matter), after the goods (:6 length, :7 number) last read, in the order of the number's
-- length, then the number, at most :8 of them.
-- :1 type code, :2 bar code, :3 number, :4 name, :5 size (texts trimmed).
SELECT v.Goods_BarCode, v.Goods_No, v.Goods_Name, v.Goods_Spec, v.Goods_Unit, v.Goods_Cost,
       v.Goods_Price, v.T_QTY, v.Goods_Remark
FROM V005_StoreGoodsID_Qty v
WHERE (CAST(:1 AS TEXT) = '' OR v.GoodsType_ID = :1)
  AND (CAST(:2 AS TEXT) = '' OR COALESCE(v.Goods_BarCode, '') {like}
       '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_')
       || '%' ESCAPE '!')
  AND (CAST(:3 AS TEXT) = '' OR v.Goods_No {like}
       '%' || REPLACE(REPLACE(REPLACE(CAST(:3 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_')
       || '%' ESCAPE '!')
  AND (CAST(:4 AS TEXT) = '' OR v.Goods_Name {like}
       '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_')
       || '%' ESCAPE '!')
  AND (CAST(:5 AS TEXT) = '' OR COALESCE(v.Goods_Spec, '') {like}
       '%' || REPLACE(REPLACE(REPLACE(CAST(:5 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_')
       || '%' ESCAPE '!')
  AND (LENGTH(v.Goods_No), v.Goods_No) > (:6, :7)
ORDER BY LENGTH(v.Goods_No), v.Goods_No
LIMIT :8
