-- One row of T001_AccItem for its edit window. :1 the record id.
SELECT *
FROM T001_AccItem
WHERE AccItem_ID = :1
