-- One row of T001_Nation for its edit window. :1 the record id.
SELECT *
FROM T001_Nation
WHERE Nation_ID = :1
