-- Purchase returns (采购退货单), cash purchases (现金采购单), supplier payments (采购付款单) and
-- purchase prepayments (采购预付单). Numbers are stored trimmed and unique within their header
-- table whatever their case; ids are the client's (the largest plus one, taken inside the
-- save's transaction) and primary keys.

-- PurchaseReturnA_Type: the refund type, 冲抵往来 (set off against what the firm owes the
-- supplier) or 退还现款 (refunded in cash). PurchaseReturnA_Off: 1 once a supplier payment has
-- settled the return; a new return is not settled.
CREATE TABLE T002_PurchaseReturnA (
    PurchaseReturnA_ID INTEGER NOT NULL PRIMARY KEY,
    PurchaseReturnA_No {ci_text} NOT NULL UNIQUE,
    PurchaseReturnA_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    Supplier_NO {ci_text} NOT NULL DEFAULT '',
    PurchaseReturnA_Date {date},
    Store_ID INTEGER NOT NULL DEFAULT 0,
    PurchaseReturnA_Note TEXT,
    Account_ID INTEGER NOT NULL DEFAULT 0,
    PurchaseReturnA_Type TEXT NOT NULL DEFAULT '',
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    PurchaseReturnA_TicketNo TEXT,
    PurchaseReturnA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseReturnA_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseReturnA_CHECK SMALLINT NOT NULL DEFAULT 0,
    PurchaseReturnA_Remark TEXT,
    PurchaseReturnA_Executive TEXT,
    PurchaseReturnA_Off SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T002_PurchaseReturnA_Date ON T002_PurchaseReturnA (PurchaseReturnA_Date,
                                                                PurchaseReturnA_No);
CREATE INDEX T002_PurchaseReturnA_Supplier ON T002_PurchaseReturnA (Supplier_NO,
                                                                    PurchaseReturnA_Date);

-- ReceivingNoteB_ID: the receiving-note line a line was copied from, 0 for a line typed in;
-- PurchaseReturnB_nos: that note's number (or a cash purchase's, typed).
CREATE TABLE T002_PurchaseReturnB (
    ReceivingNoteB_ID INTEGER NOT NULL DEFAULT 0,
    PurchaseReturnB_ID INTEGER NOT NULL PRIMARY KEY,
    PurchaseReturnB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    PurchaseReturnB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseReturnB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    PurchaseReturnB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseReturnB_OPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseReturnB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseReturnB_nos {ci_text},
    PurchaseReturnB_Remark TEXT
);
CREATE INDEX T002_PurchaseReturnB_No ON T002_PurchaseReturnB (PurchaseReturnB_No);
CREATE INDEX T002_PurchaseReturnB_Goods ON T002_PurchaseReturnB (Goods_No);
-- What each receiving-note line has had returned, and the receiving notes' guard.
CREATE INDEX T002_PurchaseReturnB_Source ON T002_PurchaseReturnB (ReceivingNoteB_ID,
                                                                  PurchaseReturnB_Qty);
-- The cash purchases' guard.
CREATE INDEX T002_PurchaseReturnB_Nos ON T002_PurchaseReturnB (PurchaseReturnB_nos);

CREATE TABLE T002_CashOrderA (
    CashOrderA_ID INTEGER NOT NULL PRIMARY KEY,
    CashOrderA_Date {date},
    CashOrderA_No {ci_text} NOT NULL UNIQUE,
    Supplier_NO {ci_text} NOT NULL DEFAULT '',
    Store_ID INTEGER NOT NULL DEFAULT 0,
    CashOrderA_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    Account_ID INTEGER NOT NULL DEFAULT 0,
    CashOrderA_NoteNo TEXT,
    CashOrderA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    CashOrderA_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    CashOrderA_Executive TEXT,
    CashOrderA_Remark TEXT,
    CashOrderA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T002_CashOrderA_Date ON T002_CashOrderA (CashOrderA_Date, CashOrderA_No);
CREATE INDEX T002_CashOrderA_Supplier ON T002_CashOrderA (Supplier_NO, CashOrderA_Date);

CREATE TABLE T002_CashOrderB (
    PurchaseOrderB_ID INTEGER NOT NULL DEFAULT 0,
    CashOrderB_ID INTEGER NOT NULL PRIMARY KEY,
    CashOrderB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    CashOrderB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    CashOrderB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    CashOrderB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    CashOrderB_OPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    CashOrderB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    CashOrderB_Remark TEXT
);
CREATE INDEX T002_CashOrderB_No ON T002_CashOrderB (CashOrderB_No);
CREATE INDEX T002_CashOrderB_Goods ON T002_CashOrderB (Goods_No);

-- PaymentA_APay: the sum of the amounts settled; PaymentA_DPay: of the actual payments.
CREATE TABLE T002_PaymentA (
    PaymentA_ID INTEGER NOT NULL PRIMARY KEY,
    PaymentA_Date {date},
    PaymentA_No {ci_text} NOT NULL UNIQUE,
    Supplier_NO {ci_text} NOT NULL DEFAULT '',
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    Account_ID INTEGER NOT NULL DEFAULT 0,
    PaymentA_Note TEXT,
    PaymentA_NoteNo TEXT,
    PaymentA_APay DOUBLE PRECISION NOT NULL DEFAULT 0,
    PaymentA_DPay DOUBLE PRECISION NOT NULL DEFAULT 0,
    paymentA_Remark TEXT,
    PaymentA_Executive TEXT,
    PaymentA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T002_PaymentA_Date ON T002_PaymentA (PaymentA_Date, PaymentA_No);
CREATE INDEX T002_PaymentA_Supplier ON T002_PaymentA (Supplier_NO, PaymentA_Date);

-- One row per settled document: ReceivingNoteB_No names a receiving note or, with a negative
-- total, a purchase return.
CREATE TABLE T002_PaymentB (
    PaymentB_ID INTEGER NOT NULL PRIMARY KEY,
    PaymentB_No {ci_text} NOT NULL,
    ReceivingNoteB_No {ci_text} NOT NULL DEFAULT '',
    PaymentB_Money DOUBLE PRECISION NOT NULL DEFAULT 0,
    PaymentB_Payed DOUBLE PRECISION NOT NULL DEFAULT 0,
    PaymentB_unPay DOUBLE PRECISION NOT NULL DEFAULT 0,
    PaymentB_APay DOUBLE PRECISION NOT NULL DEFAULT 0,
    PaymentB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    PaymentB_DPay DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE INDEX T002_PaymentB_No ON T002_PaymentB (PaymentB_No);
-- What each document has been paid, and the receiving notes' guard.
CREATE INDEX T002_PaymentB_Settled ON T002_PaymentB (ReceivingNoteB_No, PaymentB_APay);

CREATE TABLE T002_PriorPayA (
    PriorPayA_ID INTEGER NOT NULL PRIMARY KEY,
    PriorPayA_Date {date},
    PriorPayA_No {ci_text} NOT NULL UNIQUE,
    Supplier_NO {ci_text} NOT NULL DEFAULT '',
    PayType_ID INTEGER NOT NULL DEFAULT 0,
    Account_ID INTEGER NOT NULL DEFAULT 0,
    PriorPayA_Pay DOUBLE PRECISION NOT NULL DEFAULT 0,
    PriorPayA_Note TEXT,
    PriorPayA_Remark TEXT,
    PriorPayA_Executive TEXT,
    PriorPayA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T002_PriorPayA_Supplier ON T002_PriorPayA (Supplier_NO, PriorPayA_Date);

-- Stock: a return's lines leave the header's store, a cash purchase's come in.
CREATE VIEW V005_Move_PurchaseReturn AS
SELECT 'PurchaseReturn' AS Move_Kind,
       b.PurchaseReturnB_ID AS Move_LineID,
       a.PurchaseReturnA_No AS Move_No,
       '采购退货' AS Move_Type,
       a.PurchaseReturnA_Date AS Move_Date,
       a.Store_ID AS Store_ID,
       b.Goods_No AS Goods_No,
       -b.PurchaseReturnB_Qty AS Move_Qty,
       b.PurchaseReturnB_DPrice AS Move_Price,
       -b.PurchaseReturnB_Amount AS Move_Amount,
       COALESCE(s.Supplier_Name, '') AS Move_Partner
FROM T002_PurchaseReturnA a
JOIN T002_PurchaseReturnB b ON b.PurchaseReturnB_No = a.PurchaseReturnA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO;

CREATE VIEW V005_Move_CashOrder AS
SELECT 'CashOrder' AS Move_Kind,
       b.CashOrderB_ID AS Move_LineID,
       a.CashOrderA_No AS Move_No,
       '现金采购' AS Move_Type,
       a.CashOrderA_Date AS Move_Date,
       a.Store_ID AS Store_ID,
       b.Goods_No AS Goods_No,
       b.CashOrderB_Qty AS Move_Qty,
       b.CashOrderB_DPrice AS Move_Price,
       b.CashOrderB_Amount AS Move_Amount,
       COALESCE(s.Supplier_Name, '') AS Move_Partner
FROM T002_CashOrderA a
JOIN T002_CashOrderB b ON b.CashOrderB_No = a.CashOrderA_No
LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO;

DROP VIEW V005_StockMovement;
CREATE VIEW V005_StockMovement AS
SELECT * FROM V005_Move_InitialStorage
UNION ALL SELECT * FROM V005_Move_StoreOEntry
UNION ALL SELECT * FROM V005_Move_StoreEOut
UNION ALL SELECT * FROM V005_Move_ReceivingNote
UNION ALL SELECT * FROM V005_Move_PurchaseReturn
UNION ALL SELECT * FROM V005_Move_CashOrder;

-- The suppliers' goods lines: received, returned (negative) and bought for cash.
DROP VIEW V005_SupplierAllGoods;
CREATE VIEW V005_SupplierAllGoods AS
SELECT CAST('采购收货' AS TEXT) AS T_Type,
       a.ReceivingNoteA_No AS T_NO,
       a.ReceivingNoteA_Date AS T_DATE,
       s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name,
       b.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       b.ReceivingNoteB_Qty AS T_QTY,
       b.ReceivingNoteB_DPrice AS T_DPrice,
       b.ReceivingNoteB_Amount AS T_AMOUNT
FROM T002_ReceivingNoteA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
JOIN T002_ReceivingNoteB b ON b.ReceivingNoteB_No = a.ReceivingNoteA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
UNION ALL
SELECT CAST('采购退货' AS TEXT), a.PurchaseReturnA_No, a.PurchaseReturnA_Date, s.Supplier_NO,
       s.Supplier_Name, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       -b.PurchaseReturnB_Qty, b.PurchaseReturnB_DPrice, -b.PurchaseReturnB_Amount
FROM T002_PurchaseReturnA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
JOIN T002_PurchaseReturnB b ON b.PurchaseReturnB_No = a.PurchaseReturnA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No
UNION ALL
SELECT CAST('现金采购' AS TEXT), a.CashOrderA_No, a.CashOrderA_Date, s.Supplier_NO,
       s.Supplier_Name, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.CashOrderB_Qty, b.CashOrderB_DPrice, b.CashOrderB_Amount
FROM T002_CashOrderA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
JOIN T002_CashOrderB b ON b.CashOrderB_No = a.CashOrderA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;

-- What the firm owes a supplier. A receiving note raises it by its amount; a return set off
-- against the account (冲抵往来) lowers it by its amount, one refunded in cash (退还现款)
-- leaves it as it was; a cash purchase raises it and settles it at once; a payment settles
-- the amounts of its lines (a return's line, negative, takes back what the return lowered);
-- a prepayment lowers it by what was paid ahead.
DROP VIEW V005_AccountPayable;
CREATE VIEW V005_AccountPayable AS
SELECT CAST('期初余额' AS TEXT) AS T_TYPE,
       COALESCE(o.SupplierSF_date, CAST('1900-01-01' AS {date})) AS T_DATE,
       CAST('' AS TEXT) AS T_NO,
       s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name,
       CAST(0 AS DOUBLE PRECISION) AS T_PPay,
       o.SupplierSF_Moneyf - o.SupplierSF_Moneys AS T_RPay,
       CAST(0 AS DOUBLE PRECISION) AS T_MPay
FROM T001_SupplierSF o
JOIN T001_Supplier s ON s.Supplier_NO = o.Supplier_NO
UNION ALL
SELECT CAST('采购收货' AS TEXT), a.ReceivingNoteA_Date, a.ReceivingNoteA_No, s.Supplier_NO,
       s.Supplier_Name, CAST(0 AS DOUBLE PRECISION), a.ReceivingNoteA_Amount,
       CAST(0 AS DOUBLE PRECISION)
FROM T002_ReceivingNoteA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
UNION ALL
SELECT CAST('采购退货' AS TEXT), a.PurchaseReturnA_Date, a.PurchaseReturnA_No, s.Supplier_NO,
       s.Supplier_Name, CAST(0 AS DOUBLE PRECISION), -a.PurchaseReturnA_Amount,
       CAST(0 AS DOUBLE PRECISION)
FROM T002_PurchaseReturnA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
WHERE a.PurchaseReturnA_Type <> '退还现款'
UNION ALL
SELECT CAST('现金采购' AS TEXT), a.CashOrderA_Date, a.CashOrderA_No, s.Supplier_NO,
       s.Supplier_Name, CAST(0 AS DOUBLE PRECISION), a.CashOrderA_Amount, a.CashOrderA_Amount
FROM T002_CashOrderA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
UNION ALL
SELECT CAST('采购付款' AS TEXT), a.PaymentA_Date, a.PaymentA_No, s.Supplier_NO, s.Supplier_Name,
       CAST(0 AS DOUBLE PRECISION), CAST(0 AS DOUBLE PRECISION),
       (SELECT COALESCE(SUM(b.PaymentB_APay), 0) FROM T002_PaymentB b
        WHERE b.PaymentB_No = a.PaymentA_No)
FROM T002_PaymentA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO
UNION ALL
SELECT CAST('采购预付' AS TEXT), a.PriorPayA_Date, a.PriorPayA_No, s.Supplier_NO,
       s.Supplier_Name, a.PriorPayA_Pay, CAST(0 AS DOUBLE PRECISION),
       CAST(0 AS DOUBLE PRECISION)
FROM T002_PriorPayA a
JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO;

-- One row per receiving-note line with what the returns have taken back of it so far (every
-- return, audited or not) and what is still returnable, for the receiving-note line picker.
CREATE VIEW V020_ReceivingNote_List AS
SELECT a.ReceivingNoteA_No, a.ReceivingNoteA_Discount, a.ReceivingNoteA_Date,
       a.ReceivingNoteA_SumQty, a.ReceivingNoteA_Amount, a.ReceivingNoteA_Remark,
       a.Supplier_NO AS Supplier_No,
       b.ReceivingNoteB_ID, b.ReceivingNoteB_Qty, b.ReceivingNoteB_Discount,
       b.ReceivingNoteB_DPrice, b.ReceivingNoteB_OPrice, b.ReceivingNoteB_No,
       b.ReceivingNoteB_Remark,
       g.Goods_BarCode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.Returned AS PurchaseReturnB_Qty,
       b.ReceivingNoteB_Qty - b.Returned AS PurchaseReturnB_UnR_Qty
FROM T002_ReceivingNoteA a
JOIN (SELECT l.*,
             (SELECT COALESCE(SUM(r.PurchaseReturnB_Qty), 0) FROM T002_PurchaseReturnB r
              WHERE r.ReceivingNoteB_ID = l.ReceivingNoteB_ID) AS Returned
      FROM T002_ReceivingNoteB l) b ON b.ReceivingNoteB_No = a.ReceivingNoteA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;
