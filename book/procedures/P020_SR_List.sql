-- The client settlement picker's documents: a client's sales bills dated within a range with a
-- total not yet settled by receipts, and its returns set off against the account (冲抵往来)
-- not yet settled, with negative amounts; in date and number order. SR_SOURCE names the
-- document a row was read from, "<header table>:<id>", as a receipt's save finds it again.
-- :1 start date, :2 end date, :3 the client's number, :4 the number of the receipt being
-- changed, whose own lines count as not yet settled (empty: none), so that picking again
-- offers what was open before it.
SELECT SR_TYPE, SR_NO, SR_Total, SR_Receipt, SR_Total - SR_Receipt AS SR_UnReceipt, SR_SOURCE
FROM (SELECT CAST('销售开单' AS TEXT) AS SR_TYPE, a.SalesBillA_No AS SR_NO,
             a.SalesBillA_Date AS SR_DATE, a.SalesBillA_Total AS SR_Total,
             (SELECT COALESCE(SUM(b.SalesReceiveB_Gether), 0) FROM T003_SalesReceiveB b
              WHERE b.SalesBillB_No = a.SalesBillA_No
                AND b.SalesReceiveB_No <> :4) AS SR_Receipt,
             'T003_SalesBillA:' || CAST(a.SalesBillA_ID AS TEXT) AS SR_SOURCE
      FROM T003_SalesBillA a
      WHERE a.Client_NO = :3 AND a.SalesBillA_Date >= CAST(:1 AS {date})
        AND a.SalesBillA_Date <= CAST(:2 AS {date})
      UNION ALL
      SELECT CAST('销售退货' AS TEXT), r.SalesReturnA_No, r.SalesReturnA_Date,
             -r.SalesReturnA_Total,
             (SELECT COALESCE(SUM(b.SalesReceiveB_Gether), 0) FROM T003_SalesReceiveB b
              WHERE b.SalesBillB_No = r.SalesReturnA_No AND b.SalesReceiveB_No <> :4),
             'T003_SalesReturnA:' || CAST(r.SalesReturnA_ID AS TEXT)
      FROM T003_SalesReturnA r
      WHERE r.Client_NO = :3 AND r.SalesReturnA_Type <> '退还现款'
        AND r.SalesReturnA_Date >= CAST(:1 AS {date})
        AND r.SalesReturnA_Date <= CAST(:2 AS {date})) d
WHERE ROUND(CAST(SR_Total - SR_Receipt AS NUMERIC), 2) <> 0
ORDER BY SR_DATE, SR_NO
