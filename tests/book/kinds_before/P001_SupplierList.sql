-- The suppliers for their list window, in id order, with the name of each one's area.
-- :1 search-field index as text ("-1" none; "0" number, "1" name, "2" area, "3" bank,
-- "4" bank account, "5" contact, "6" mobile, "7" first telephone, "8" second telephone,
-- "9" fax), :2 search text, trimmed. With a field chosen and a text given: the suppliers whose
-- field holds the text, without case, on either engine; with none chosen, every supplier.
SELECT s.Supplier_ID, s.Supplier_NO, s.Supplier_Name, ar.Area_Name, s.Supplier_FullName,
       s.Supplier_Bank, s.Supplier_Account, s.Supplier_TaxNo, s.Supplier_Corporate,
       s.Supplier_Contact, s.Supplier_Mobile, s.Supplier_Tel1, s.Supplier_Tel2, s.Supplier_Fax,
       s.Supplier_Postcode, s.Supplier_Url, s.Supplier_Mail, s.Supplier_Addr, s.Supplier_Remark
FROM T001_Supplier s
LEFT JOIN T001_Area ar ON ar.Area_ID = s.Area_ID
WHERE CAST(:2 AS TEXT) = ''
   OR CAST(:1 AS TEXT) NOT IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9')
   OR CASE CAST(:1 AS TEXT)
          WHEN '0' THEN CAST(s.Supplier_NO AS TEXT)
          WHEN '1' THEN s.Supplier_Name
          WHEN '2' THEN ar.Area_Name
          WHEN '3' THEN s.Supplier_Bank
          WHEN '4' THEN s.Supplier_Account
          WHEN '5' THEN s.Supplier_Contact
          WHEN '6' THEN s.Supplier_Mobile
          WHEN '7' THEN s.Supplier_Tel1
          WHEN '8' THEN s.Supplier_Tel2
          WHEN '9' THEN s.Supplier_Fax
      END {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:2 AS TEXT), '!', '!!'),
                                         '%', '!%'), '_', '!_') || '%' ESCAPE '!'
ORDER BY s.Supplier_ID
