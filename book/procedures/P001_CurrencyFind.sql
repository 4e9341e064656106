-- One row of T001_Currency for its edit window. :1 the record id.
SELECT *
FROM T001_Currency
WHERE Currency_ID = :1
