-- The receiving notes dated within a range for their list window, in date and number order,
-- with the supplier's and the store's names and the audit text ReceivingNoteA_CHECK ("已审"
-- for an audited note, "未审" for another).
-- :1 start date, :2 end date, :3 search-field index as text ("0" the note's number, "1" the
-- supplier's name; anything else: no narrowing), :4 search text, trimmed: the field holds it,
-- Latin letters compared without case, wildcards as plain text.
SELECT a.ReceivingNoteA_ID, a.ReceivingNoteA_No, a.ReceivingNoteA_Date, a.Supplier_NO,
       COALESCE(s.Supplier_Name, '') AS Supplier_Name, a.Store_ID,
       COALESCE(st.Store_Name, '') AS Store_Name, a.ReceivingNoteA_Note,
       a.ReceivingNoteA_NoteNo, a.ReceivingNoteA_PayDay, a.ReceivingNoteA_Discount,
       a.ReceivingNoteA_SumQty, a.ReceivingNoteA_Amount, a.ReceivingNoteA_Executive,
       a.ReceivingNoteA_Remark,
       CASE WHEN a.ReceivingNoteA_CHECK = 1 THEN '已审' ELSE '未审' END AS ReceivingNoteA_CHECK,
       a.Upd_User, a.Upd_Date
FROM T002_ReceivingNoteA a
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
LEFT JOIN T001_Store st ON st.Store_ID = a.Store_ID
WHERE a.ReceivingNoteA_Date >= CAST(:1 AS {date}) AND a.ReceivingNoteA_Date <= CAST(:2 AS {date})
  AND (CAST(:3 AS TEXT) NOT IN ('0', '1') OR CAST(:4 AS TEXT) = ''
       OR CASE CAST(:3 AS TEXT) WHEN '0' THEN a.ReceivingNoteA_No
                                ELSE COALESCE(s.Supplier_Name, '') END
          {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'), '%', '!%'),
                                '_', '!_') || '%' ESCAPE '!')
ORDER BY a.ReceivingNoteA_Date, a.ReceivingNoteA_No
