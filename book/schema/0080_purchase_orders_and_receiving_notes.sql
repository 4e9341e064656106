-- Purchase orders (采购订单) and receiving notes (采购收货单): a header per document and its
-- lines, joined by the document number. Numbers are stored trimmed and are unique within their
-- header table whatever their case; ids are the client's (the largest plus one, taken inside
-- the save's transaction) and primary keys, so two saves never store one id or one number.
-- An audit flag of 1 keeps a document from being changed or deleted.

CREATE TABLE T002_PurchaseOrderA (
    PurchaseOrderA_ID INTEGER NOT NULL PRIMARY KEY,
    PurchaseOrderA_No {ci_text} NOT NULL UNIQUE,
    PurchaseOrderA_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    Supplier_NO {ci_text} NOT NULL DEFAULT '',
    PurchaseOrderA_Date {date},
    PurchaseOrderA_Addr TEXT,
    PurchaseOrderA_Delivery {date},
    PurchaseOrderA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseOrderA_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseOrderA_Remark TEXT,
    PurchaseOrderA_Executive TEXT,
    PurchaseOrderA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
-- The lists read a date range in date and number order.
CREATE INDEX T002_PurchaseOrderA_Date ON T002_PurchaseOrderA (PurchaseOrderA_Date,
                                                              PurchaseOrderA_No);
CREATE INDEX T002_PurchaseOrderA_Supplier ON T002_PurchaseOrderA (Supplier_NO,
                                                                  PurchaseOrderA_Date);

CREATE TABLE T002_PurchaseOrderB (
    PurchaseOrderB_ID INTEGER NOT NULL PRIMARY KEY,
    PurchaseOrderB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    PurchaseOrderB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseOrderB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    PurchaseOrderB_dPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseOrderB_OPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseOrderB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    PurchaseOrderB_Remark TEXT
);
CREATE INDEX T002_PurchaseOrderB_No ON T002_PurchaseOrderB (PurchaseOrderB_No);
CREATE INDEX T002_PurchaseOrderB_Goods ON T002_PurchaseOrderB (Goods_No);

CREATE TABLE T002_ReceivingNoteA (
    ReceivingNoteA_ID INTEGER NOT NULL PRIMARY KEY,
    ReceivingNoteA_No {ci_text} NOT NULL UNIQUE,
    ReceivingNoteA_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    Supplier_NO {ci_text} NOT NULL DEFAULT '',
    ReceivingNoteA_Date {date},
    Store_ID INTEGER NOT NULL DEFAULT 0,
    ReceivingNoteA_Note TEXT,
    ReceivingNoteA_NoteNo TEXT,
    ReceivingNoteA_PayDay INTEGER NOT NULL DEFAULT 0,
    ReceivingNoteA_SumQty DOUBLE PRECISION NOT NULL DEFAULT 0,
    ReceivingNoteA_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    ReceivingNoteA_Remark TEXT,
    ReceivingNoteA_Executive TEXT,
    ReceivingNoteA_CHECK SMALLINT NOT NULL DEFAULT 0,
    Upd_User TEXT,
    Upd_Date {datetime}
);
CREATE INDEX T002_ReceivingNoteA_Date ON T002_ReceivingNoteA (ReceivingNoteA_Date,
                                                              ReceivingNoteA_No);
CREATE INDEX T002_ReceivingNoteA_Supplier ON T002_ReceivingNoteA (Supplier_NO,
                                                                  ReceivingNoteA_Date);

-- PurchaseOrderB_ID: the purchase-order line a line was copied from, 0 for a line typed in.
-- ReceivingNoteB_nos: that order's number.
CREATE TABLE T002_ReceivingNoteB (
    PurchaseOrderB_ID INTEGER NOT NULL DEFAULT 0,
    ReceivingNoteB_ID INTEGER NOT NULL PRIMARY KEY,
    ReceivingNoteB_No {ci_text} NOT NULL,
    Goods_No {ci_text} NOT NULL,
    ReceivingNoteB_Qty DOUBLE PRECISION NOT NULL DEFAULT 0,
    ReceivingNoteB_Discount DOUBLE PRECISION NOT NULL DEFAULT 100,
    ReceivingNoteB_DPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    ReceivingNoteB_OPrice DOUBLE PRECISION NOT NULL DEFAULT 0,
    ReceivingNoteB_Amount DOUBLE PRECISION NOT NULL DEFAULT 0,
    ReceivingNoteB_nos TEXT,
    ReceivingNoteB_Remark TEXT
);
CREATE INDEX T002_ReceivingNoteB_No ON T002_ReceivingNoteB (ReceivingNoteB_No);
CREATE INDEX T002_ReceivingNoteB_Goods ON T002_ReceivingNoteB (Goods_No);
-- What each order line has received, and the guard of the orders, read from here.
CREATE INDEX T002_ReceivingNoteB_Order ON T002_ReceivingNoteB (PurchaseOrderB_ID,
                                                               ReceivingNoteB_Qty);

-- One row per purchase-order line with what the receiving notes have received against it so
-- far (every receiving note, audited or not) and what is still open, for the order-line picker.
CREATE VIEW V020_PurchaseOrder_List AS
SELECT a.PurchaseOrderA_No, a.PurchaseOrderA_Discount, a.PurchaseOrderA_Date,
       a.PurchaseOrderA_Delivery, a.PurchaseOrderA_SumQty, a.PurchaseOrderA_Amount,
       a.Supplier_NO AS Supplier_No,
       b.PurchaseOrderB_ID, b.PurchaseOrderB_Qty, b.PurchaseOrderB_Discount,
       b.PurchaseOrderB_dPrice, b.PurchaseOrderB_OPrice, b.PurchaseOrderB_No,
       b.PurchaseOrderB_Remark,
       g.Goods_BarCode AS Goods_Barcode, b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       b.Received AS ReceivingNoteB_Qty,
       b.PurchaseOrderB_Qty - b.Received AS ReceivingNoteB_UnR_Qty
FROM T002_PurchaseOrderA a
JOIN (SELECT l.*,
             (SELECT COALESCE(SUM(n.ReceivingNoteB_Qty), 0) FROM T002_ReceivingNoteB n
              WHERE n.PurchaseOrderB_ID = l.PurchaseOrderB_ID) AS Received
      FROM T002_PurchaseOrderB l) b ON b.PurchaseOrderB_No = a.PurchaseOrderA_No
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;
