-- The rows of T001_AccItem for its list window, in id order.
-- :1 search-field index as text ("-1" none, "0" the name), :2 search text, trimmed.
-- With the name chosen and a text given: the rows whose name contains the text, Latin letters
-- compared without case on both engines.
SELECT *
FROM T001_AccItem
WHERE CAST(:1 AS TEXT) <> '0' OR CAST(:2 AS TEXT) = ''
   OR AccItem_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                            '%', '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY AccItem_ID
