-- The front-desk sales in detail: every line of every front-desk sale, in time and number
-- order. Takes no dates.
-- :1 the search field: "0" goods number, "1" goods name (each containing the text, without
-- case), anything else: every line; :2 the search text, trimmed.
SELECT a.PosA_No AS T_NO, a.PosA_Date AS T_DATE, a.PosA_Staff AS T_STAFF,
       a.MemberInfo_NO AS T_Member_No, b.Goods_No AS T_GOODS_NO,
       COALESCE(g.Goods_Name, '') AS T_GOODS_NAME, g.Goods_Spec AS T_GOODS_SPEC,
       g.Goods_Unit AS T_GOODS_UNIT, b.PosB_Qty AS T_QTY, b.PosB_Price AS T_PRICE,
       b.PosB_Amount AS T_AMOUNT
FROM T201_PosB b
JOIN T201_PosA a ON a.PosA_No = b.PosB_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE CASE CAST(:1 AS TEXT)
          WHEN '0' THEN b.Goods_No {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!',
                        '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          WHEN '1' THEN COALESCE(g.Goods_Name, '') {like} '%' || REPLACE(REPLACE(REPLACE(
                        CAST(:2 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          ELSE 1 = 1
      END
ORDER BY a.PosA_Date, a.PosA_No, b.PosB_ID
