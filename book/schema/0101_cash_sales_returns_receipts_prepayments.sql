-- Cash sales (现金销售), sales returns (销售退货), receipts (销售收款单) and sales prepayments
-- (销售预收单). Numbers are stored trimmed and unique within their header table whatever their
-- case; ids are the client's (the largest plus one, taken inside the save's transaction) and
-- primary keys. The line tables of the returns and receipts came with the bills they name.

CREATE TABLE T003_SalesCashA (
    SalesCashA_ID INTEGER NOT NULL PRIMARY KEY,
    SalesCashA_Date {date},
    SalesCashA_No {ci_text} NOT NULL UNIQUE,
    SalesCashA_NoteNo TEXT,
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Client_NO {ci_text} NOT NULL DEFAULT '',
    SalesCashA_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    Account_ID INTEGER NOT NULL DEFAULT 0,
    SalesCashA_CHECK SMALLINT NOT NULL DEFAULT 0,
    SalesCashA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesCashA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesCashA_Executive TEXT,
    SalesCashA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T003_SalesCashA_Date ON T003_SalesCashA (SalesCashA_Date, SalesCashA_No);
CREATE INDEX T003_SalesCashA_Client ON T003_SalesCashA (Client_NO, SalesCashA_Date);

CREATE TABLE T003_SalesCashB (
    SalesCashB_ID INTEGER NOT NULL PRIMARY KEY,
    SalesCashB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    SalesCashB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesCashB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesCashB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    SalesCashB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesCashB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesCashB_Remark TEXT
);
CREATE INDEX T003_SalesCashB_No ON T003_SalesCashB (SalesCashB_No);
CREATE INDEX T003_SalesCashB_Goods ON T003_SalesCashB (Goods_No);

-- SalesReturnA_Type: the refund type, 冲抵往来 (set off against what the client owes) or
-- 退还现款 (paid back in cash). SalesReturnA_Off: 1 while a receipt settles the return; a new
-- return is not settled.
CREATE TABLE T003_SalesReturnA (
    SalesReturnA_ID INTEGER NOT NULL PRIMARY KEY,
    SalesReturnA_Date {date},
    SalesReturnA_No {ci_text} NOT NULL UNIQUE,
    Client_NO {ci_text} NOT NULL DEFAULT '',
    Store_ID INTEGER NOT NULL DEFAULT 0,
    Account_ID INTEGER NOT NULL DEFAULT 0,
    SalesReturnA_Note TEXT,
    SalesReturnA_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    SalesReturnA_Type TEXT NOT NULL DEFAULT '',
    SalesReturnA_CHECK SMALLINT NOT NULL DEFAULT 0,
    SalesReturnA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReturnA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReturnA_Executive TEXT,
    SalesReturnA_Remark TEXT,
    SalesReturnA_Off SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T003_SalesReturnA_Date ON T003_SalesReturnA (SalesReturnA_Date, SalesReturnA_No);
CREATE INDEX T003_SalesReturnA_Client ON T003_SalesReturnA (Client_NO, SalesReturnA_Date);

-- SalesReceiveA_Gether: the sum of the amounts settled; SalesReceiveA_Actual: of the amounts
-- actually received.
CREATE TABLE T003_SalesReceiveA (
    SalesReceiveA_ID INTEGER NOT NULL PRIMARY KEY,
    SalesReceiveA_Date {date},
    SalesReceiveA_No {ci_text} NOT NULL UNIQUE,
    SalesReceiveA_NoteNo TEXT,
    Client_NO {ci_text} NOT NULL DEFAULT '',
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    Account_ID INTEGER NOT NULL DEFAULT 0,
    SalesReceiveA_CHECK SMALLINT NOT NULL DEFAULT 0,
    SalesReceiveA_Gether DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReceiveA_Actual DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReceiveA_Remark TEXT,
    SalesReceiveA_Executive TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T003_SalesReceiveA_Date ON T003_SalesReceiveA (SalesReceiveA_Date,
                                                            SalesReceiveA_No);
CREATE INDEX T003_SalesReceiveA_Client ON T003_SalesReceiveA (Client_NO, SalesReceiveA_Date);

-- Upd_User: the operator's account (the other sales documents keep the name).
CREATE TABLE T003_SalesPriorA (
    SalesPriorA_ID INTEGER NOT NULL PRIMARY KEY,
    SalesPriorA_Date {date},
    SalesPriorA_No {ci_text} NOT NULL UNIQUE,
    Client_NO {ci_text} NOT NULL DEFAULT '',
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    Account_ID INTEGER NOT NULL DEFAULT 0,
    SalesPriorA_Receipt DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesPriorA_Note TEXT,
    SalesPriorA_Check SMALLINT NOT NULL DEFAULT 0,
    SalesPriorA_Remark TEXT,
    SalesPriorA_Executive TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T003_SalesPriorA_Client ON T003_SalesPriorA (Client_NO, SalesPriorA_Date);

-- One row per sales-bill line with what the returns have taken back of it so far (every
-- return, audited or not) and what is still returnable, for the bill-line picker.
CREATE VIEW V020_SalesBill_List AS
SELECT a.SalesBillA_No, a.SalesBillA_Discount, a.SalesBillA_Date, a.SalesBillA_SumQty,
       a.SalesBillA_Total, a.SalesBillA_Remark, a.Client_NO AS Client_No,
       b.SalesBillB_ID, b.SalesBillB_Qty, b.SalesBillB_Discount, b.SalesBillB_DPrice,
       b.SalesBillB_Price, b.SalesBillB_No, b.SalesBillB_Remark,
       g.Goods_BarCode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.Returned AS SalesReturnB_Qty,
       b.SalesBillB_Qty - b.Returned AS SalesReturnB_UnR_Qty
FROM T003_SalesBillA a
JOIN (SELECT l.*,
             (SELECT COALESCE(SUM(r.SalesReturnB_Qty), 0) FROM T003_SalesReturnB r
              WHERE r.SalesBillB_ID = l.SalesBillB_ID) AS Returned
      FROM T003_SalesBillB l) b ON b.SalesBillB_No = a.SalesBillA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;

