-- The quotations of a client dated within a range, in date and number order. No quotation
-- is kept yet: until the quotation table comes, the rows have the columns their readers take
-- and none is found.
-- :1 start date, :2 end date, :3 how the client is named ("NO" by its number, as the client
-- window's quotation page names it; "1" by its name), :4 the number or the name, trimmed,
-- matched whole and without case.
SELECT CAST(NULL AS TEXT) AS QuotationA_NO,
       c.Client_Name,
       CAST(NULL AS TEXT) AS QuotationA_Receiver,
       CAST(NULL AS TEXT) AS QuotationA_SendType,
       CAST(NULL AS TEXT) AS QuotationA_Rate,
       CAST(NULL AS TEXT) AS Upd_User,
       CAST(NULL AS {date}) AS UPD_Date,
       CAST(NULL AS TEXT) AS QuotationA_Daily,
       CAST(NULL AS TEXT) AS QuotationA_Remark
FROM T001_Client c
WHERE 1 = 0
  AND CAST(:1 AS {date}) <= CAST(:2 AS {date})
  AND CASE CAST(:3 AS TEXT)
          WHEN 'NO' THEN c.Client_NO = :4
          WHEN '1' THEN c.Client_Name {like} REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'),
                                                             '%', '!%'), '_', '!_') ESCAPE '!'
          ELSE 1 = 0
      END
