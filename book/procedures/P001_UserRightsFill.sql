-- Gives an operator a "000000000" row for every menu entry it has no row for, in the order of
-- the list. Run for a new operator and whenever the rights window selects one.
-- :1 operator id
INSERT INTO T001_Right (user_id, Menu_id, right_str)
SELECT :1, m.Menu_Key, '000000000'
FROM T001_MENU m
WHERE NOT EXISTS (SELECT 1 FROM T001_Right r WHERE r.user_id = :1 AND r.Menu_id = m.Menu_Key)
ORDER BY m.Menu_id
