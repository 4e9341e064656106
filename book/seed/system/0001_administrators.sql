-- The book administrator the system database ships with. The password is written as typed;
-- the template build keeps only its hash.
INSERT INTO T0001 (T1, T2) VALUES ('admin', 'admin');
