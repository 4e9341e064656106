-- One member grade for its edit window. :1 the record id.
SELECT *
FROM T001_MemberGrade
WHERE MemberGrade_ID = :1
