-- What the firm owed a supplier before a range: its payable balance carried into the range,
-- from the one definition of the suppliers' movements (V005_AccountPayable). One row, 0 for a
-- supplier without movements before the start.
-- :1 start date (its day; a time of day is not read), :2 end date and :3 not read, :4 the
-- supplier's number.
SELECT COALESCE(SUM(m.T_RPay - m.T_MPay - m.T_PPay), 0) AS T_Count
FROM V005_AccountPayable m
WHERE m.T_Supplier_No = :4
  AND m.T_DATE < CAST(SUBSTR(CAST(:1 AS TEXT), 1, 10) AS {date})
