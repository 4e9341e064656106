-- The clients for their list window, in id order, with the name of each one's area.
-- :1 search-field index as text ("-1" none; "0" number, "1" name, "2" area, "3" bank,
-- "4" bank account, "5" contact, "6" mobile, "7" first telephone, "8" second telephone,
-- "9" fax), :2 search text, trimmed. With a field chosen and a text given: the clients whose
-- field holds the text, without case, on either engine; with none chosen, every client.
SELECT c.Client_ID, c.Client_NO, c.Client_Name, ar.Area_Name, c.Client_FullName,
       c.Client_Bank, c.Client_Account, c.Client_TaxNo, c.Client_Corporate,
       c.Client_Contact, c.Client_Mobile, c.Client_Tel1, c.Client_Tel2, c.Client_Fax,
       c.Client_Postcode, c.Client_Url, c.Client_Mail, c.Client_Addr, c.Client_Remark
FROM T001_Client c
LEFT JOIN T001_Area ar ON ar.Area_ID = c.Area_ID
WHERE CAST(:2 AS TEXT) = ''
   OR CAST(:1 AS TEXT) NOT IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9')
   OR CASE CAST(:1 AS TEXT)
          WHEN '0' THEN CAST(c.Client_NO AS TEXT)
          WHEN '1' THEN c.Client_Name
          WHEN '2' THEN ar.Area_Name
          WHEN '3' THEN c.Client_Bank
          WHEN '4' THEN c.Client_Account
          WHEN '5' THEN c.Client_Contact
          WHEN '6' THEN c.Client_Mobile
          WHEN '7' THEN c.Client_Tel1
          WHEN '8' THEN c.Client_Tel2
          WHEN '9' THEN c.Client_Fax
      END {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                         '%', '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY c.Client_ID
