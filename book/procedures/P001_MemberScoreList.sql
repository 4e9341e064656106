-- The points rates for their list window, in id order.
-- :1 search-field index as text ("-1" none, "0" the rate), :2 search text, trimmed.
-- With the rate chosen and a text given: the rates whose text holds the search text.
SELECT *
FROM T001_MemberScore
WHERE CAST(:1 AS TEXT) <> '0' OR CAST(:2 AS TEXT) = ''
   OR Score_Change {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                              '%', '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY MemberScore_ID
