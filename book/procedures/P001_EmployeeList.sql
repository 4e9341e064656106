-- The staff files for their list window, in id order, with the names of their nation, native
-- place, department, work type, duty and job title.
-- :1 search-field index as text ("-1" none; "0" staff number, "1" card number, "2" name,
-- "3" sex, "4" birthday, "5" native place, "6" nation, "7" marital status, "8" education,
-- "9" identity card number, "10" department, "11" work type, "12" duty, "13" job title,
-- "14" hire date, "15" labour contract), :2 search text, trimmed. With a field chosen and a
-- text given: the files whose field holds the text, without case on either engine (dates as
-- yyyy-MM-dd); with none chosen or no text, every file.
SELECT e.Employee_ID, e.Employee_No, e.Employee_CardNo, e.Employee_Name, e.Employee_Sex,
       e.Employee_Pic_Ext, e.Employee_BirthDay, e.NativePlace_Name, e.Nation_Name,
       e.Employee_Marry, e.Employee_Status, e.Employee_Health, e.Employee_Height,
       e.Employee_weight, e.Employee_Education, e.Employee_Profession, e.Employee_School,
       e.Employee_Foreign, e.Employee_FLevel, e.Employee_CLevel, e.Employee_GLevel,
       e.Employee_Phone, e.Employee_WorkTel, e.Employee_HomeTel, e.Employee_Mail, e.Employee_Zip,
       e.Employee_IDCardNo, e.Employee_Adr, e.Employee_Addr, e.Department_Name, e.WorkType_Name,
       e.Duty_Name, e.JobTitle_Name, e.Employee_EOD, e.Employee_Agreement, e.Employee_Remark,
       e.Employee_IsFree, e.Employee_IsSecret, e.Upd_User, e.Upd_Date,
       e.Nation_ID, e.NativePlace_ID, e.Department_ID, e.WorkType_ID, e.Duty_ID, e.JobTitle_ID
FROM V001_Employee e
WHERE CAST(:2 AS TEXT) = ''
   OR CAST(:1 AS TEXT) NOT IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11',
                               '12', '13', '14', '15')
   OR CASE CAST(:1 AS TEXT)
          WHEN '0' THEN CAST(e.Employee_No AS TEXT)
          WHEN '1' THEN CAST(e.Employee_CardNo AS TEXT)
          WHEN '2' THEN e.Employee_Name
          WHEN '3' THEN e.Employee_Sex
          WHEN '4' THEN CAST(e.Employee_BirthDay AS TEXT)
          WHEN '5' THEN e.NativePlace_Name
          WHEN '6' THEN e.Nation_Name
          WHEN '7' THEN e.Employee_Marry
          WHEN '8' THEN e.Employee_Education
          WHEN '9' THEN e.Employee_IDCardNo
          WHEN '10' THEN e.Department_Name
          WHEN '11' THEN e.WorkType_Name
          WHEN '12' THEN e.Duty_Name
          WHEN '13' THEN e.JobTitle_Name
          WHEN '14' THEN CAST(e.Employee_EOD AS TEXT)
          WHEN '15' THEN e.Employee_Agreement
      END {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                         '%', '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY e.Employee_ID
