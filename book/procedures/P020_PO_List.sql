-- The settlement picker's documents: a supplier's receiving notes dated within a range with an
-- amount not yet settled by payments, and its returns set off against the account (冲抵往来)
-- not yet settled, with negative amounts; in date and number order. PO_SOURCE names the
-- document a row was read from, "<header table>:<id>", as a payment's save finds it again.
-- :1 start date, :2 end date, :3 the supplier's number, :4 the number of the payment being
-- changed, whose own lines count as not yet paid (empty: none), so that picking again offers
-- what was open before it.
SELECT PO_TYPE, PO_NO, PO_AMOUNT, PO_PAYED, PO_AMOUNT - PO_PAYED AS PO_UNPAY, PO_SOURCE
FROM (SELECT CAST('采购收货' AS TEXT) AS PO_TYPE, a.ReceivingNoteA_No AS PO_NO,
             a.ReceivingNoteA_Date AS PO_DATE, a.ReceivingNoteA_Amount AS PO_AMOUNT,
             (SELECT COALESCE(SUM(b.PaymentB_APay), 0) FROM T002_PaymentB b
              WHERE b.ReceivingNoteB_No = a.ReceivingNoteA_No
                AND b.PaymentB_No <> :4) AS PO_PAYED,
             'T002_ReceivingNoteA:' || CAST(a.ReceivingNoteA_ID AS TEXT) AS PO_SOURCE
      FROM T002_ReceivingNoteA a
      WHERE a.Supplier_NO = :3 AND a.ReceivingNoteA_Date >= CAST(:1 AS {date})
        AND a.ReceivingNoteA_Date <= CAST(:2 AS {date})
      UNION ALL
      SELECT CAST('采购退货' AS TEXT), r.PurchaseReturnA_No, r.PurchaseReturnA_Date,
             -r.PurchaseReturnA_Amount,
             (SELECT COALESCE(SUM(b.PaymentB_APay), 0) FROM T002_PaymentB b
              WHERE b.ReceivingNoteB_No = r.PurchaseReturnA_No AND b.PaymentB_No <> :4),
             'T002_PurchaseReturnA:' || CAST(r.PurchaseReturnA_ID AS TEXT)
      FROM T002_PurchaseReturnA r
      WHERE r.Supplier_NO = :3 AND r.PurchaseReturnA_Type <> '退还现款'
        AND r.PurchaseReturnA_Date >= CAST(:1 AS {date})
        AND r.PurchaseReturnA_Date <= CAST(:2 AS {date})) d
WHERE ROUND(CAST(PO_AMOUNT - PO_PAYED AS NUMERIC), 2) <> 0
ORDER BY PO_DATE, PO_NO
