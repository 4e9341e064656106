-- One row of T001_NativePlace for its edit window. :1 the record id.
SELECT *
FROM T001_NativePlace
WHERE NativePlace_ID = :1
