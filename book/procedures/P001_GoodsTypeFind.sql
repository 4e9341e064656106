-- One goods type for its edit window, or no row. :1 the tree code.
SELECT *
FROM T001_GoodsType
WHERE GoodsType_ID = :1
