-- The goods types of the goods-type window for a code: the type of the code and the types
-- right below it, in code order; the root (the empty code or "C") gives the top-level types.
-- :1 code, :2 search-field index as text ("-1" none, "0" the name), :3 search text, trimmed.
-- With the name chosen and a text given: every type below the code (at any depth) whose name
-- holds the text, whatever its case, on either engine.
SELECT GoodsType_ID, GoodsType_Name, GoodsType_Remark
FROM T001_GoodsType
WHERE (CAST(:1 AS TEXT) IN ('', 'C') OR GoodsType_ID {like} CAST(:1 AS TEXT) || '%')
  AND CASE
          WHEN CAST(:2 AS TEXT) = '0' AND CAST(:3 AS TEXT) <> ''
          THEN GoodsType_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:3 AS TEXT), '!', '!!'),
                                                            '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          WHEN CAST(:1 AS TEXT) IN ('', 'C') THEN LENGTH(GoodsType_ID) = 4
          ELSE LENGTH(GoodsType_ID) <= LENGTH(CAST(:1 AS TEXT)) + 3
      END
ORDER BY GoodsType_ID
