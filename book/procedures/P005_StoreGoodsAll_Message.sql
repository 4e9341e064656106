-- The alert window's stock alerts: each goods whose stock over all stores lies above its upper
-- limit or below its lower limit (a limit of 0 is no limit), in goods-number order. The
-- columns stand in the order the window shows them: number, name, spec (规格), unit, stock,
-- upper limit, lower limit. No arguments.
SELECT v.Goods_No, v.Goods_Name, v.Goods_Spec, v.Goods_Unit, v.T_QTY,
       g.Goods_UpQty, g.Goods_DownQty
FROM V005_StoreGoodsID_Qty v
JOIN T001_Goods g ON g.Goods_ID = v.Goods_ID
WHERE (g.Goods_UpQty > 0 AND v.T_QTY > g.Goods_UpQty)
   OR (g.Goods_DownQty > 0 AND v.T_QTY < g.Goods_DownQty)
ORDER BY LENGTH(v.Goods_No), v.Goods_No
