-- The printed waybill: the stored row of the waybill id :1, its columns named as the waybill
-- templates' fields.
SELECT QP_ID, QP_DanHao, QP_SetFile_Company, QP_SetFile_Name, QP_SetFile_Tel,
       QP_SetFile_Address, QP_RecFile_Company, QP_RecFile_Name, QP_RecFile_Tel,
       QP_RecFile_Address, QP_SentCont, QP_Price, QP_MoneysLei, QP_Date
FROM T021_QuickPrintA
WHERE QP_ID = CAST(:1 AS INTEGER)
