-- The member grades for their list window, in id order.
-- :1 search-field index as text ("-1" none, "0" the name), :2 search text, trimmed.
-- With the name chosen and a text given: the grades whose name holds the text, without case.
SELECT *
FROM T001_MemberGrade
WHERE CAST(:1 AS TEXT) <> '0' OR CAST(:2 AS TEXT) = ''
   OR MemberGrade_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                                  '%', '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY MemberGrade_ID
