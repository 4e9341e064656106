-- One row of T001_IncomeType for its edit window. :1 the record id.
SELECT *
FROM T001_IncomeType
WHERE IncomeType_ID = :1
