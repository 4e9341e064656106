-- The quotations of a client dated within a range, in date and number order.
-- :1 start date, :2 end date, :3 how the client is named ("NO" by its number, as the client
-- window's quotation page names it; "1" by the name the quotation keeps), :4 the number or the
-- name, trimmed, matched whole and without case.
SELECT a.QuotationA_No AS QuotationA_NO,
       a.Client_Name,
       a.QuotationA_Receiver,
       a.QuotationA_SendType,
       a.QuotationA_Rate,
       a.Upd_User,
       a.Upd_Date AS UPD_Date,
       a.QuotationA_Daily,
       a.QuotationA_Remark
FROM T003_QuotationA a
WHERE a.QuotationA_Date >= CAST(:1 AS {date}) AND a.QuotationA_Date <= CAST(:2 AS {date})
  AND CASE CAST(:3 AS TEXT)
          WHEN 'NO' THEN a.Client_NO = :4
          WHEN '1' THEN a.Client_Name {like} REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'),
                                                             '%', '!%'), '_', '!_') ESCAPE '!'
          ELSE 1 = 0
      END
ORDER BY a.QuotationA_Date, a.QuotationA_No
