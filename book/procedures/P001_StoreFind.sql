-- One row of T001_Store for its edit window. :1 the record id.
SELECT *
FROM T001_Store
WHERE Store_ID = :1
