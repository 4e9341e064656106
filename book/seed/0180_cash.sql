-- Cash-and-bank documents of the demonstration book: cash drawn from the bank, rent and
-- freight paid, interest received. One of each is audited.
INSERT INTO T006_AccountTurn (AccountTurn_ID, AccountTurn_No, AccountTurn_Date, Account_Out,
                              Account_IN, AccountTurn_Operator, AccountTurn_Amount,
                              AccountTurn_NoteNO, AccountTurn_Remark, AccountTurn_CHECK,
                              Upd_User, Upd_Date) VALUES
    (1, 'AT-202403050001', '2024-03-05', 2, 1, '李建国', 3000, '00123', '提取备用金', 1,
     '系统管理员', '2024-03-05 09:10:00'),
    (2, 'AT-202403250001', '2024-03-25', 1, 3, '张敏', 1500, '', '现金存入建行', 0,
     '系统管理员', '2024-03-25 16:20:00');

INSERT INTO T006_OtherExpense (OtherExpense_ID, OtherExpense_No, OtherExpense_Date, Account_ID,
                               PayType_ID, IncomeType_ID, OtherExpense_Operator,
                               OtherExpense_Amount, OtherExpense_NoteNO, OtherExpense_Remark,
                               OtherExpense_Check, Upd_User, Upd_Date) VALUES
    (1, 'OE-202403100001', '2024-03-10', 2, 2, 1, '李建国', 4500, 'FP-0310', '三月房租', 1,
     '系统管理员', '2024-03-10 10:00:00'),
    (2, 'OE-202403180001', '2024-03-18', 1, 1, 3, '张敏', 260.5, '', '送货运杂费', 0,
     '系统管理员', '2024-03-18 15:30:00');

INSERT INTO T006_OtherReceipt (OtherReceipt_ID, OtherReceipt_No, OtherReceipt_Date, Account_ID,
                               PayType_ID, IncomeType_ID, OtherReceipt_Operator,
                               OtherReceipt_Amount, OtherReceipt_NoteNO, OtherReceipt_Remark,
                               OtherReceipt_Check, Upd_User, Upd_Date) VALUES
    (1, 'OR-202403210001', '2024-03-21', 2, 2, 4, '李建国', 86.4, '', '一季度存款利息', 1,
     '系统管理员', '2024-03-21 11:00:00');
