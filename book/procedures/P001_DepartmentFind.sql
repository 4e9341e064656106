-- One department for its edit window, or no row. :1 the tree code.
SELECT *
FROM T001_Department
WHERE Department_ID = :1
