-- The largest id each table was ever given, raised by every save that takes an id (the next id is
-- one past it or past the table's largest, whichever is larger): an id freed by a delete is not
-- given again, so that a line naming a document or a line by its id names that one and no
-- other, whatever was deleted and saved since. A book of an earlier build starts from the ids
-- its tables hold; a table first numbered later gets its row at its first id.
CREATE TABLE TId_Mark (
    Mark_Table {ci_text} NOT NULL PRIMARY KEY,
    Mark_Id BIGINT NOT NULL
);

INSERT INTO TId_Mark (Mark_Table, Mark_Id)
SELECT 'T001_AccItem', COALESCE(MAX(AccItem_ID), 0) FROM T001_AccItem
UNION ALL SELECT 'T001_Account', COALESCE(MAX(Account_ID), 0) FROM T001_Account
UNION ALL SELECT 'T001_Area', COALESCE(MAX(Area_ID), 0) FROM T001_Area
UNION ALL SELECT 'T001_Client', COALESCE(MAX(Client_ID), 0) FROM T001_Client
UNION ALL SELECT 'T001_ClientSF', COALESCE(MAX(ClientSF_ID), 0) FROM T001_ClientSF
UNION ALL SELECT 'T001_Currency', COALESCE(MAX(Currency_ID), 0) FROM T001_Currency
UNION ALL SELECT 'T001_Dimission', COALESCE(MAX(Dimission_ID), 0) FROM T001_Dimission
UNION ALL SELECT 'T001_Duty', COALESCE(MAX(Duty_ID), 0) FROM T001_Duty
UNION ALL SELECT 'T001_Employee', COALESCE(MAX(Employee_ID), 0) FROM T001_Employee
UNION ALL SELECT 'T001_Goods', COALESCE(MAX(Goods_ID), 0) FROM T001_Goods
UNION ALL SELECT 'T001_GoodsBOX', COALESCE(MAX(GoodsBox_ID), 0) FROM T001_GoodsBOX
UNION ALL SELECT 'T001_GoodsCompose', COALESCE(MAX(GoodsCompose_ID), 0) FROM T001_GoodsCompose
UNION ALL SELECT 'T001_GoodsSplit', COALESCE(MAX(GoodsSplit_ID), 0) FROM T001_GoodsSplit
UNION ALL SELECT 'T001_IncomeType', COALESCE(MAX(IncomeType_ID), 0) FROM T001_IncomeType
UNION ALL SELECT 'T001_InitialStorage', COALESCE(MAX(InitialStorage_ID), 0) FROM T001_InitialStorage
UNION ALL SELECT 'T001_JobTitle', COALESCE(MAX(JobTitle_ID), 0) FROM T001_JobTitle
UNION ALL SELECT 'T001_MemberGrade', COALESCE(MAX(MemberGrade_ID), 0) FROM T001_MemberGrade
UNION ALL SELECT 'T001_MemberInfo', COALESCE(MAX(MemberInfo_ID), 0) FROM T001_MemberInfo
UNION ALL SELECT 'T001_MemberScore', COALESCE(MAX(MemberScore_ID), 0) FROM T001_MemberScore
UNION ALL SELECT 'T001_Nation', COALESCE(MAX(Nation_ID), 0) FROM T001_Nation
UNION ALL SELECT 'T001_NativePlace', COALESCE(MAX(NativePlace_ID), 0) FROM T001_NativePlace
UNION ALL SELECT 'T001_Norm', COALESCE(MAX(Norm_ID), 0) FROM T001_Norm
UNION ALL SELECT 'T001_PayType', COALESCE(MAX(PayType_ID), 0) FROM T001_PayType
UNION ALL SELECT 'T001_SendType', COALESCE(MAX(SendType_ID), 0) FROM T001_SendType
UNION ALL SELECT 'T001_Store', COALESCE(MAX(Store_ID), 0) FROM T001_Store
UNION ALL SELECT 'T001_Supplier', COALESCE(MAX(Supplier_ID), 0) FROM T001_Supplier
UNION ALL SELECT 'T001_SupplierSF', COALESCE(MAX(SupplierSF_ID), 0) FROM T001_SupplierSF
UNION ALL SELECT 'T001_UserInfo', COALESCE(MAX(user_id), 0) FROM T001_UserInfo
UNION ALL SELECT 'T001_WorkType', COALESCE(MAX(WorkType_ID), 0) FROM T001_WorkType
UNION ALL SELECT 'T002_CashOrderA', COALESCE(MAX(CashOrderA_ID), 0) FROM T002_CashOrderA
UNION ALL SELECT 'T002_CashOrderB', COALESCE(MAX(CashOrderB_ID), 0) FROM T002_CashOrderB
UNION ALL SELECT 'T002_PaymentA', COALESCE(MAX(PaymentA_ID), 0) FROM T002_PaymentA
UNION ALL SELECT 'T002_PaymentB', COALESCE(MAX(PaymentB_ID), 0) FROM T002_PaymentB
UNION ALL SELECT 'T002_PriorPayA', COALESCE(MAX(PriorPayA_ID), 0) FROM T002_PriorPayA
UNION ALL SELECT 'T002_PurchaseOrderA', COALESCE(MAX(PurchaseOrderA_ID), 0) FROM T002_PurchaseOrderA
UNION ALL SELECT 'T002_PurchaseOrderB', COALESCE(MAX(PurchaseOrderB_ID), 0) FROM T002_PurchaseOrderB
UNION ALL SELECT 'T002_PurchaseReturnA', COALESCE(MAX(PurchaseReturnA_ID), 0) FROM T002_PurchaseReturnA
UNION ALL SELECT 'T002_PurchaseReturnB', COALESCE(MAX(PurchaseReturnB_ID), 0) FROM T002_PurchaseReturnB
UNION ALL SELECT 'T002_ReceivingNoteA', COALESCE(MAX(ReceivingNoteA_ID), 0) FROM T002_ReceivingNoteA
UNION ALL SELECT 'T002_ReceivingNoteB', COALESCE(MAX(ReceivingNoteB_ID), 0) FROM T002_ReceivingNoteB
UNION ALL SELECT 'T003_QuotationA', COALESCE(MAX(QuotationA_ID), 0) FROM T003_QuotationA
UNION ALL SELECT 'T003_QuotationB', COALESCE(MAX(QuotationB_ID), 0) FROM T003_QuotationB
UNION ALL SELECT 'T003_SalesBillA', COALESCE(MAX(SalesBillA_ID), 0) FROM T003_SalesBillA
UNION ALL SELECT 'T003_SalesBillB', COALESCE(MAX(SalesBillB_ID), 0) FROM T003_SalesBillB
UNION ALL SELECT 'T003_SalesCashA', COALESCE(MAX(SalesCashA_ID), 0) FROM T003_SalesCashA
UNION ALL SELECT 'T003_SalesCashB', COALESCE(MAX(SalesCashB_ID), 0) FROM T003_SalesCashB
UNION ALL SELECT 'T003_SalesOrderA', COALESCE(MAX(SalesOrderA_ID), 0) FROM T003_SalesOrderA
UNION ALL SELECT 'T003_SalesOrderB', COALESCE(MAX(SalesOrderB_ID), 0) FROM T003_SalesOrderB
UNION ALL SELECT 'T003_SalesPriorA', COALESCE(MAX(SalesPriorA_ID), 0) FROM T003_SalesPriorA
UNION ALL SELECT 'T003_SalesReceiveA', COALESCE(MAX(SalesReceiveA_ID), 0) FROM T003_SalesReceiveA
UNION ALL SELECT 'T003_SalesReceiveB', COALESCE(MAX(SalesReceiveB_ID), 0) FROM T003_SalesReceiveB
UNION ALL SELECT 'T003_SalesReturnA', COALESCE(MAX(SalesReturnA_ID), 0) FROM T003_SalesReturnA
UNION ALL SELECT 'T003_SalesReturnB', COALESCE(MAX(SalesReturnB_ID), 0) FROM T003_SalesReturnB
UNION ALL SELECT 'T004_StoreCountA', COALESCE(MAX(StoreCountA_ID), 0) FROM T004_StoreCountA
UNION ALL SELECT 'T004_StoreCountB', COALESCE(MAX(StoreCountB_ID), 0) FROM T004_StoreCountB
UNION ALL SELECT 'T004_StoreCreditA', COALESCE(MAX(StoreCreditA_ID), 0) FROM T004_StoreCreditA
UNION ALL SELECT 'T004_StoreCreditB', COALESCE(MAX(StoreCreditB_ID), 0) FROM T004_StoreCreditB
UNION ALL SELECT 'T004_StoreEntryA', COALESCE(MAX(StoreEntryA_ID), 0) FROM T004_StoreEntryA
UNION ALL SELECT 'T004_StoreEntryB', COALESCE(MAX(StoreEntryB_ID), 0) FROM T004_StoreEntryB
UNION ALL SELECT 'T004_StoreEOutA', COALESCE(MAX(StoreEOutA_ID), 0) FROM T004_StoreEOutA
UNION ALL SELECT 'T004_StoreEOutB', COALESCE(MAX(StoreEOutB_ID), 0) FROM T004_StoreEOutB
UNION ALL SELECT 'T004_StoreOEntryA', COALESCE(MAX(StoreOEntryA_ID), 0) FROM T004_StoreOEntryA
UNION ALL SELECT 'T004_StoreOEntryB', COALESCE(MAX(StoreOEntryB_ID), 0) FROM T004_StoreOEntryB
UNION ALL SELECT 'T004_StoreReceiptA', COALESCE(MAX(StoreReceiptA_ID), 0) FROM T004_StoreReceiptA
UNION ALL SELECT 'T004_StoreReceiptB', COALESCE(MAX(StoreReceiptB_ID), 0) FROM T004_StoreReceiptB
UNION ALL SELECT 'T004_StoreTransferA', COALESCE(MAX(StoreTransferA_ID), 0) FROM T004_StoreTransferA
UNION ALL SELECT 'T004_StoreTransferB', COALESCE(MAX(StoreTransferB_ID), 0) FROM T004_StoreTransferB
UNION ALL SELECT 'T006_AccountTurn', COALESCE(MAX(AccountTurn_ID), 0) FROM T006_AccountTurn
UNION ALL SELECT 'T006_OtherExpense', COALESCE(MAX(OtherExpense_ID), 0) FROM T006_OtherExpense
UNION ALL SELECT 'T006_OtherReceipt', COALESCE(MAX(OtherReceipt_ID), 0) FROM T006_OtherReceipt
UNION ALL SELECT 'T021_QuickPrintA', COALESCE(MAX(QP_ID), 0) FROM T021_QuickPrintA
UNION ALL SELECT 'T201_PosA', COALESCE(MAX(PosA_ID), 0) FROM T201_PosA
UNION ALL SELECT 'T201_PosB', COALESCE(MAX(PosB_ID), 0) FROM T201_PosB
UNION ALL SELECT 'T201_PosLog', COALESCE(MAX(PosLog_ID), 0) FROM T201_PosLog
UNION ALL SELECT 'TFile_Bak', COALESCE(MAX(Bak_ID), 0) FROM TFile_Bak;
