-- The front-desk sales to members in detail: each line of a sale to a member within a time
-- range, in time and number order.
-- :1 start (a date and time), :2 end (a date and time, itself included); :3 the search field:
-- "0" goods number, "1" goods name, "2" member number (each containing the text, without
-- case), anything else: every line; :4 the search text, trimmed.
SELECT a.PosA_No AS T_NO, a.PosA_Date AS T_DATE, a.MemberInfo_NO,
       COALESCE(m.MemberInfo_Name, '') AS M_Name, COALESCE(gr.MemberGrade_Name, '') AS G_Name,
       b.Goods_No, COALESCE(g.Goods_Name, '') AS Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.PosB_Qty AS T_QTY, b.PosB_Price AS T_PRICE, b.PosB_Amount AS T_AMOUNT
FROM T201_PosB b
JOIN T201_PosA a ON a.PosA_No = b.PosB_No
LEFT JOIN T001_MemberInfo m ON m.MemberInfo_NO = a.MemberInfo_NO
LEFT JOIN T001_MemberGrade gr ON gr.MemberGrade_ID = m.MemberGrade_ID
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
WHERE COALESCE(a.MemberInfo_NO, '') <> ''
  AND a.PosA_Date >= CAST(:1 AS {datetime}) AND a.PosA_Date <= CAST(:2 AS {datetime})
  AND CASE CAST(:3 AS TEXT)
          WHEN '0' THEN b.Goods_No {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!',
                        '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          WHEN '1' THEN COALESCE(g.Goods_Name, '') {like} '%' || REPLACE(REPLACE(REPLACE(
                        CAST(:4 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          WHEN '2' THEN a.MemberInfo_NO {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT),
                        '!', '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          ELSE 1 = 1
      END
ORDER BY a.PosA_Date, a.PosA_No, b.PosB_ID
