-- One row of T001_SendType for its edit window. :1 the record id.
SELECT *
FROM T001_SendType
WHERE SendType_ID = :1
