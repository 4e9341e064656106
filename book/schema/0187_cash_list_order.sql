-- The cash documents' lists read them in date and number order, a screen at a time: an index in
-- that order gives the first screen from the first rows instead of after a sort of the whole
-- date range (over a million documents, a second). It serves whatever the date index served.
DROP INDEX T006_AccountTurn_Date;
DROP INDEX T006_OtherExpense_Date;
DROP INDEX T006_OtherReceipt_Date;
CREATE INDEX T006_AccountTurn_Date ON T006_AccountTurn (AccountTurn_Date, AccountTurn_No);
CREATE INDEX T006_OtherExpense_Date ON T006_OtherExpense (OtherExpense_Date, OtherExpense_No);
CREATE INDEX T006_OtherReceipt_Date ON T006_OtherReceipt (OtherReceipt_Date, OtherReceipt_No);
