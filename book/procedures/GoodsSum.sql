-- dbo.GoodsSum: a goods' stock over all stores, Null when it has never moved (or its movements
-- are all gone); read from the goods' kept stock, one row. :1 the goods number.
SELECT Stock_Qty AS GoodsSum
FROM T005_GoodsStock
WHERE Goods_No = :1 AND Stock_Moves > 0
