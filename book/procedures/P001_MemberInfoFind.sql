-- One member card for its edit window and its printed card, with the name and lower points
-- bound of its grade and its points rate. :1 the record id.
SELECT c.*, g.MemberGrade_Name, g.MemberGrade_Floor, s.Score_Change
FROM T001_MemberInfo c
LEFT JOIN T001_MemberGrade g ON g.MemberGrade_ID = c.MemberGrade_ID
LEFT JOIN T001_MemberScore s ON s.MemberScore_ID = c.MemberScore_ID
WHERE c.MemberInfo_ID = :1
