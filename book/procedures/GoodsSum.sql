-- dbo.GoodsSum: a goods' stock over all stores, Null when it has never moved; read from the
-- stock ledger's goods index alone. SQL text that needs it per row sums the ledger the same
-- way (V005_StoreGoodsID_Qty). :1 the goods number.
SELECT SUM(Ledger_Qty) AS GoodsSum
FROM T005_StockLedger
WHERE Goods_No = :1
