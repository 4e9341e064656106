-- The goods lines of a supplier's purchasing documents dated within a range, in date and
-- number order, from the one definition of them (V005_SupplierAllGoods).
-- :1 start date, :2 end date (a range whose start lies after its end has no line), :3 how
-- the supplier is named ("NO" by its number, as the supplier window's dealings page names it; "1"
-- by its name; anything else: every supplier), :4 the number or the name, trimmed, matched whole
-- and without case.
SELECT T_Supplier_No, T_Supplier_Name, T_Type, T_NO, T_DATE, T_Goods_No, T_Goods_Name,
       T_Goods_Spec, T_Goods_Unit, T_QTY, T_DPrice, T_AMOUNT
FROM V005_SupplierAllGoods
WHERE T_DATE >= CAST(:1 AS {date}) AND T_DATE <= CAST(:2 AS {date})
  AND CASE CAST(:3 AS TEXT)
          WHEN 'NO' THEN T_Supplier_No = :4
          WHEN '1' THEN T_Supplier_Name {like} REPLACE(REPLACE(REPLACE(CAST(:4 AS TEXT), '!', '!!'),
                                                               '%', '!%'), '_', '!_') ESCAPE '!'
          ELSE 1 = 1
      END
ORDER BY T_DATE, T_NO, T_Goods_No
