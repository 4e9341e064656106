-- The packing rules for the packing page of the goods split window, in id order, with the
-- names and units of both goods and the names of both stores (empty when gone).
SELECT b.GoodsBox_ID, b.GoodsBox_BgoodsID, bg.Goods_Name AS BGoods_Name,
       bg.Goods_Unit AS BGoods_Unit, bs.Store_Name AS BStore_Name, b.GoodsBox_SumQty,
       b.GoodsBox_SgoodsID, sg.Goods_Name AS SGoods_Name, sg.Goods_Unit AS SGoods_Unit,
       ss.Store_Name AS SStore_Name
FROM T001_GoodsBOX b
LEFT JOIN T001_Goods bg ON bg.Goods_No = b.GoodsBox_BgoodsID
LEFT JOIN T001_Store bs ON bs.Store_ID = b.GoodsBox_Bstore
LEFT JOIN T001_Goods sg ON sg.Goods_No = b.GoodsBox_SgoodsID
LEFT JOIN T001_Store ss ON ss.Store_ID = b.GoodsBox_Sstore
ORDER BY b.GoodsBox_ID
