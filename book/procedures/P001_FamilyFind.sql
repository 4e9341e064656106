-- The family members of one staff file, in the order they were entered. :1 the record id.
SELECT Family_ID, Employee_ID, Family_Member, Family_Relation, Family_Old, Family_Job,
       Family_Company, Family_Tel, Family_Remark
FROM T001_Family
WHERE Employee_ID = :1
ORDER BY Family_ID
