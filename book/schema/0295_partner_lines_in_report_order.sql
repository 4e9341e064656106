-- The reports of a partner's goods lines list them by the partner's name, then by day and
-- number: with the partners by name and each partner's documents by day and number in
-- indexes, the embedded engine reads a first screen a partner at a time, sorting one
-- partner's lines of a day rather than every line of the range. The partner-and-day indexes
-- become these, the number added.
CREATE INDEX T001_Supplier_Name ON T001_Supplier (Supplier_Name, Supplier_NO);
CREATE INDEX T001_Client_Name ON T001_Client (Client_Name, Client_NO);
DROP INDEX T002_ReceivingNoteA_Supplier;
CREATE INDEX T002_ReceivingNoteA_Supplier
    ON T002_ReceivingNoteA (Supplier_NO, ReceivingNoteA_Date, ReceivingNoteA_No);
DROP INDEX T002_PurchaseReturnA_Supplier;
CREATE INDEX T002_PurchaseReturnA_Supplier
    ON T002_PurchaseReturnA (Supplier_NO, PurchaseReturnA_Date, PurchaseReturnA_No);
DROP INDEX T002_CashOrderA_Supplier;
CREATE INDEX T002_CashOrderA_Supplier
    ON T002_CashOrderA (Supplier_NO, CashOrderA_Date, CashOrderA_No);
DROP INDEX T003_SalesBillA_Client;
CREATE INDEX T003_SalesBillA_Client ON T003_SalesBillA (Client_NO, SalesBillA_Date, SalesBillA_No);
DROP INDEX T003_SalesCashA_Client;
CREATE INDEX T003_SalesCashA_Client ON T003_SalesCashA (Client_NO, SalesCashA_Date, SalesCashA_No);
DROP INDEX T003_SalesReturnA_Client;
CREATE INDEX T003_SalesReturnA_Client
    ON T003_SalesReturnA (Client_NO, SalesReturnA_Date, SalesReturnA_No);
