-- The departments of the department window for a code: the department of the code and the
-- departments right below it, in code order; the empty code (the company) gives the top-level
-- departments.
-- :1 code, :2 search-field index as text ("-1" none, "0" the number, "1" the name), :3 search
-- text, trimmed. With a field chosen and a text given: every department below the code (at
-- any depth) whose number or name holds the text, whatever its case, on either engine.
SELECT Department_ID, Department_No, Department_Name, Department_Remark
FROM T001_Department
WHERE (CAST(:1 AS TEXT) = '' OR Department_ID {like} CAST(:1 AS TEXT) || '%')
  AND CASE
          WHEN CAST(:2 AS TEXT) = '0' AND CAST(:3 AS TEXT) <> ''
          THEN Department_No {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:3 AS TEXT), '!', '!!'),
                                                           '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          WHEN CAST(:2 AS TEXT) = '1' AND CAST(:3 AS TEXT) <> ''
          THEN Department_Name {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:3 AS TEXT), '!', '!!'),
                                                             '%', '!%'), '_', '!_') || '%' ESCAPE '!'
          ELSE LENGTH(Department_ID) <= LENGTH(CAST(:1 AS TEXT)) + 3
      END
ORDER BY Department_ID
