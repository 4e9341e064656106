-- One points rate for its edit window. :1 the record id.
SELECT *
FROM T001_MemberScore
WHERE MemberScore_ID = :1
