-- Each goods' stock over all stores, kept beside the ledger: every writer of the ledger moves
-- it by the rows it writes or deletes, in the same transaction, and the ledger's rebuild makes
-- it again. The cost rule reads a goods' stock from here in one row instead of summing the
-- goods' movements (a goods of many movements costs a save as much as one of few). The rows
-- follow the ledger's goods numbers, compared without case; one stays at 0 when its goods'
-- movements are all gone.
CREATE TABLE T005_GoodsStock (
    Goods_No {ci_text} NOT NULL PRIMARY KEY,
    Stock_Qty DOUBLE PRECISION NOT NULL DEFAULT 0
);
-- Filled from the ledger where the kept stocks take their last column (their values), once for
-- both kept stocks: an upgrade of several scripts reads the ledger once for them, not once per
-- column.
