-- One goods for its edit window, with the names of its type, origin area and default store;
-- no row when it is gone. :1 the record id.
SELECT g.*, t.GoodsType_Name, a.Area_Name, s.Store_Name
FROM T001_Goods g
LEFT JOIN T001_GoodsType t ON t.GoodsType_ID = g.GoodsType_ID
LEFT JOIN T001_Area a ON a.Area_ID = g.Area_ID
LEFT JOIN T001_Store s ON s.Store_ID = g.Store_ID
WHERE g.Goods_ID = :1
