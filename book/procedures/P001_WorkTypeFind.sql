-- One row of T001_WorkType for its edit window. :1 the record id.
SELECT *
FROM T001_WorkType
WHERE WorkType_ID = :1
