-- The system database: the account books and their administrators.
CREATE TABLE T0009 (
    id {auto_id},
    T1 {ci_text} NOT NULL,
    T2 TEXT,
    t3 TEXT,
    t4 TEXT
);
CREATE INDEX IX_T0009_T1 ON T0009 (T1);

CREATE TABLE T0001 (
    T1 {ci_text} NOT NULL PRIMARY KEY,
    T2 TEXT
);
