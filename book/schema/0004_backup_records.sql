-- One row per successful backup of this book.
CREATE TABLE TFile_Bak (
    Bak_ID INTEGER NOT NULL PRIMARY KEY,
    Bak_DBName TEXT,
    Bak_DBpath TEXT,
    Bak_time {datetime},
    Bak_user TEXT
);
CREATE INDEX IX_TFile_Bak_Time ON TFile_Bak (Bak_time);
