-- The sales-bill line picker's lines: the lines of the bills P020_SalesBill_List lists with
-- something left to return (billed less what the other returns have taken back of the line),
-- in bill and line order.
-- :1 start date, :2 end date, :3 the client's number, :4 the number of the return being
-- changed, whose own lines count as not yet returned (empty: none).
WITH l AS (
    SELECT a.SalesBillA_Date, b.SalesBillB_ID, b.Goods_No, b.SalesBillB_Qty,
           b.SalesBillB_Discount, b.SalesBillB_DPrice, b.SalesBillB_Price, b.SalesBillB_No,
           b.SalesBillB_Remark,
           (SELECT COALESCE(SUM(r.SalesReturnB_Qty), 0) FROM T003_SalesReturnB r
            WHERE r.SalesBillB_ID = b.SalesBillB_ID AND r.SalesReturnB_No <> :4) AS Returned
    FROM T003_SalesBillA a
    JOIN T003_SalesBillB b ON b.SalesBillB_No = a.SalesBillA_No
    WHERE a.SalesBillA_Date >= CAST(:1 AS {date}) AND a.SalesBillA_Date <= CAST(:2 AS {date})
      AND a.Client_NO = :3)
SELECT l.SalesBillB_ID, g.Goods_BarCode, l.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit,
       l.SalesBillB_Qty, l.Returned AS SalesReturnB_Qty,
       l.SalesBillB_Qty - l.Returned AS SalesReturnB_UnR_Qty, l.SalesBillB_Discount,
       l.SalesBillB_DPrice, l.SalesBillB_Price, l.SalesBillB_No, l.SalesBillB_Remark
FROM l
LEFT JOIN T001_Goods g ON g.Goods_No = l.Goods_No
WHERE l.SalesBillB_Qty - l.Returned > 0
ORDER BY l.SalesBillA_Date, l.SalesBillB_No, l.SalesBillB_ID
