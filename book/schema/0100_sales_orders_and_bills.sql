-- Sales orders (销售订单) and sales bills (销售开单): a header per document and its lines, joined
-- by the document number. Numbers are stored trimmed and are unique within their header table
-- whatever their case; ids are the client's (the largest plus one, taken inside the save's
-- transaction) and primary keys. An audit flag of 1 keeps a document from being changed or
-- deleted.

-- SalesOrderA_Note: the invoice type as typed; SalesOrderA_PayType: the pay type by its name.
CREATE TABLE T003_SalesOrderA (
    SalesOrderA_ID INTEGER NOT NULL PRIMARY KEY,
    SalesOrderA_No {ci_text} NOT NULL UNIQUE,
    SalesOrderA_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    Client_NO {ci_text} NOT NULL DEFAULT '',
    SalesOrderA_Date {date},
    SalesOrderA_Note TEXT,
    SalesOrderA_PayType TEXT,
    SalesOrderA_Addr TEXT,
    SalesOrderA_Delivery {date},
    SalesOrderA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesOrderA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesOrderA_Check SMALLINT NOT NULL DEFAULT 0,
    SalesOrderA_Remark TEXT,
    SalesOrderA_Executive TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
-- The lists read a date range in date and number order.
CREATE INDEX T003_SalesOrderA_Date ON T003_SalesOrderA (SalesOrderA_Date, SalesOrderA_No);
CREATE INDEX T003_SalesOrderA_Client ON T003_SalesOrderA (Client_NO, SalesOrderA_Date);

CREATE TABLE T003_SalesOrderB (
    SalesOrderB_ID INTEGER NOT NULL PRIMARY KEY,
    SalesOrderB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    SalesOrderB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesOrderB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    SalesOrderB_dPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesOrderB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesOrderB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesOrderB_Remark TEXT
);
CREATE INDEX T003_SalesOrderB_No ON T003_SalesOrderB (SalesOrderB_No);
CREATE INDEX T003_SalesOrderB_Goods ON T003_SalesOrderB (Goods_No);

-- SalesBillA_Prompt: the payment term in days, 0 when none was given.
CREATE TABLE T003_SalesBillA (
    SalesBillA_ID INTEGER NOT NULL PRIMARY KEY,
    SalesBillA_Date {date},
    SalesBillA_No {ci_text} NOT NULL UNIQUE,
    Client_NO {ci_text} NOT NULL DEFAULT '',
    Store_ID INTEGER NOT NULL DEFAULT 0,
    SalesBillA_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    SalesBillA_Note TEXT,
    SalesBillA_NoteNo TEXT,
    SalesBillA_Prompt INTEGER NOT NULL DEFAULT 0,
    SalesBillA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesBillA_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesBillA_CHECK SMALLINT NOT NULL DEFAULT 0,
    SalesBillA_Executive TEXT,
    SalesBillA_Remark TEXT,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T003_SalesBillA_Date ON T003_SalesBillA (SalesBillA_Date, SalesBillA_No);
CREATE INDEX T003_SalesBillA_Client ON T003_SalesBillA (Client_NO, SalesBillA_Date);

-- SalesOrderB_ID: the sales-order line a line was copied from, 0 for a line typed in;
-- SalesBillB_NOB: that order's number.
CREATE TABLE T003_SalesBillB (
    SalesOrderB_ID INTEGER NOT NULL DEFAULT 0,
    SalesBillB_ID INTEGER NOT NULL PRIMARY KEY,
    SalesBillB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    SalesBillB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesBillB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesBillB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    SalesBillB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesBillB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesBillB_NOB TEXT,
    SalesBillB_Remark TEXT
);
CREATE INDEX T003_SalesBillB_No ON T003_SalesBillB (SalesBillB_No);
CREATE INDEX T003_SalesBillB_Goods ON T003_SalesBillB (Goods_No);
-- What each order line has had billed, and the orders' guard, read from here.
CREATE INDEX T003_SalesBillB_Order ON T003_SalesBillB (SalesOrderB_ID, SalesBillB_Qty);

-- The lines of the later documents that name a bill: a sales return's line names the bill line
-- it takes back (SalesBillB_ID, 0 for a line typed in) and its source document's number
-- (SalesReturnB_NOB); a receipt's line the number of the document it settles (SalesBillB_No, a
-- bill's or a return's). The bills' guards read them; the headers of the returns and receipts
-- come with their documents.
CREATE TABLE T003_SalesReturnB (
    SalesBillB_ID INTEGER NOT NULL DEFAULT 0,
    SalesReturnB_ID INTEGER NOT NULL PRIMARY KEY,
    SalesReturnB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    SalesReturnB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReturnB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReturnB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    SalesReturnB_Price DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReturnB_NOB {ci_text},
    SalesReturnB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReturnB_Remark TEXT
);
CREATE INDEX T003_SalesReturnB_No ON T003_SalesReturnB (SalesReturnB_No);
CREATE INDEX T003_SalesReturnB_Goods ON T003_SalesReturnB (Goods_No);
CREATE INDEX T003_SalesReturnB_Source ON T003_SalesReturnB (SalesBillB_ID, SalesReturnB_Qty);
CREATE INDEX T003_SalesReturnB_Nob ON T003_SalesReturnB (SalesReturnB_NOB);

CREATE TABLE T003_SalesReceiveB (
    SalesReceiveB_ID INTEGER NOT NULL PRIMARY KEY,
    SalesReceiveB_No {ci_text} NOT NULL,
    SalesBillB_No {ci_text} NOT NULL DEFAULT '',
    SalesReceiveB_Total DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReceiveB_Receipt DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReceiveB_Unreceived DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReceiveB_Gether DOUBLE PRECISION NOT NULL DEFAULT 0,
    SalesReceiveB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    SalesReceiveB_Actual DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE INDEX T003_SalesReceiveB_No ON T003_SalesReceiveB (SalesReceiveB_No);
CREATE INDEX T003_SalesReceiveB_Settled ON T003_SalesReceiveB (SalesBillB_No,
                                                               SalesReceiveB_Gether);

-- One row per sales-order line with what the bills have billed against it so far (every bill,
-- audited or not) and what is still open, for the order-line picker.
CREATE VIEW V020_SalesOrder_List AS
SELECT a.SalesOrderA_No, a.SalesOrderA_Discount, a.SalesOrderA_Date, a.SalesOrderA_Delivery,
       a.SalesOrderA_SumQty, a.SalesOrderA_Total, a.Client_NO AS Client_No,
       b.SalesOrderB_ID, b.SalesOrderB_Qty, b.SalesOrderB_Discount,
       b.SalesOrderB_dPrice AS SalesOrderB_DPrice, b.SalesOrderB_Price, b.SalesOrderB_No,
       b.SalesOrderB_Remark,
       g.Goods_BarCode AS Goods_Barcode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.Billed AS SalesBillB_Qty,
       b.SalesOrderB_Qty - b.Billed AS SalesBillB_UnR_Qty
FROM T003_SalesOrderA a
JOIN (SELECT l.*,
             (SELECT COALESCE(SUM(n.SalesBillB_Qty), 0) FROM T003_SalesBillB n
              WHERE n.SalesOrderB_ID = l.SalesOrderB_ID) AS Billed
      FROM T003_SalesOrderB l) b ON b.SalesOrderB_No = a.SalesOrderA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;
