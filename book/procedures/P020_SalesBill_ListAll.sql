-- The sales-bill line picker's lines: the lines of the bills P020_SalesBill_List lists with
-- something left to return (billed less what every return has taken back of the line), in
-- bill and line order.
-- :1 start date, :2 end date, :3 the client's number.
SELECT v.SalesBillB_ID, v.Goods_BarCode, v.Goods_No, v.Goods_Name, v.Goods_Spec, v.Goods_Unit,
       v.SalesBillB_Qty, v.SalesReturnB_Qty, v.SalesReturnB_UnR_Qty, v.SalesBillB_Discount,
       v.SalesBillB_DPrice, v.SalesBillB_Price, v.SalesBillB_No, v.SalesBillB_Remark
FROM V020_SalesBill_List v
WHERE v.SalesBillA_Date >= CAST(:1 AS {date}) AND v.SalesBillA_Date <= CAST(:2 AS {date})
  AND v.Client_No = :3 AND v.SalesReturnB_UnR_Qty > 0
ORDER BY v.SalesBillA_Date, v.SalesBillB_No, v.SalesBillB_ID
