-- Which book this is: given when the book is made (created or imported) and carried by its
-- backups, so that a restore takes only a backup of the same book. One row.
CREATE TABLE TBook_Identity (
    Book_Key TEXT NOT NULL PRIMARY KEY
);
