-- Quotations (报价单): an offer of goods at prices to one client, a header and its lines joined
-- by the number. The header keeps the client's name beside its number and the send type by
-- its name; its save stamp is a date. A quotation refers to no other document, moves no stock
-- and writes no price memory.
CREATE TABLE T003_QuotationA (
    QuotationA_ID INTEGER NOT NULL PRIMARY KEY,
    QuotationA_Date {date},
    QuotationA_No {ci_text} NOT NULL UNIQUE,
    QuotationA_Rate TEXT,
    QuotationA_Receiver TEXT,
    QuotationA_SendTime TEXT,
    QuotationA_Daily TEXT,
    QuotationA_SendType TEXT,
    Client_NO {ci_text} NOT NULL DEFAULT '',
    Client_Name TEXT,
    QuotationA_CHECK SMALLINT NOT NULL DEFAULT 0,
    QuotationA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuotationA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuotationA_Executive TEXT,
    QuotationA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {date}
);
CREATE INDEX T003_QuotationA_Date ON T003_QuotationA (QuotationA_Date, QuotationA_No);
CREATE INDEX T003_QuotationA_Client ON T003_QuotationA (Client_NO, QuotationA_Date);

CREATE TABLE T003_QuotationB (
    QuotationB_ID INTEGER NOT NULL PRIMARY KEY,
    QuotationB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    QuotationB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuotationB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    QuotationB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuotationB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuotationB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    QuotationB_Remark TEXT
);
CREATE INDEX T003_QuotationB_No ON T003_QuotationB (QuotationB_No);
