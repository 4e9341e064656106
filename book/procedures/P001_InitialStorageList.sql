-- The opening stock for its list window, in id order: each entry with its goods' name,
-- size and unit and its store's name; InitialStorage_CHECK reads "已审" for an audited
-- entry and is empty for an open one.
-- :1 search-field index as text ("-1" none; "0" goods number, "1" goods name, "2" store name),
-- :2 search text, trimmed. With a field chosen and a text given: the entries whose field holds
-- the text, without case, on either engine; otherwise every entry.
SELECT s.InitialStorage_ID,
       CASE WHEN s.InitialStorage_CHECK = 1 THEN '已审' ELSE '' END AS InitialStorage_CHECK,
       s.InitialStorage_Date, s.Store_ID, st.Store_Name, s.Goods_No, g.Goods_Name, g.Goods_Spec,
       g.Goods_Unit, s.InitialStorage_Qty, s.InitialStorage_Cost, s.InitialStorage_Amount,
       s.InitialStorage_Remark, s.Upd_User, s.Upd_Date
FROM T001_InitialStorage s
LEFT JOIN T001_Goods g ON g.Goods_No = s.Goods_No
LEFT JOIN T001_Store st ON st.Store_ID = s.Store_ID
WHERE CAST(:2 AS TEXT) = ''
   OR CAST(:1 AS TEXT) NOT IN ('0', '1', '2')
   OR CASE CAST(:1 AS TEXT)
          WHEN '0' THEN CAST(s.Goods_No AS TEXT)
          WHEN '1' THEN g.Goods_Name
          WHEN '2' THEN st.Store_Name
      END {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                         '%', '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY s.InitialStorage_ID
