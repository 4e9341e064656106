-- One row of T001_Area for its edit window. :1 the record id.
SELECT *
FROM T001_Area
WHERE Area_ID = :1
