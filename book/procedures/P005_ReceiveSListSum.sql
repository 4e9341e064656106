-- What a client owed the firm before a range: its receivable balance carried into the range,
-- from the one definition of the clients' movements (V005_ReceiveSList). One row, 0 for a
-- client without movements before the start.
-- :1 start date (its day; a time of day is not read), :2 end date and :3 not read, :4 the
-- client's number.
SELECT COALESCE(SUM(m.T_RPay - m.T_MPay - m.T_PPay), 0) AS T_Count
FROM V005_ReceiveSList m
WHERE m.T_Client_No = :4
  AND m.T_DATE < CAST(SUBSTR(CAST(:1 AS TEXT), 1, 10) AS {date})
