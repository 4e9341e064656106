-- One staff file for its edit window and its printed file, with the names of its nation,
-- native place, department, work type, duty and job title. :1 the record id.
SELECT *
FROM V001_Employee
WHERE Employee_ID = :1
