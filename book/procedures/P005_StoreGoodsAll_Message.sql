-- The alert window's stock alerts: each goods whose stock over all stores (its kept stock, one
-- row a goods: the ledger is never summed) lies above its upper limit or below its lower limit
-- (a limit of 0 is no limit), in goods-number order, read from the number order's index as far
-- as a screen needs. The columns stand in the order the window shows them: number, name, spec
-- (规格), unit, stock, upper limit, lower limit. No arguments.
SELECT g.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit, COALESCE(k.Stock_Qty, 0) AS T_QTY,
       g.Goods_UpQty, g.Goods_DownQty
FROM T001_Goods g
LEFT JOIN T005_GoodsStock k ON k.Goods_No = g.Goods_No
WHERE (g.Goods_UpQty > 0 AND COALESCE(k.Stock_Qty, 0) > g.Goods_UpQty)
   OR (g.Goods_DownQty > 0 AND COALESCE(k.Stock_Qty, 0) < g.Goods_DownQty)
ORDER BY LENGTH(g.Goods_No), g.Goods_No
