-- Every split and assembly record for the history page of the goods split window: goods (1)
-- is the goods split or a component, goods (2) a resulting goods or the new goods. SC_Type
-- tells the table: "货品拆分" for T001_GoodsSplit, "货品组合" for T001_GoodsCompose. In the
-- order of the numbers' dates and serials (a longer serial is the larger), a number's records
-- in id order.
SELECT *
FROM (
    SELECT s.GoodsSplit_ID AS SC_ID, s.GoodsSplit_NO AS SC_NO, st.Store_Name AS SC_Store_Name,
           s.GoodsSplit_GoodsID AS SC_GoodsID, g1.Goods_Name AS SC_RcGoods_Name,
           s.GoodsSplit_Qty AS SC_Qty, s.GoodsSplit_TigerGoods AS SC_TigerGoodsID,
           g2.Goods_Name AS SC_Tig_Goods_Name, s.GoodsSplit_TigerQty AS SC_TigerQty,
           s.GoodsSplit_Remark AS SC_Remark, '货品拆分' AS SC_Type
    FROM T001_GoodsSplit s
    LEFT JOIN T001_Store st ON st.Store_ID = s.GoodsSplit_Stock
    LEFT JOIN T001_Goods g1 ON g1.Goods_No = s.GoodsSplit_GoodsID
    LEFT JOIN T001_Goods g2 ON g2.Goods_No = s.GoodsSplit_TigerGoods
    UNION ALL
    SELECT c.GoodsCompose_ID, c.GoodsCompose_NO, st.Store_Name, c.GoodsCompose_GoodsID,
           g1.Goods_Name, c.GoodsCompose_Qty, c.GoodsCompose_TigerGoods, g2.Goods_Name,
           c.GoodsCompose_TigerQty, c.GoodsCompose_Remark, '货品组合'
    FROM T001_GoodsCompose c
    LEFT JOIN T001_Store st ON st.Store_ID = c.GoodsCompose_Stock
    LEFT JOIN T001_Goods g1 ON g1.Goods_No = c.GoodsCompose_GoodsID
    LEFT JOIN T001_Goods g2 ON g2.Goods_No = c.GoodsCompose_TigerGoods
) h
ORDER BY SUBSTR(h.SC_NO, 4, 8), LENGTH(h.SC_NO), SUBSTR(h.SC_NO, 4), h.SC_NO, h.SC_Type,
         h.SC_ID
