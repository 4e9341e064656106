-- The previous jobs of one staff file, in the order they were entered. :1 the record id.
SELECT Employee_ID, WorkHistory_Start, WorkHistory_End, WorkHistory_Company, WorkHistory_Dep,
       WorkHistory_Tel, WorkHistory_Duty, WorkHistory_Pay, WorkHistory_whys
FROM T001_WorkHistory
WHERE Employee_ID = :1
ORDER BY WorkHistory_ID
