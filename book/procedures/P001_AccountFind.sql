-- One row of T001_Account for its edit window. :1 the record id.
SELECT *
FROM T001_Account
WHERE Account_ID = :1
