-- One staff file for its edit window and its printed file, with the names of its nation,
-- native place, department, work type, duty and job title. :1 the record id.
SELECT e.*, n.Nation_Name, np.NativePlace_Name, d.Department_Name, d.Department_No,
       w.WorkType_Name, du.Duty_Name, j.JobTitle_Name
FROM T001_Employee e
LEFT JOIN T001_NativePlace np ON np.NativePlace_ID = e.NativePlace_ID
LEFT JOIN T001_Nation n ON n.Nation_ID = e.Nation_ID
LEFT JOIN T001_Department d ON d.Department_ID = e.Department_ID
LEFT JOIN T001_WorkType w ON w.WorkType_ID = e.WorkType_ID
LEFT JOIN T001_Duty du ON du.Duty_ID = e.Duty_ID
LEFT JOIN T001_JobTitle j ON j.JobTitle_ID = e.JobTitle_ID
WHERE e.Employee_ID = :1
