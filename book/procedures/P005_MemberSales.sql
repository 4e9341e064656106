-- The members' purchases at the front desk: one row per member, its grade, how many sales and
-- what they came to (0 for a member who bought nothing), in member-number order. Takes no
-- dates.
-- :1 the search field: "0" member name, "1" grade name (each containing the text, without
-- case), anything else: every member; :2 the search text, trimmed.
SELECT m.MemberInfo_NO AS M_NO, m.MemberInfo_Name AS M_Name,
       COALESCE(gr.MemberGrade_Name, '') AS G_Name, m.MemberInfo_Mobile AS M_Mobile,
       COALESCE(s.M_Count, 0) AS M_Count, COALESCE(s.M_Amount, 0) AS M_Amount
FROM T001_MemberInfo m
LEFT JOIN T001_MemberGrade gr ON gr.MemberGrade_ID = m.MemberGrade_ID
LEFT JOIN (SELECT a.MemberInfo_NO, COUNT(*) AS M_Count, SUM(a.PosA_Amount) AS M_Amount
           FROM T201_PosA a
           WHERE COALESCE(a.MemberInfo_NO, '') <> ''
           GROUP BY a.MemberInfo_NO) s ON s.MemberInfo_NO = m.MemberInfo_NO
WHERE CASE CAST(:1 AS TEXT)
          WHEN '0' THEN m.MemberInfo_Name {like} '%' || REPLACE(REPLACE(REPLACE(
                        CAST(:2 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          WHEN '1' THEN COALESCE(gr.MemberGrade_Name, '') {like} '%' || REPLACE(REPLACE(REPLACE(
                        CAST(:2 AS TEXT), '!', '!!'), '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          ELSE 1 = 1
      END
ORDER BY LENGTH(m.MemberInfo_NO), m.MemberInfo_NO
