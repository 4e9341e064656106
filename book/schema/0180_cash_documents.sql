-- The cash-and-bank documents: the transfer between two accounts, the other expense and the
-- other receipt. Each is one row of its own table, without lines; the number is unique within
-- its table. No balance is kept: the money movements view derives them (book/kinds). The
-- bill number is kept as typed in all three.

CREATE TABLE T006_AccountTurn (
    AccountTurn_ID INTEGER NOT NULL PRIMARY KEY,
    AccountTurn_No {ci_text} NOT NULL UNIQUE,
    AccountTurn_Date {date},
    Account_Out INTEGER NOT NULL DEFAULT 0,
    Account_IN INTEGER NOT NULL DEFAULT 0,
    AccountTurn_Operator TEXT,
    AccountTurn_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    AccountTurn_NoteNO TEXT,
    AccountTurn_Remark TEXT,
    AccountTurn_CHECK SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T006_AccountTurn_Date ON T006_AccountTurn (AccountTurn_Date);

CREATE TABLE T006_OtherExpense (
    OtherExpense_ID INTEGER NOT NULL PRIMARY KEY,
    OtherExpense_No {ci_text} NOT NULL UNIQUE,
    OtherExpense_Date {date},
    Account_ID INTEGER NOT NULL DEFAULT 0,
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    IncomeType_ID INTEGER NOT NULL DEFAULT 0,
    OtherExpense_Operator TEXT,
    OtherExpense_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    OtherExpense_NoteNO TEXT,
    OtherExpense_Remark TEXT,
    OtherExpense_Check SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T006_OtherExpense_Date ON T006_OtherExpense (OtherExpense_Date);

CREATE TABLE T006_OtherReceipt (
    OtherReceipt_ID INTEGER NOT NULL PRIMARY KEY,
    OtherReceipt_No {ci_text} NOT NULL UNIQUE,
    OtherReceipt_Date {date},
    Account_ID INTEGER NOT NULL DEFAULT 0,
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    IncomeType_ID INTEGER NOT NULL DEFAULT 0,
    OtherReceipt_Operator TEXT,
    OtherReceipt_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    OtherReceipt_NoteNO TEXT,
    OtherReceipt_Remark TEXT,
    OtherReceipt_Check SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T006_OtherReceipt_Date ON T006_OtherReceipt (OtherReceipt_Date);
