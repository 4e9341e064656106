-- The alert window's overdue payables: each receiving note whose days for payment have passed
-- (its date plus its payment days lies before today) with an amount not yet settled by
-- payments, in due-date and number order. The columns stand in the order the window shows
-- them: number, date, due date, supplier number and name, total, payable, paid, unpaid,
-- remark. No arguments.
SELECT T_NO, T_DATE, T_DUE, T_Supplier_No, T_Supplier_Name, T_Total, T_Pay, T_Payed,
       T_Pay - T_Payed AS T_UnPay, T_Remark
FROM (SELECT a.ReceivingNoteA_No AS T_NO,
             a.ReceivingNoteA_Date AS T_DATE,
             {add_days a.ReceivingNoteA_Date, a.ReceivingNoteA_PayDay} AS T_DUE,
             a.Supplier_NO AS T_Supplier_No,
             COALESCE(s.Supplier_Name, '') AS T_Supplier_Name,
             a.ReceivingNoteA_Amount AS T_Total,
             a.ReceivingNoteA_Amount AS T_Pay,
             (SELECT COALESCE(SUM(b.PaymentB_APay), 0) FROM T002_PaymentB b
              WHERE b.ReceivingNoteB_No = a.ReceivingNoteA_No) AS T_Payed,
             a.ReceivingNoteA_Remark AS T_Remark
      FROM T002_ReceivingNoteA a
      LEFT JOIN T001_Supplier s ON s.Supplier_NO = a.Supplier_NO) d
WHERE T_DUE < {today} AND ROUND(CAST(T_Pay - T_Payed AS NUMERIC), 2) > 0
ORDER BY T_DUE, T_NO
