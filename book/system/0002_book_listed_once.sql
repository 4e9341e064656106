-- A book is listed once: rows that two administrators adding one code at once left twice go
-- (the first stays), and the list keeps every database name once from now on.
DELETE FROM T0009 WHERE id NOT IN (SELECT MIN(id) FROM T0009 GROUP BY T1);
DROP INDEX IX_T0009_T1;
CREATE UNIQUE INDEX UX_T0009_T1 ON T0009 (T1);
