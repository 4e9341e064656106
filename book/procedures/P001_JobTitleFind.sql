-- One row of T001_JobTitle for its edit window. :1 the record id.
SELECT *
FROM T001_JobTitle
WHERE JobTitle_ID = :1
