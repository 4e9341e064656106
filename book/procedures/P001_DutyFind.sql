-- One row of T001_Duty for its edit window. :1 the record id.
SELECT *
FROM T001_Duty
WHERE Duty_ID = :1
