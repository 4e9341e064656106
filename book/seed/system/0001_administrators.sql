-- The book administrator the system database ships with. A template carries the password in
-- the clear; it turns into a hash the first time it is changed.
INSERT INTO T0001 (T1, T2) VALUES ('admin', 'admin');
