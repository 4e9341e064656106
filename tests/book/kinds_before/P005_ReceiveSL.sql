-- What each client owes the firm, one row per client in id order, clients without movements
-- included: brought forward before the start date (T_Count), added within the range
-- (T_RPays), settled within it (T_MPays) and left at its end (T_TPay), all from the one
-- definition of the clients' movements (V005_ReceiveSList).
-- :1 start date, :2 end date, :3 search field ("0" the client's name, which holds the text
-- without case; "NO" the client's number, whole and without case, as the client window's
-- finance page names it; anything else: every client), :4 search text, trimmed.
SELECT T_Client_No, T_Client_Name, T_Count, T_RPays, T_MPays,
       T_Count + T_RPays - T_MPays AS T_TPay
FROM (SELECT c.Client_ID,
             c.Client_NO AS T_Client_No,
             c.Client_Name AS T_Client_Name,
             COALESCE(SUM(CASE WHEN m.T_DATE < CAST(:1 AS {date})
                               THEN m.T_RPay - m.T_MPay - m.T_PPay END), 0) AS T_Count,
             COALESCE(SUM(CASE WHEN m.T_DATE >= CAST(:1 AS {date})
                                AND m.T_DATE <= CAST(:2 AS {date})
                               THEN m.T_RPay END), 0) AS T_RPays,
             COALESCE(SUM(CASE WHEN m.T_DATE >= CAST(:1 AS {date})
                                AND m.T_DATE <= CAST(:2 AS {date})
                               THEN m.T_MPay + m.T_PPay END), 0) AS T_MPays
      FROM T001_Client c
      LEFT JOIN V005_ReceiveSList m ON m.T_Client_No = c.Client_NO
      WHERE CASE CAST(:3 AS TEXT)
                WHEN 'NO' THEN c.Client_NO = :4
                WHEN '0' THEN c.Client_Name {like} '%' ||
                              REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'),
                                              '%', '!%'), '_', '!_') || '%' ESCAPE '!'
                ELSE 1 = 1
            END
      GROUP BY c.Client_ID, c.Client_NO, c.Client_Name) sums
ORDER BY Client_ID
