-- Clients and suppliers, the firm's partners, and their opening balances. Documents, opening
-- balances and the price memory name a partner by its number: a key of its own table, stored
-- trimmed and unique whatever its case, so that one number may serve once as a client and once
-- as a supplier. A partner names its area by id. Telephone and fax numbers are text.

CREATE TABLE T001_Client (
    Client_ID INTEGER NOT NULL PRIMARY KEY,
    Client_NO {ci_text} NOT NULL,
    Client_Name TEXT NOT NULL DEFAULT '',
    Area_ID INTEGER NOT NULL DEFAULT 0,
    Client_FullName TEXT,
    Client_Corporate TEXT,
    Client_Tel1 TEXT,
    Client_Tel2 TEXT,
    Client_Addr TEXT,
    Client_Bank TEXT,
    Client_Account TEXT,
    Client_Contact TEXT,
    Client_Fax TEXT,
    Client_Mobile TEXT,
    Client_TaxNo TEXT,
    Client_Url TEXT,
    Client_Mail TEXT,
    Client_Postcode TEXT,
    Client_Remark TEXT,
    Client_SelsID SMALLINT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE UNIQUE INDEX T001_Client_NO ON T001_Client (Client_NO);
CREATE INDEX T001_Client_Area ON T001_Client (Area_ID);

CREATE TABLE T001_Supplier (
    Supplier_ID INTEGER NOT NULL PRIMARY KEY,
    Supplier_NO {ci_text} NOT NULL,
    Supplier_Name TEXT NOT NULL DEFAULT '',
    Area_ID INTEGER NOT NULL DEFAULT 0,
    Supplier_FullName TEXT,
    Supplier_Corporate TEXT,
    Supplier_Tel1 TEXT,
    Supplier_Tel2 TEXT,
    Supplier_Addr TEXT,
    Supplier_Bank TEXT,
    Supplier_Account TEXT,
    Supplier_Contact TEXT,
    Supplier_Fax TEXT,
    Supplier_Mobile TEXT,
    Supplier_TaxNo TEXT,
    Supplier_Url TEXT,
    Supplier_Mail TEXT,
    Supplier_Postcode TEXT,
    Supplier_Remark TEXT,
    Supplier_SelsID SMALLINT,
    Upd_User TEXT,
    Upd_Date {datetime}
);

CREATE UNIQUE INDEX T001_Supplier_NO ON T001_Supplier (Supplier_NO);
CREATE INDEX T001_Supplier_Area ON T001_Supplier (Area_ID);

-- The opening receivable and payable of each partner with their date. The opening window
-- rewrites these rows whole; a partner may have more than one.
CREATE TABLE T001_ClientSF (
    ClientSF_ID INTEGER NOT NULL PRIMARY KEY,
    Client_NO {ci_text} NOT NULL,
    ClientSF_Moneys DOUBLE PRECISION NOT NULL DEFAULT 0,
    ClientSF_Moneyf DOUBLE PRECISION NOT NULL DEFAULT 0,
    ClientSF_Date {date},
    Upd_User TEXT,
    Upd_Date {date}
);

CREATE INDEX T001_ClientSF_NO ON T001_ClientSF (Client_NO);

CREATE TABLE T001_SupplierSF (
    SupplierSF_ID INTEGER NOT NULL PRIMARY KEY,
    Supplier_NO {ci_text} NOT NULL,
    SupplierSF_Moneys DOUBLE PRECISION NOT NULL DEFAULT 0,
    SupplierSF_Moneyf DOUBLE PRECISION NOT NULL DEFAULT 0,
    SupplierSF_date {date},
    Upd_User TEXT,
    Upd_Date {date}
);

CREATE INDEX T001_SupplierSF_NO ON T001_SupplierSF (Supplier_NO);
