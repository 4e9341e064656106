-- The member cards for their list window, in id order, with the name and lower points bound
-- of each card's grade and its points rate.
-- :1 search-field index as text ("-1" none, "0" card number, "1" name, "2" sex), :2 search
-- text, trimmed. With a field chosen and a text given: the cards whose field holds the text,
-- without case; with none chosen, every card.
SELECT c.MemberInfo_ID, c.MemberInfo_NO, c.MemberInfo_Name, c.ChangeType,
       g.MemberGrade_Name, g.MemberGrade_Floor, s.Score_Change, c.MemberInfo_Mode,
       c.MemberInfo_Sex, c.MemberInfo_Birthday, c.MemberInfo_Mobile, c.MemberInfo_Tel,
       c.MemberInfo_Email, c.Paper_Type, c.Paper_NO, c.MemberInfo_Addr, c.MemberInfo_Date,
       c.MemberInfo_Remark, c.MemberGrade_ID, c.MemberScore_ID
FROM T001_MemberInfo c
LEFT JOIN T001_MemberGrade g ON g.MemberGrade_ID = c.MemberGrade_ID
LEFT JOIN T001_MemberScore s ON s.MemberScore_ID = c.MemberScore_ID
WHERE CAST(:2 AS TEXT) = '' OR CAST(:1 AS TEXT) NOT IN ('0', '1', '2')
   OR CASE CAST(:1 AS TEXT)
          WHEN '0' THEN CAST(c.MemberInfo_NO AS TEXT)
          WHEN '1' THEN c.MemberInfo_Name
          WHEN '2' THEN c.MemberInfo_Sex
      END {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                         '%', '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY c.MemberInfo_ID
