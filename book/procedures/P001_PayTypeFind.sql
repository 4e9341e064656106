-- One row of T001_PayType for its edit window. :1 the record id.
SELECT *
FROM T001_PayType
WHERE PayType_ID = :1
