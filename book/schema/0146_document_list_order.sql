-- The list windows read their documents in date and number order, a screen at a time: with an
-- index in that order the first screen of a date range comes from its first rows, whatever the
-- number of documents, instead of after a sort of the whole range.
CREATE INDEX T004_StoreEntryA_Date ON T004_StoreEntryA (StoreEntryA_Date, StoreEntryA_No);
CREATE INDEX T004_StoreReceiptA_Date ON T004_StoreReceiptA (StoreReceiptA_Date, StoreReceiptA_No);
CREATE INDEX T004_StoreCreditA_Date ON T004_StoreCreditA (StoreCreditA_Date, StoreCreditA_No);
CREATE INDEX T004_StoreOEntryA_Date ON T004_StoreOEntryA (StoreOEntryA_Date, StoreOEntryA_No);
CREATE INDEX T004_StoreEOutA_Date ON T004_StoreEOutA (StoreEOutA_Date, StoreEOutA_No);
CREATE INDEX T004_StoreTransferA_Date ON T004_StoreTransferA (StoreTransferA_Date,
                                                              StoreTransferA_No);
CREATE INDEX T004_StoreCountA_Date ON T004_StoreCountA (StoreCountA_Date, StoreCountA_No);
CREATE INDEX T003_SalesPriorA_Date ON T003_SalesPriorA (SalesPriorA_Date, SalesPriorA_No);
CREATE INDEX T002_PriorPayA_Date ON T002_PriorPayA (PriorPayA_Date, PriorPayA_No);
