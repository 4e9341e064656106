# The book's table of document kinds: one row (one document_kind call) per kind. The build
# makes from it (generate.cmake) the kind's list and find procedures, its branches of the
# union views (stock movements, money movements, payables and receivables, a partner's goods
# lines) and the C++ table of directions the save's cost rule reads (book/documentkinds.h).
# Tables stay migrations: a row names the columns its tables have.
#
#   document_kind(<Noun>
#     TYPE text              document type shown in the views (T_TYPE, Move_Type)
#     HEADER table           header table; its stem (T002_ReceivingNoteA: ReceivingNoteA) is @A
#     LINES table            line table joined by b.@B_No = a.@A_No; none: a header-only kind
#     PARTNER Supplier|Client  joined as s (T001_Supplier) or c (T001_Client) on <Partner>_NO
#     NUMBER expr            the document number (a.@A_No)
#     DATE expr              the document date (a.@A_Date)
#     PROCEDURES prefix      makes <prefix>_<header stem>List, Find (ReceivingNoteAList), and
#                            with LINES <Noun>BFind, BList
#     NO_RANGE               the list reads no date range: :1 field, :2 text
#     LIST columns...        the list's columns; a joined name (s., st., p., ac.) never null,
#                            a.@A_CHECK as 已审/未审
#     SEARCH columns...      the search fields in the order of their index
#     JOINS joins...         more joins of the header, "LEFT JOIN <table> <alias> ON ...", each
#                            made where its alias is named (a second store, a department)
#     LINE_FIND columns...   the lines for the edit window, LINE_JOINS more joins of b
#     PRINT columns...       the printed form's rows
#     STOCK store sign ...   each store the lines move goods into (+) or out of (-), one side
#                            each: a transfer names two
#     QTY, PRICE, AMOUNT     of a stock line (b.@B_Qty, b.@B_DPrice, b.@B_Amount)
#     COST                   the moving-average cost follows the first store's sign
#     OWN_VALUE              the lines' own price and amount go into the stock's rule as COST's
#                            do (a kind that sets the cost by a rule of its own: opening stock);
#                            without it and COST, the walk of the rule values each movement at
#                            the average the stock holds where it stands among the saves
#     DEALINGS sign          the partner's goods lines, with this sign
#     BALANCE ppay rpay mpay what the partner owes or is owed: T_RPay raises it, T_PPay and
#                            T_MPay lower it; BALANCE_WHERE narrows
#     MONEY account amount ...  each account the document moves money on, signed amount;
#                            MONEY_WHERE narrows
#   )
# Aliases: a header, b line, g goods, st store, p pay type, ac account.

document_kind(InitialStorage
    TYPE 库存初始化
    HEADER T001_InitialStorage
    NUMBER "''"
    STOCK a.Store_ID +
    OWN_VALUE
    PRICE a.InitialStorage_Cost)

document_kind(StoreOEntry
    TYPE 其它入库
    HEADER T004_StoreOEntryA LINES T004_StoreOEntryB
    PROCEDURES P004
    LIST a.@A_ID a.@A_No a.@A_Date a.Store_ID a.Store_Name a.Department_No a.Department_Name a.@A_NoteNo a.@A_Operator
         a.@A_SumQty a.@A_Total a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.Store_Name a.@A_Operator
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark b.@B_ID
    PRINT a.@A_No a.@A_Date a.Store_Name a.Department_Name a.@A_NoteNo a.@A_Operator a.@A_SumQty a.@A_Total
          a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
          g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark
    STOCK a.Store_ID +
    PRICE b.@B_Price)

document_kind(StoreEOut
    TYPE 其他出库
    HEADER T004_StoreEOutA LINES T004_StoreEOutB
    PROCEDURES P004
    LIST a.@A_ID a.@A_No a.@A_Date a.Store_ID a.Store_Name a.Department_No a.Department_Name a.@A_NoteNo a.@A_Operator
         a.@A_SumQty a.@A_Total a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.Store_Name a.@A_Operator
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark b.@B_ID
    PRINT a.@A_No a.@A_Date a.Store_Name a.Department_Name a.@A_NoteNo a.@A_Operator a.@A_SumQty a.@A_Total
          a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
          g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark
    STOCK a.Store_ID -
    PRICE b.@B_Price)

document_kind(StoreEntry
    TYPE 成品入库
    HEADER T004_StoreEntryA LINES T004_StoreEntryB
    PROCEDURES P004
    LIST a.@A_ID a.@A_No a.@A_Date a.Store_ID a.Store_Name a.Department_No a.Department_Name a.@A_Operator
         a.@A_SumQty a.@A_Total a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.Store_Name
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark b.@B_ID
    PRINT a.@A_No a.@A_Date a.Store_Name a.Department_Name a.@A_Operator a.@A_SumQty a.@A_Total
          a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
          g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark
    STOCK a.Store_ID +
    PRICE b.@B_Price)

document_kind(StoreReceipt
    TYPE 领料单
    HEADER T004_StoreReceiptA LINES T004_StoreReceiptB
    PROCEDURES P004
    LIST a.@A_ID a.@A_No a.@A_Date a.Store_ID a.Store_Name a.Department_No a.Department_Name a.@A_Operator
         a.@A_SumQty a.@A_Total a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.Store_Name
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark b.@B_ID
    PRINT a.@A_No a.@A_Date a.Store_Name a.Department_Name a.@A_Operator a.@A_SumQty a.@A_Total
          a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
          g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark
    STOCK a.Store_ID -
    PRICE b.@B_Price)

document_kind(StoreCredit
    TYPE 退料单
    HEADER T004_StoreCreditA LINES T004_StoreCreditB
    PROCEDURES P004
    LIST a.@A_ID a.@A_No a.@A_Date a.Store_ID a.Store_Name a.Department_No a.Department_Name a.Department_ID a.@A_Operator
         a.@A_SumQty a.@A_Total a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.Store_Name
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark b.@B_ID
    PRINT a.@A_No a.@A_Date a.Store_Name a.Department_Name a.@A_Operator a.@A_SumQty a.@A_Total
          a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
          g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark
    STOCK a.Store_ID +
    PRICE b.@B_Price)

# A transfer takes its goods out of one store and brings them into the other; its table keeps
# no store names, its procedures join them.
document_kind(StoreTransfer
    TYPE 库存调拨
    HEADER T004_StoreTransferA LINES T004_StoreTransferB
    PROCEDURES P004
    LIST a.@A_ID a.@A_No a.@A_Date a.Store_ID_Out "COALESCE(so.Store_Name, '') AS Store_Name_Out"
         a.Store_ID_Entry "COALESCE(si.Store_Name, '') AS Store_Name_Entry" a.@A_Operator
         a.@A_SumQty a.@A_Total a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.@A_Operator
    JOINS "LEFT JOIN T001_Store so ON so.Store_ID = a.Store_ID_Out"
          "LEFT JOIN T001_Store si ON si.Store_ID = a.Store_ID_Entry"
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark b.@B_ID
    PRINT a.@A_No a.@A_Date "COALESCE(so.Store_Name, '') AS Store_Name_Out"
          "COALESCE(si.Store_Name, '') AS Store_Name_Entry" a.@A_Operator a.@A_SumQty a.@A_Total
          a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
          g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark
    STOCK a.Store_ID_Out - a.Store_ID_Entry +
    PRICE b.@B_Price)

# A stock count records counted quantities only: it moves no stock.
document_kind(StoreCount
    TYPE 库存盘点
    HEADER T004_StoreCountA LINES T004_StoreCountB
    PROCEDURES P004
    LIST a.@A_ID a.@A_No a.@A_Date a.Store_ID a.Store_Name a.@A_Operator
         a.@A_SumQty a.@A_Total a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.Store_Name
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark b.@B_ID
    PRINT a.@A_No a.@A_Date a.Store_Name a.@A_Operator a.@A_SumQty a.@A_Total
          a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
          g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark)

document_kind(PurchaseOrder
    TYPE 采购订单
    HEADER T002_PurchaseOrderA LINES T002_PurchaseOrderB
    PARTNER Supplier
    PROCEDURES P002
    LIST a.@A_ID a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name a.@A_Addr a.@A_Delivery
         a.@A_Discount a.@A_SumQty a.@A_Amount a.@A_Executive a.@A_Remark a.@A_CHECK
         a.Upd_User a.Upd_Date
    SEARCH a.@A_No s.Supplier_Name
    LINE_FIND b.@B_ID g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit
              b.@B_Qty b.@B_Discount b.@B_dPrice b.@B_OPrice b.@B_Amount b.@B_Remark
    PRINT a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name s.Supplier_Contact s.Supplier_Tel1
          s.Supplier_Fax s.Supplier_Addr a.@A_Addr a.@A_Delivery a.@A_Discount a.@A_SumQty
          a.@A_Amount a.@A_Executive a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No
          g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_dPrice
          b.@B_OPrice b.@B_Amount b.@B_Remark)

document_kind(ReceivingNote
    TYPE 采购收货
    HEADER T002_ReceivingNoteA LINES T002_ReceivingNoteB
    PARTNER Supplier
    PROCEDURES P002
    LIST a.@A_ID a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name a.Store_ID st.Store_Name
         a.@A_Note a.@A_NoteNo a.@A_PayDay a.@A_Discount a.@A_SumQty a.@A_Amount
         a.@A_Executive a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No s.Supplier_Name
    LINE_FIND b.@B_ID b.PurchaseOrderB_ID g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
              g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_OPrice b.@B_Amount b.@B_nos
              b.@B_Remark
    PRINT a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name s.Supplier_Contact s.Supplier_Tel1
          s.Supplier_Addr st.Store_Name a.@A_Note a.@A_NoteNo a.@A_PayDay a.@A_Discount
          a.@A_SumQty a.@A_Amount a.@A_Executive a.@A_Remark a.Upd_User g.Goods_BarCode
          b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice
          b.@B_OPrice b.@B_Amount b.@B_nos b.@B_Remark
    STOCK a.Store_ID +
    COST
    DEALINGS +
    BALANCE 0 a.@A_Amount 0)

# A return set off against the account (冲抵往来) lowers the payable; one refunded in cash
# (退还现款) brings the money back instead.
document_kind(PurchaseReturn
    TYPE 采购退货
    HEADER T002_PurchaseReturnA LINES T002_PurchaseReturnB
    PARTNER Supplier
    PROCEDURES P002
    LIST a.@A_ID a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name a.Store_ID st.Store_Name
         a.@A_Note a.@A_Type a.PayType_ID p.PayType_Name a.Account_ID ac.Account_Name
         a.@A_TicketNo a.@A_Discount a.@A_SumQty a.@A_Amount a.@A_Executive a.@A_Remark
         "CASE WHEN a.@A_Off = 1 THEN '已结' ELSE '' END AS @A_Off" a.@A_CHECK a.Upd_User
         a.Upd_Date
    SEARCH a.@A_No st.Store_Name s.Supplier_Name p.PayType_Name
    LINE_FIND b.@B_ID b.ReceivingNoteB_ID g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
              g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_OPrice b.@B_Amount b.@B_nos
              b.@B_Remark
    PRINT a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name s.Supplier_Contact s.Supplier_Tel1
          s.Supplier_Addr st.Store_Name a.@A_Note a.@A_Type p.PayType_Name ac.Account_Name
          a.@A_TicketNo a.@A_Discount a.@A_SumQty a.@A_Amount a.@A_Executive a.@A_Remark
          a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
          b.@B_Discount b.@B_DPrice b.@B_OPrice b.@B_Amount b.@B_nos b.@B_Remark
    STOCK a.Store_ID -
    COST
    DEALINGS -
    BALANCE 0 -a.@A_Amount 0
    BALANCE_WHERE "a.@A_Type <> '退还现款'"
    MONEY a.Account_ID a.@A_Amount
    MONEY_WHERE "a.@A_Type = '退还现款'")

# A cash purchase raises the payable and settles it at once.
document_kind(CashOrder
    TYPE 现金采购
    HEADER T002_CashOrderA LINES T002_CashOrderB
    PARTNER Supplier
    PROCEDURES P002
    LIST a.@A_ID a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name a.Store_ID st.Store_Name
         a.PayType_ID p.PayType_Name a.Account_ID ac.Account_Name a.@A_NoteNo a.@A_Discount
         a.@A_SumQty a.@A_Amount a.@A_Executive a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No s.Supplier_Name
    LINE_FIND b.@B_ID b.PurchaseOrderB_ID g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec
              g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_OPrice b.@B_Amount
              b.@B_Remark
    PRINT a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name s.Supplier_Contact s.Supplier_Tel1
          s.Supplier_Addr st.Store_Name p.PayType_Name ac.Account_Name a.@A_NoteNo
          a.@A_Discount a.@A_SumQty a.@A_Amount a.@A_Executive a.@A_Remark a.Upd_User
          g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
          b.@B_Discount b.@B_DPrice b.@B_OPrice b.@B_Amount b.@B_Remark
    STOCK a.Store_ID +
    COST
    DEALINGS +
    BALANCE 0 a.@A_Amount a.@A_Amount
    MONEY a.Account_ID -a.@A_Amount)

# A payment settles the amounts of its lines (a return's line, negative, takes back what the
# return lowered); the money leaving the account is what was actually paid.
document_kind(Payment
    TYPE 采购付款
    HEADER T002_PaymentA LINES T002_PaymentB
    PARTNER Supplier
    PROCEDURES P002
    LIST a.@A_ID a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name a.PayType_ID p.PayType_Name
         a.Account_ID ac.Account_Name a.@A_NoteNo a.@A_APay a.@A_DPay a.@A_Executive
         a.paymentA_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No s.Supplier_Name
    LINE_FIND b.@B_ID b.ReceivingNoteB_No b.@B_Money b.@B_Payed b.@B_unPay b.@B_APay
              b.@B_Discount b.@B_DPay
              "COALESCE(r.ReceivingNoteA_Remark, t.PurchaseReturnA_Remark) AS ReceivingNoteA_Remark"
              "COALESCE('T002_ReceivingNoteA:' || CAST(r.ReceivingNoteA_ID AS TEXT), 'T002_PurchaseReturnA:' || CAST(t.PurchaseReturnA_ID AS TEXT)) AS Settled_Source"
    LINE_JOINS "LEFT JOIN T002_ReceivingNoteA r ON r.ReceivingNoteA_No = b.ReceivingNoteB_No"
               "LEFT JOIN T002_PurchaseReturnA t ON t.PurchaseReturnA_No = b.ReceivingNoteB_No"
    PRINT a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name s.Supplier_Contact s.Supplier_Tel1
          s.Supplier_Addr p.PayType_Name ac.Account_Name a.@A_NoteNo a.@A_APay a.@A_DPay
          a.@A_Executive a.paymentA_Remark a.Upd_User b.ReceivingNoteB_No b.@B_Money b.@B_Payed
          b.@B_unPay b.@B_APay b.@B_Discount b.@B_DPay
    BALANCE 0 0 "(SELECT COALESCE(SUM(l.@B_APay), 0) FROM @LINES l WHERE l.@B_No = a.@A_No)"
    MONEY a.Account_ID -a.@A_DPay)

document_kind(PriorPay
    TYPE 采购预付
    HEADER T002_PriorPayA
    PARTNER Supplier
    PROCEDURES P002
    NO_RANGE
    LIST a.@A_ID a.@A_No a.@A_Date a.Supplier_NO s.Supplier_Name a.PayType_ID p.PayType_Name
         a.Account_ID ac.Account_Name a.@A_Pay a.@A_Note a.@A_Executive a.@A_Remark a.@A_CHECK
         a.Upd_User a.Upd_Date
    SEARCH a.@A_No s.Supplier_Name p.PayType_Name
    BALANCE a.@A_Pay 0 0
    MONEY a.Account_ID -a.@A_Pay)

# A sales order moves neither goods nor money: the bills that copy its lines do.
# A quotation offers goods to a client at prices: it moves nothing and nothing refers to it.
document_kind(Quotation
    TYPE 报价单
    HEADER T003_QuotationA LINES T003_QuotationB
    PARTNER Client
    PROCEDURES P003
    LIST a.@A_ID a.@A_No a.@A_Date a.Client_NO a.Client_Name a.@A_Receiver a.@A_Rate
         a.@A_SendType a.@A_SendTime a.@A_Daily a.@A_SumQty a.@A_Total a.@A_Executive
         a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.Client_Name
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark
    PRINT a.@A_No a.@A_Date a.Client_NO a.Client_Name a.@A_Receiver c.Client_Tel1 c.Client_Fax
          c.Client_Addr a.@A_Rate a.@A_SendTime a.@A_Daily a.@A_SendType a.@A_SumQty
          a.@A_Total a.@A_Executive a.@A_Remark a.Upd_User g.Goods_BarCode b.Goods_No
          g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty b.@B_Discount b.@B_DPrice
          b.@B_Price b.@B_Amount b.@B_Remark)

document_kind(SalesOrder
    TYPE 销售订单
    HEADER T003_SalesOrderA LINES T003_SalesOrderB
    PARTNER Client
    PROCEDURES P003
    LIST a.@A_ID a.@A_No a.@A_Date a.Client_NO c.Client_Name a.@A_Note a.@A_PayType a.@A_Addr
         a.@A_Delivery a.@A_Discount a.@A_SumQty a.@A_Total a.@A_Executive a.@A_Remark
         a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No c.Client_Name
    LINE_FIND b.@B_ID g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit
              b.@B_Qty b.@B_Discount b.@B_dPrice b.@B_Price b.@B_Amount b.@B_Remark
    PRINT a.@A_No a.@A_Date a.Client_NO c.Client_Name c.Client_Contact c.Client_Tel1
          c.Client_Fax c.Client_Addr a.@A_Note a.@A_PayType a.@A_Addr a.@A_Delivery
          a.@A_Discount a.@A_SumQty a.@A_Total a.@A_Executive a.@A_Remark a.Upd_User
          g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
          b.@B_Discount b.@B_dPrice b.@B_Price b.@B_Amount b.@B_Remark)

# A sales bill takes its goods out of the header's store and raises what the client owes.
document_kind(SalesBill
    TYPE 销售开单
    HEADER T003_SalesBillA LINES T003_SalesBillB
    PARTNER Client
    PROCEDURES P003
    LIST a.@A_ID a.@A_No a.@A_Date a.Client_NO c.Client_Name a.Store_ID st.Store_Name
         a.@A_Note a.@A_NoteNo a.@A_Prompt a.@A_Discount a.@A_SumQty a.@A_Total
         a.@A_Executive a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No c.Client_Name
    LINE_FIND b.SalesOrderB_ID g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit
              b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_NOB b.@B_Remark
              b.@B_ID
    PRINT a.@A_No a.@A_Date a.Client_NO c.Client_Name c.Client_Contact c.Client_Tel1
          c.Client_Fax c.Client_Addr st.Store_Name a.@A_Note a.@A_NoteNo a.@A_Prompt
          a.@A_Discount a.@A_SumQty a.@A_Total a.@A_Executive a.@A_Remark a.Upd_User
          g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
          b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_NOB b.@B_Remark
    STOCK a.Store_ID -
    DEALINGS +
    BALANCE 0 a.@A_Total 0)

# A cash sale takes its goods out of the header's store, raises what the client owes and
# settles it at once, and brings the money into its account.
document_kind(SalesCash
    TYPE 现金销售
    HEADER T003_SalesCashA LINES T003_SalesCashB
    PARTNER Client
    PROCEDURES P003
    LIST a.@A_ID a.@A_No a.@A_Date a.Client_NO c.Client_Name a.Store_ID st.Store_Name
         a.PayType_ID p.PayType_Name a.Account_ID ac.Account_Name a.@A_NoteNo a.@A_Discount
         a.@A_SumQty a.@A_Total a.@A_Executive a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No c.Client_Name
    LINE_FIND g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
              b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark b.@B_ID
    PRINT a.@A_No a.@A_Date a.Client_NO c.Client_Name c.Client_Contact c.Client_Tel1
          c.Client_Fax c.Client_Addr st.Store_Name p.PayType_Name ac.Account_Name a.@A_NoteNo
          a.@A_Discount a.@A_SumQty a.@A_Total a.@A_Executive a.@A_Remark a.Upd_User
          g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
          b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_Remark
    STOCK a.Store_ID -
    DEALINGS +
    BALANCE 0 a.@A_Total a.@A_Total
    MONEY a.Account_ID a.@A_Total)

# A return brings its goods back into the header's store. Set off against the account
# (冲抵往来) it lowers what the client owes; refunded in cash (退还现款) the money leaves the
# refund account instead.
document_kind(SalesReturn
    TYPE 销售退货
    HEADER T003_SalesReturnA LINES T003_SalesReturnB
    PARTNER Client
    PROCEDURES P003
    LIST a.@A_ID a.@A_No a.@A_Date a.Client_NO c.Client_Name a.Store_ID st.Store_Name
         a.@A_Note a.@A_Type a.PayType_ID p.PayType_Name a.Account_ID ac.Account_Name
         a.@A_Discount a.@A_SumQty a.@A_Total a.@A_Executive a.@A_Remark
         "CASE WHEN a.@A_Off = 1 THEN '已结' ELSE '' END AS @A_Off" a.@A_CHECK a.Upd_User
         a.Upd_Date
    SEARCH a.@A_No c.Client_Name
    LINE_FIND b.SalesBillB_ID g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit
              b.@B_Qty b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_NOB b.@B_Remark
              b.@B_ID
    PRINT a.@A_No a.@A_Date a.Client_NO c.Client_Name c.Client_Contact c.Client_Tel1
          c.Client_Fax c.Client_Addr st.Store_Name a.@A_Note a.@A_Type p.PayType_Name
          ac.Account_Name a.@A_Discount a.@A_SumQty a.@A_Total a.@A_Executive a.@A_Remark
          a.Upd_User g.Goods_BarCode b.Goods_No g.Goods_Name g.Goods_Spec g.Goods_Unit b.@B_Qty
          b.@B_Discount b.@B_DPrice b.@B_Price b.@B_Amount b.@B_NOB b.@B_Remark
    STOCK a.Store_ID +
    DEALINGS -
    BALANCE 0 -a.@A_Total 0
    BALANCE_WHERE "a.@A_Type <> '退还现款'"
    MONEY a.Account_ID -a.@A_Total
    MONEY_WHERE "a.@A_Type = '退还现款'")

# A receipt settles the amounts of its lines (a return's line, negative, takes back what the
# return lowered); the money coming into the account is what was actually received.
document_kind(SalesReceive
    TYPE 销售收款
    HEADER T003_SalesReceiveA LINES T003_SalesReceiveB
    PARTNER Client
    PROCEDURES P003
    LIST a.@A_ID a.@A_No a.@A_Date a.Client_NO c.Client_Name a.PayType_ID p.PayType_Name
         a.Account_ID ac.Account_Name a.@A_NoteNo a.@A_Gether a.@A_Actual a.@A_Executive
         a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No c.Client_Name
    LINE_FIND b.@B_ID b.SalesBillB_No b.@B_Total b.@B_Receipt b.@B_Unreceived b.@B_Gether
              b.@B_Discount b.@B_Actual
              "COALESCE('T003_SalesBillA:' || CAST(r.SalesBillA_ID AS TEXT), 'T003_SalesReturnA:' || CAST(t.SalesReturnA_ID AS TEXT)) AS Settled_Source"
    LINE_JOINS "LEFT JOIN T003_SalesBillA r ON r.SalesBillA_No = b.SalesBillB_No"
               "LEFT JOIN T003_SalesReturnA t ON t.SalesReturnA_No = b.SalesBillB_No"
    PRINT a.@A_No a.@A_Date a.Client_NO c.Client_Name c.Client_Contact c.Client_Tel1
          c.Client_Addr p.PayType_Name ac.Account_Name a.@A_NoteNo a.@A_Gether a.@A_Actual
          a.@A_Executive a.@A_Remark a.Upd_User b.SalesBillB_No b.@B_Total b.@B_Receipt
          b.@B_Unreceived b.@B_Gether b.@B_Discount b.@B_Actual
    BALANCE 0 0 "(SELECT COALESCE(SUM(l.@B_Gether), 0) FROM @LINES l WHERE l.@B_No = a.@A_No)"
    MONEY a.Account_ID a.@A_Actual)

document_kind(SalesPrior
    TYPE 销售预收
    HEADER T003_SalesPriorA
    PARTNER Client
    PROCEDURES P003
    LIST a.@A_ID a.@A_No a.@A_Date a.Client_NO c.Client_Name a.PayType_ID p.PayType_Name
         a.Account_ID ac.Account_Name a.@A_Receipt a.@A_Note a.@A_Executive a.@A_Remark
         a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No c.Client_Name
    BALANCE a.@A_Receipt 0 0
    MONEY a.Account_ID a.@A_Receipt)

# The cash-and-bank documents, one header row each and no lines. A transfer takes the money out
# of one account and brings it into the other; an other expense pays it out of its account, an
# other receipt brings it in.
document_kind(AccountTurn
    TYPE 帐户转账
    HEADER T006_AccountTurn
    PROCEDURES P006
    LIST a.@A_ID a.@A_No a.@A_Date a.Account_Out "COALESCE(ao.Account_Name, '') AS Account_NAME_Out"
         a.Account_IN "COALESCE(ai.Account_Name, '') AS Account_NAME_IN" a.@A_Operator
         a.@A_Amount a.@A_NoteNO a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.@A_Operator
    JOINS "LEFT JOIN T001_Account ao ON ao.Account_ID = a.Account_Out"
          "LEFT JOIN T001_Account ai ON ai.Account_ID = a.Account_IN"
    MONEY a.Account_Out -a.@A_Amount a.Account_IN a.@A_Amount)

document_kind(OtherExpense
    TYPE 其他支出
    HEADER T006_OtherExpense
    PROCEDURES P006
    LIST a.@A_ID a.@A_No a.@A_Date a.Account_ID ac.Account_Name a.PayType_ID p.PayType_Name
         a.IncomeType_ID "COALESCE(it.IncomeType_Name, '') AS IncomeType_Name" a.@A_Operator
         a.@A_Amount a.@A_NoteNO a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.@A_Operator
    JOINS "LEFT JOIN T001_IncomeType it ON it.IncomeType_ID = a.IncomeType_ID"
    MONEY a.Account_ID -a.@A_Amount)

document_kind(OtherReceipt
    TYPE 其他收入
    HEADER T006_OtherReceipt
    PROCEDURES P006
    LIST a.@A_ID a.@A_No a.@A_Date a.Account_ID ac.Account_Name a.PayType_ID p.PayType_Name
         a.IncomeType_ID "COALESCE(it.IncomeType_Name, '') AS IncomeType_Name" a.@A_Operator
         a.@A_Amount a.@A_NoteNO a.@A_Remark a.@A_CHECK a.Upd_User a.Upd_Date
    SEARCH a.@A_No a.@A_Operator
    JOINS "LEFT JOIN T001_IncomeType it ON it.IncomeType_ID = a.IncomeType_ID"
    MONEY a.Account_ID a.@A_Amount)
