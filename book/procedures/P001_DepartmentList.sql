-- The departments of the department window: the department of the code and every department
-- below it, in code order; the empty code (the company) gives every department.
-- :1 code, :2 search-field index as text ("-1" none, "0" the number, "1" the name), :3 search
-- text, trimmed. With a field chosen and a text given: only the departments whose number or
-- name holds the text, whatever its case, on either engine.
SELECT Department_ID, Department_No, Department_Name, Department_Remark
FROM T001_Department
WHERE (CAST(:1 AS TEXT) = '' OR Department_ID {like} CAST(:1 AS TEXT) || '%')
  AND (CAST(:3 AS TEXT) = ''
       OR (CAST(:2 AS TEXT) = '0'
           AND Department_No {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:3 AS TEXT), '!', '!!'),
                                                           '%', '!%'), '_', '!_') || '%' ESCAPE '!')
       OR (CAST(:2 AS TEXT) = '1'
           AND Department_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:3 AS TEXT), '!', '!!'),
                                                             '%', '!%'), '_', '!_') || '%' ESCAPE '!')
       OR CAST(:2 AS TEXT) NOT IN ('0', '1'))
ORDER BY Department_ID
