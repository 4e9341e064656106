-- The rights rows of one operator that belong to entries of the menu list, in tree order.
-- :1 operator id
SELECT m.Menu_Key, m.Menu_Keys, m.Menu_Name, m.Menu_id, r.right_str
FROM T001_Right r
JOIN T001_MENU m ON r.Menu_id = m.Menu_Key
WHERE r.user_id = :1
ORDER BY m.Menu_Keys
