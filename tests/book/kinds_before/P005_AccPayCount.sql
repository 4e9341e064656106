-- What the firm owes each supplier, one row per supplier in id order, suppliers without movements
-- included: brought forward before the start date (T_Count), added within the range
-- (T_RPays), settled within it (T_MPays) and left at its end (T_TPay), all from the one
-- definition of the suppliers' movements (V005_AccountPayable).
-- :1 start date, :2 end date, :3 search field ("0" the supplier's name, which holds the text
-- without case; "NO" the supplier's number, whole and without case, as the supplier window's
-- finance page names it; anything else: every supplier), :4 search text, trimmed.
SELECT T_Supplier_No, T_Supplier_Name, T_Count, T_RPays, T_MPays,
       T_Count + T_RPays - T_MPays AS T_TPay
FROM (SELECT s.Supplier_ID,
             s.Supplier_NO AS T_Supplier_No,
             s.Supplier_Name AS T_Supplier_Name,
             COALESCE(SUM(CASE WHEN m.T_DATE < CAST(:1 AS {date})
                               THEN m.T_RPay - m.T_MPay - m.T_PPay END), 0) AS T_Count,
             COALESCE(SUM(CASE WHEN m.T_DATE >= CAST(:1 AS {date})
                                AND m.T_DATE <= CAST(:2 AS {date})
                               THEN m.T_RPay END), 0) AS T_RPays,
             COALESCE(SUM(CASE WHEN m.T_DATE >= CAST(:1 AS {date})
                                AND m.T_DATE <= CAST(:2 AS {date})
                               THEN m.T_MPay + m.T_PPay END), 0) AS T_MPays
      FROM T001_Supplier s
      LEFT JOIN V005_AccountPayable m ON m.T_Supplier_No = s.Supplier_NO
      WHERE CASE CAST(:3 AS TEXT)
                WHEN 'NO' THEN s.Supplier_NO = :4
                WHEN '0' THEN s.Supplier_Name {like} '%' ||
                              REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'),
                                              '%', '!%'), '_', '!_') || '%' ESCAPE '!'
                ELSE 1 = 1
            END
      GROUP BY s.Supplier_ID, s.Supplier_NO, s.Supplier_Name) sums
ORDER BY Supplier_ID
