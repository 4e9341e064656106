-- One row of T001_Norm for its edit window. :1 the record id.
SELECT *
FROM T001_Norm
WHERE Norm_ID = :1
