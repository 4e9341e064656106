-- One row of T001_Dimission for its edit window. :1 the record id.
SELECT *
FROM T001_Dimission
WHERE Dimission_ID = :1
