-- Express waybills (快递单): one row per waybill an edit window's waybill page saved. A waybill
-- refers to no document and is never changed once written. Its number ("QP-" yyyyMMdd and a
-- serial) is taken inside the save's transaction and is unique, so two pages filled at once
-- never save the same number. The piece count and the date are kept as the page's texts.
CREATE TABLE T021_QuickPrintA (
    QP_ID INTEGER NOT NULL PRIMARY KEY,
    QP_DanHao {ci_text} NOT NULL UNIQUE,
    QP_SetFile_Company TEXT,
    QP_SetFile_Name TEXT,
    QP_SetFile_Tel TEXT,
    QP_SetFile_Address TEXT,
    QP_RecFile_Company TEXT,
    QP_RecFile_Name TEXT,
    QP_RecFile_Tel TEXT,
    QP_RecFile_Address TEXT,
    QP_SentCont TEXT,
    QP_Price TEXT,
    QP_MoneysLei TEXT,
    QP_Date TEXT
);

-- The shipped style: the program folder's waybill template.
INSERT INTO T021_QuickPrintB (QP_Report_Lei, QP_Report_FilesPath, QP_Report_IsUpdate)
VALUES ('标准快递单', '/Report/R021_QuickPrint.grf', 1);
