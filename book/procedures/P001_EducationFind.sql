-- The education and training of one staff file, in the order they were entered. :1 the
-- record id.
SELECT Education_ID, Employee_ID, Education_Start, Education_End, Education_School,
       Education_Class, Education_Certificate
FROM T001_Education
WHERE Employee_ID = :1
ORDER BY Education_ID
