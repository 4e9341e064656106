-- The alert window lists the receiving notes and sales bills past their days for payment in
-- due-date order, a screen at a time: read in that order from an index on the due date, the
-- first screen needs no date worked out and no sort of every document of the book.
CREATE INDEX T002_ReceivingNoteA_Due ON T002_ReceivingNoteA (
    {add_days ReceivingNoteA_Date, ReceivingNoteA_PayDay}, ReceivingNoteA_No);
CREATE INDEX T003_SalesBillA_Due ON T003_SalesBillA (
    {add_days SalesBillA_Date, SalesBillA_Prompt}, SalesBillA_No);
