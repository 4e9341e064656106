-- The goods types of the goods-type window: the type of the code and every type below it, in
-- code order; the root (the empty code or "C") gives every type.
-- :1 code, :2 search-field index as text ("-1" none, "0" the name), :3 search text, trimmed.
-- With the name chosen and a text given: only the types whose name holds the text, whatever
-- its case, on either engine.
SELECT GoodsType_ID, GoodsType_Name, GoodsType_Remark
FROM T001_GoodsType
WHERE (CAST(:1 AS TEXT) IN ('', 'C') OR GoodsType_ID {like} CAST(:1 AS TEXT) || '%')
  AND (CAST(:2 AS TEXT) <> '0' OR CAST(:3 AS TEXT) = ''
       OR GoodsType_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:3 AS TEXT), '!', '!!'),
                                                       '%', '!%'), '_', '!_') || '%' ESCAPE '!')
ORDER BY GoodsType_ID
