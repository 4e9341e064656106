/*
 * Builds the six purchasing document kinds as data for the shared document code: columns, boxes,
 * checks, focus targets, guards and picker maps. Each make function starts from a generic goods or
 * money document and then adjusts it, so the order of steps counts: a field must exist before
 * another is placed after it. The kinds refer to one another by table and column name, from order
 * to receiving note to return and payment. The public functions keep each result in a static, and
 * the payment and prepayment read the finished purchase order while they are built.
 */
#include "purchasing/purchasingkinds.h"

#include "core/documents/kindbuilder.h"

namespace purchasing {
namespace {

using namespace documents;

// The line pickers copy every line column into the column of the same meaning.
QList<CopiedColumn<LinePickerColumn>> copiedLines()
{
    using C = LinePickerColumn;
    // The picked line's id goes to 编号, the column that both users of this map name as their source
    // line column. The headings, inner blanks included, must equal the grid's own, since they tie
    // a value to its column. The purchase order and the cash order drop 引用单号 and do not use this
    // map.
    return {{C::LineId, QStringLiteral("编号")},      {C::BarCode, QStringLiteral("货品条码")},
            {C::GoodsNo, QStringLiteral("货品编号")}, {C::GoodsName, QStringLiteral("货 品 名 称")},
            {C::Spec, QStringLiteral("规  格")},      {C::Unit, QStringLiteral("单 位")},
            {C::OpenQty, QStringLiteral("数 量")},    {C::Discount, QStringLiteral("折扣")},
            {C::DPrice, QStringLiteral("折扣价")},    {C::Price, QStringLiteral("原  价")},
            {C::Amount, QStringLiteral("金  额")},    {C::DocumentNo, QStringLiteral("引用单号")},
            {C::Remark, QStringLiteral("备 注")}};
}

// A goods document of purchasing: the frame's goods document of the supplier under T002_.
DocumentKind purchasingDocument(GoodsDocumentNames n)
{
    // The argument is a copy, so these values overwrite what the caller passed: the empty first
    // entry of each caller's list becomes 002. The messages are defaults; the return and the cash
    // order later set check lists with their own wording.
    n.tablePrefix = QStringLiteral("002");
    n.partner = Partner::Supplier;
    n.numberMissingMessage = QStringLiteral("提示:采购单号不能为空!");
    n.badDateMessage = QStringLiteral("提示:请输入正确的采购日期!.");
    return goodsDocument(n);
}

// A note or a return a payment settles, named by its number: the payment's line would name
// another document once this one's number was freed and taken again.
ReferenceGuard settledByPayments()
{
    // The column holds the number of a receiving note or of a purchase return alike, so one guard
    // serves both kinds. The first message is for a change, the second for a delete.
    return {QStringLiteral("T002_PaymentB"), QStringLiteral("ReceivingNoteB_NO"),
            ReferenceGuard::Number,
            QStringLiteral("提示:该单在采收款单中已经被引用,如果你确认要修改该单,"
                           "请先删除采购收款单中的引用."),
            QStringLiteral("提示:该单在采购付款单中已经被引用,如果你确认要删除该单,"
                           "请先删除采购付款单中的引用.")};
}

// A receiving note stands in the middle of the chain: its lines point back at order lines, while
// returns refer to its line ids and payments to its number.
DocumentKind makeReceivingNote()
{
    DocumentKind k = purchasingDocument(
        {QString(), QStringLiteral("ReceivingNote"), QStringLiteral("F002_ReceivingNoteA"),
         QStringLiteral("采购收货单"), QStringLiteral("M002_ReceivingNoteA"), QStringLiteral("RN-"),
         QStringLiteral("收货单号"), Partner::Supplier, QString(), QString(),
         QStringLiteral("F002_ReceivingNoteA_Auto")});
    k.header.store = QStringLiteral("Store_ID");
    k.line.sourceLine = QStringLiteral("PurchaseOrderB_ID");
    k.line.sourceNo = QStringLiteral("ReceivingNoteB_nos");
    // Leads from a stored line back to its order: the order line by PurchaseOrderB_ID, then the
    // order itself by PurchaseOrderA_ID, which gives the number in PurchaseOrderA_No.
    k.lineSource = {QStringLiteral("T002_PurchaseOrderB"),
                    QStringLiteral("PurchaseOrderB_ID"),
                    {},
                    {},
                    QStringLiteral("T002_PurchaseOrderA"),
                    QStringLiteral("PurchaseOrderA_ID"),
                    QStringLiteral("PurchaseOrderA_No")};

    const HeaderField store = storeBox();
    // The last two numbers of a box are its row and half. Invoice type and ticket share row 2; the
    // payment term takes row 3, half 0.
    HeaderField note =
        box(FieldKind::Choice, QStringLiteral("ReceivingNoteA_Note"), QStringLiteral("发票类型"),
            QStringLiteral("C_ReceivingNoteA_Note"), 2, 0);
    note.items = {QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值发票")};
    note.whenAdding = QStringLiteral("收据");
    HeaderField ticket =
        box(FieldKind::Text, QStringLiteral("ReceivingNoteA_NoteNo"), QStringLiteral("票    号"),
            QStringLiteral("T_ReceivingNoteA_NoteNo"), 2, 1);
    ticket.leavesIntoGrid = true;
    HeaderField payDay =
        box(FieldKind::Whole, QStringLiteral("ReceivingNoteA_PayDay"), QStringLiteral("付款期限"),
            QStringLiteral("C_ReceivingNoteA_PayDay"), 3, 0);
    // The field is a whole number and these are the terms offered for it; itemsOnly is not set, as
    // it is for the return's refund type.
    payDay.items = {QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100"),
                    QStringLiteral("180"), QStringLiteral("360")};
    // Enter walks supplier, store, invoice type, ticket number (then the grid), payment term.
    placeAfter(k, QStringLiteral("Supplier_NO"), {store, note, ticket, payDay});
    // Appended, so the checks that goodsDocument() set up stay in force; the return and the cash
    // order assign a new list instead.
    k.checks.append(storePicked());

    k.partnerFocus = {QStringLiteral("T_Store_Name"), QStringLiteral("T_Store_Name"),
                      QStringLiteral("T_Store_Name")};
    // Focus targets are names of controls, not of columns: C_ReceivingNoteA_Note is the invoice
    // type box made above. Renaming a control means changing the focus lists that name it as well.
    k.storeFocus = {QStringLiteral("C_ReceivingNoteA_Note"),
                    QStringLiteral("C_ReceivingNoteA_Note"), QStringLiteral("T_Store_Name")};
    k.employeeFocus = {QStringLiteral("T_ReceivingNoteA_Remark"), QString(),
                       QStringLiteral("T_ReceivingNoteA_Executive")};

    // The source line in 编号, the note's own line id in the last (unnamed) column.
    k.grid.sourceLineColumn = gridColumnOf(k, QStringLiteral("编号"));
    // An empty heading selects the unnamed column. The note's own id cannot go into 编号, which
    // already holds the order's line id; the purchase order, having no source line, uses 编号 for
    // its own id.
    k.grid.ownIdColumn = gridColumnOf(k, QString());
    k.grid.escapeFocus = QStringLiteral("T_ReceivingNoteA_Executive");
    // The column map is worked out from the grid as it stands now, so a change to the grid's
    // columns belongs above this line.
    k.copyIns = {{QStringLiteral("F020_PurchaseOrder_List"), QStringLiteral("CMD_Select"),
                  QStringLiteral("选择订单"), QStringLiteral("提示：请先选择供应商!"),
                  linePickerColumnMap(k, copiedLines())}};

    k.guards = {
        {QStringLiteral("T002_PurchaseReturnB"), QStringLiteral("ReceivingNoteB_ID"),
         ReferenceGuard::LineIds,
         QStringLiteral("提示:该单在采购退货单中已经被引用,如果你确认要修改该单,"
                        "请先删除采购退货单中的引用."),
         QStringLiteral("提示:该单在采购退货单中已经被引用,如果你确认要删除该单,"
                        "请先删除采购退货单中的引用.")},
        settledByPayments(),
    };
    return k;
}

// The order starts the chain, so it sets no line source, no store and no picker. The payment and
// the prepayment copy its supplier box, its operator box and its partner settings, so a change to
// those here reaches their windows too.
DocumentKind makePurchaseOrder()
{
    DocumentKind k = purchasingDocument(
        {QString(), QStringLiteral("PurchaseOrder"), QStringLiteral("F002_PurchaseOrder"),
         QStringLiteral("采购订单"), QStringLiteral("M002_PurchaseOrder"), QStringLiteral("PO-"),
         QStringLiteral("采购单号"), Partner::Supplier, QString(), QString(),
         QStringLiteral("F002_PurchaseOrder_Auto")});
    HeaderField delivery =
        box(FieldKind::Date, QStringLiteral("PurchaseOrderA_Delivery"), QStringLiteral("交货日期"),
            QStringLiteral("D_PurchaseOrderA_Delivery"), 1, 0);
    HeaderField address =
        box(FieldKind::Text, QStringLiteral("PurchaseOrderA_Addr"), QStringLiteral("交货地址"),
            QStringLiteral("T_PurchaseOrderA_Addr"), 2, 0);
    address.leavesIntoGrid = true;
    // The place in the field list decides the walk with Enter; the row and half given to box()
    // decide the place on the window. The two are set separately and both need care when a box
    // moves.
    placeAfter(k, QStringLiteral("Supplier_NO"), {delivery, address});
    // Under "收款人：" a box that nothing fills or reads.
    k.fields.append(box(FieldKind::Unbound, QString(), QStringLiteral("收款人："),
                        QStringLiteral("TxtMoneyer(1)"), 3, 1, Area::Bottom));
    // The payment and the prepayment take over the partner settings of this finished kind, so the
    // flag holds for them as well.
    k.partner.clearKeepsPriceMode = true;
    k.partnerFocus = {QStringLiteral("T_PurchaseOrderA_Addr"),
                      QStringLiteral("T_PurchaseOrderA_Addr"),
                      QStringLiteral("D_PurchaseOrderA_Delivery")};
    k.employeeFocus = {QStringLiteral("T_PurchaseOrderA_Remark"),
                       QStringLiteral("T_PurchaseOrderA_Remark"),
                       QStringLiteral("T_PurchaseOrderA_Executive")};

    // Only the row changes; the half stays as goodsDocument() set it, so it must not be the
    // address's half 0.
    changeField(k, k.header.discount, [](HeaderField &f) { f.row = 2; }); // beside the address
    // Thirteen columns: the stored line's own id first, no source document.
    removeGridColumn(k, QStringLiteral("引用单号"));
    // Looked up after the removal, so that the index counts the columns that remain.
    k.grid.ownIdColumn = gridColumnOf(k, QStringLiteral("编号"));

    // Matched by line id rather than by the order's number, so a single received line is enough to
    // hold the whole order.
    k.guards = {{QStringLiteral("T002_ReceivingNoteB"), QStringLiteral("PurchaseOrderB_ID"),
                 ReferenceGuard::LineIds,
                 QStringLiteral("提示:该单在采购收货单中已经被引用,如果你确认要修改该单,"
                                "请先删除采购收货单中的引用."),
                 QStringLiteral("提示:该单在采购收货单中已经被引用,如果你确认要删除该单,"
                                "请先删除采购收货单中的引用.")}};
    return k;
}

// The return does with the receiving note's lines what the note does with order lines. Besides
// that it carries a refund type, a pay type and an account.
DocumentKind makePurchaseReturn()
{
    DocumentKind k = purchasingDocument(
        {QString(), QStringLiteral("PurchaseReturn"), QStringLiteral("F002_PurchaseReturnA"),
         QStringLiteral("采购退货单"), QStringLiteral("M002_PurchaseReturnA"),
         QStringLiteral("RP-"), QStringLiteral("退货单号"), Partner::Supplier, QString(), QString(),
         QStringLiteral("F002_PurchaseReturnA_Auto")});
    // The search goes by the store's name while the document itself stores Store_ID, so the list
    // has to supply Store_Name along with the document's own columns.
    k.searchFields = {{QStringLiteral("退货单号"), QStringLiteral("PurchaseReturnA_No")},
                      {QStringLiteral("仓库名称"), QStringLiteral("Store_Name")},
                      {QStringLiteral("供 应 商"), QStringLiteral("Supplier_Name")},
                      {QStringLiteral("退款类型"), QStringLiteral("PayType_Name")}};
    k.header.store = QStringLiteral("Store_ID");
    // The first guard of the receiving note searches this column, so renaming it here means
    // renaming it there.
    k.line.sourceLine = QStringLiteral("ReceivingNoteB_ID");
    // The cash order's guard looks for its number in this column; the two names have to change
    // together.
    k.line.sourceNo = QStringLiteral("PurchaseReturnB_nos");
    // Besides the keys, this source names the quantity column of the receiving note's line, which
    // the receiving note's own source does not do for the order.
    k.lineSource =
        takenBack(QStringLiteral("T002_ReceivingNoteB"), QStringLiteral("ReceivingNoteB_ID"),
                  QStringLiteral("ReceivingNoteB_Qty"), QStringLiteral("T002_ReceivingNoteA"),
                  QStringLiteral("ReceivingNoteA_ID"), QStringLiteral("ReceivingNoteA_No"));

    const HeaderField store = storeBox();
    HeaderField note =
        box(FieldKind::Choice, QStringLiteral("PurchaseReturnA_Note"), QStringLiteral("发票类型"),
            QStringLiteral("C_PurchaseReturnA_Note"), 2, 0);
    note.whenAdding = QStringLiteral("收据");
    HeaderField type =
        box(FieldKind::Choice, QStringLiteral("PurchaseReturnA_Type"), QStringLiteral("退款类型"),
            QStringLiteral("C_PurchaseReturnA_Type"), 2, 1);
    type.items = {QStringLiteral("冲抵往来"), QStringLiteral("退还现款")};
    // Closes the list to the two refund types above. The Required check below covers the remaining
    // case, a box left empty.
    type.itemsOnly = true;
    HeaderField ticket =
        box(FieldKind::Text, QStringLiteral("PurchaseReturnA_TicketNo"), QStringLiteral("票    号"),
            QStringLiteral("T_PurchaseReturnA_TicketNo"), 4, 0);
    // Moves the discount to row 4, half 1, beside the ticket at row 4, half 0. Rows 2 and 3 are
    // taken by invoice type, refund type, pay type and account.
    changeField(k, k.header.discount, [](HeaderField &f) {
        f.row = 4;
        f.half = 1;
    });
    // Enter walks supplier, store, invoice type, refund type, pay type, account, ticket number.
    placeAfter(k, QStringLiteral("Supplier_NO"),
               {store, note, type,
                payTypeBox(QStringLiteral("付款方式"), 3, 0,
                           {QStringLiteral("T_Account_Name"), QStringLiteral("T_Account_Name"),
                            QStringLiteral("T_Account_Name")}),
                accountBox(QStringLiteral("收款帐号"), 3, 1,
                           {QStringLiteral("T_PurchaseReturnA_TicketNo"),
                            QStringLiteral("T_PurchaseReturnA_TicketNo"),
                            QStringLiteral("T_PurchaseReturnA_TicketNo")}),
                ticket});
    // The closing true limits a check to a new document; with false it runs on a change as well.
    // The assignment replaces the checks made by goodsDocument(), so each one that should hold for
    // a return has to be listed here.
    k.checks = {
        {HeaderCheck::Required, k.header.number, QStringLiteral("提示:退货单号不能为空!"), true},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::ValidDate, k.header.date, QStringLiteral("提示:请输入正确的退货日期!."),
         false},
        {HeaderCheck::Picked, QStringLiteral("Supplier_NO"), QStringLiteral("提示:供应商不能为空."),
         false},
        storePicked(),
        {HeaderCheck::Required, QStringLiteral("PurchaseReturnA_Type"),
         QStringLiteral("提示:退款类型不能为空!"), false},
    };
    k.partnerFocus = {QStringLiteral("T_Store_Name"), QStringLiteral("T_Store_Name"),
                      QStringLiteral("T_Store_Name")};
    k.storeFocus = {QStringLiteral("C_PurchaseReturnA_Note"),
                    QStringLiteral("C_PurchaseReturnA_Note"),
                    QStringLiteral("C_PurchaseReturnA_Note")};
    k.employeeFocus = {QStringLiteral("T_PurchaseReturnA_Remark"),
                       QStringLiteral("T_PurchaseReturnA_Remark"),
                       QStringLiteral("T_PurchaseReturnA_Remark")};
    // The receiving note's fourteen columns; a return keeps no line id of its own.
    k.grid.sourceLineColumn = gridColumnOf(k, QStringLiteral("编号"));
    k.grid.escapeFocus = QStringLiteral("T_PurchaseReturnA_Executive");
    // The map is the receiving note's, but this picker offers lines of receiving notes, so the id
    // that lands in 编号 is stored as ReceivingNoteB_ID.
    k.copyIns = {{QStringLiteral("F020_ReceivingNote_List"), QStringLiteral("CMD_Select"),
                  QStringLiteral("选择收货单"), QStringLiteral("提示：请先选择供应商!"),
                  linePickerColumnMap(k, copiedLines())}};
    // A payment settles a return as it settles a receiving note; the change message names the
    // payment, as the delete's does.
    ReferenceGuard settled = settledByPayments();
    // The guard is this function's own copy, so the receiving note keeps its text.
    settled.changeMessage = QStringLiteral("提示:该单在采购付款单中已经被引用,如果你确认要修改该单,"
                                           "请先删除采购付款单中的引用.");
    k.guards = {settled};
    return k;
}

// Goods are bought and paid for in one document: pay type and account stand among the header
// boxes. Nothing is taken over from an order, so there is no picker, no line source and no source
// line column in the grid.
DocumentKind makeCashOrder()
{
    DocumentKind k = purchasingDocument(
        {QString(), QStringLiteral("CashOrder"), QStringLiteral("F002_CashOrderA"),
         QStringLiteral("现金采购单"), QStringLiteral("M002_CashOrderA"), QStringLiteral("CO-"),
         QStringLiteral("采购单号"), Partner::Supplier, QString(), QString(),
         QStringLiteral("F002_CashOrderA_Auto")});
    k.header.store = QStringLiteral("Store_ID");
    // Nothing fills the source line: it is stored as 0.
    k.line.sourceLine = QStringLiteral("PurchaseOrderB_ID");

    const HeaderField store = storeBox();
    // Discount at row 2, half 0, pay type at row 2, half 1, account at row 3, half 0 and ticket at
    // row 3, half 1 fill two rows exactly; moving one means moving another.
    changeField(k, k.header.discount, [](HeaderField &f) {
        f.row = 2;
        f.half = 0;
        f.blankWhenAdding = QStringLiteral("100");
    });
    HeaderField ticket =
        box(FieldKind::Text, QStringLiteral("CashOrderA_NoteNo"), QStringLiteral("票    号"),
            QStringLiteral("T_CashOrderA_NoteNo"), 3, 1);
    ticket.leavesIntoGrid = true;
    placeAfter(k, QStringLiteral("Supplier_NO"), {store});
    // The discount is the anchor, so pay type, account and ticket follow it wherever it stands in
    // the field list.
    placeAfter(k, k.header.discount,
               {payTypeBox(QStringLiteral("付款方式"), 2, 1,
                           {QStringLiteral("T_Account_Name"), QStringLiteral("T_Account_Name"),
                            QString()}),
                accountBox(QStringLiteral("付款帐号"), 3, 0,
                           {QStringLiteral("T_CashOrderA_NoteNo"),
                            QStringLiteral("T_CashOrderA_NoteNo"), QString()}),
                ticket});
    // Row 3, half 1 is the ticket's place too, but this box lies in the bottom area, so the two do
    // not meet.
    k.fields.append(box(FieldKind::Unbound, QString(), QStringLiteral("收款人："),
                        QStringLiteral("TxtMoneyer(1)"), 3, 1, Area::Bottom));
    // Replaces the whole list, as in the return. There is no storePicked() among these checks, so
    // this list does not demand a store although the window has a box for it.
    k.checks = {
        {HeaderCheck::Required, k.header.number, QStringLiteral("提示:现金采购单号不能为空!"),
         true},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::ValidDate, k.header.date, QStringLiteral("提示:请输入正确的现金采购日期!."),
         false},
        {HeaderCheck::Picked, QStringLiteral("Supplier_NO"), QStringLiteral("提示:供应商不能为空."),
         false},
    };
    k.partner.clearKeepsPriceMode = true;
    k.partnerFocus = {QStringLiteral("T_Store_Name"), QStringLiteral("T_Store_Name"),
                      QStringLiteral("T_Store_Name")};
    k.storeFocus = {QStringLiteral("T_CashOrderA_Discount"), QStringLiteral("T_PayType_Name"),
                    QStringLiteral("T_PayType_Name")};
    k.employeeFocus = {QStringLiteral("T_CashOrderA_Remark"), QStringLiteral("T_CashOrderA_Remark"),
                       QString()};
    // Thirteen columns: no source document, column 0 never filled.
    removeGridColumn(k, QStringLiteral("引用单号"));
    k.grid.escapeFocus = QStringLiteral("T_CashOrderA_Executive");
    // A return names a cash order through the source number on its line: a line with CO-15 in
    // PurchaseReturnB_nos holds cash order CO-15. A line id would not serve, since the id a return
    // stores belongs to a receiving note's line.
    k.guards = {{QStringLiteral("T002_PurchaseReturnB"), QStringLiteral("PurchaseReturnB_nos"),
                 ReferenceGuard::Number,
                 QStringLiteral("提示:该单在采购退货单中已经被引用,如果你确认要修改该单,"
                                "请先删除采购退货单中的引用."),
                 QStringLiteral("提示:该单在采购退货单中已经被引用,如果你确认要删除该单,"
                                "请先删除采购退货单中的引用.")}};
    return k;
}

// The payment and the prepayment: a supplier, a pay type and an account, no goods.
DocumentKind moneyDocument(const QString &noun, const QString &listWindow,
                           const QString &editWindow, const QString &caption, const QString &prefix)
{
    // The noun Payment gives PaymentA here and M002_PaymentA below.
    const QString a = noun + u'A';
    // The namespace must be written out: the bare name would find the function being defined here,
    // which hides the one that the using directive brings in.
    DocumentKind k = documents::moneyDocument(
        {QStringLiteral("002"), noun, listWindow, caption, QStringLiteral("M002_") + a, prefix,
         QString(), Partner::Supplier, QString(), QString(), editWindow});
    // Reads the finished order, building it if nothing has asked for it yet. makePurchaseOrder()
    // must therefore not call payment() or priorPay(): entering the initialisation of a static
    // again from within itself is undefined behaviour.
    k.partner = purchaseOrder().partner;
    return k;
}

// The lines of a payment settle documents instead of listing goods. Each names a receiving note or
// a return by number, and a return shows by its negative total: a line with -200 marks the return
// it names as offset, a line with 200 does not.
DocumentKind makePayment()
{
    DocumentKind k = moneyDocument(QStringLiteral("Payment"), QStringLiteral("F002_PaymentA"),
                                   QStringLiteral("F002_PaymentA_Auto"),
                                   QStringLiteral("采购付款单"), QStringLiteral("PM-"));
    k.searchFields = {{QStringLiteral("收货单号"), QStringLiteral("PaymentA_No")},
                      {QStringLiteral("供应商"), QStringLiteral("Supplier_Name")}};
    k.gridType = GridType::Settlement;
    // Worked out from the save button as it is at this point; choosing another button further down
    // would leave the captions behind.
    k.buttonCaptions = namedButtonCaptions(k.saveButton);
    k.line.id = QStringLiteral("PaymentB_ID");
    k.line.number = QStringLiteral("PaymentB_No");
    // The settlement columns, the offset flags and settledByPayments() name this column too. All
    // must agree, or a settled document is no longer found through its payment line.
    k.line.sourceNo = QStringLiteral("ReceivingNoteB_No");
    // The eight headings and the eight line columns after them stand in the same order, so they
    // are changed in pairs. The last two columns belong to the payment's header and take the sums.
    k.settlement = {{QStringLiteral("收货单号"), QStringLiteral("总金额"), QStringLiteral("已付款"),
                     QStringLiteral("未付款"), QStringLiteral("本次结算"), QStringLiteral("折 扣"),
                     QStringLiteral("实际付款"), QStringLiteral("备 注")},
                    QStringLiteral("ReceivingNoteB_No"),
                    QStringLiteral("PaymentB_Money"),
                    QStringLiteral("PaymentB_Payed"),
                    QStringLiteral("PaymentB_unPay"),
                    QStringLiteral("PaymentB_APay"),
                    QStringLiteral("PaymentB_Discount"),
                    QStringLiteral("PaymentB_DPay"),
                    QStringLiteral("ReceivingNoteA_Remark"),
                    QStringLiteral("PaymentA_APay"),
                    QStringLiteral("PaymentA_DPay")};
    // A payment line keeps only a number, which may belong to either table. Each entry gives the
    // table, its number column and its id column.
    k.settlement.settledDocuments = {
        {QStringLiteral("T002_ReceivingNoteA"), QStringLiteral("ReceivingNoteA_No"),
         QStringLiteral("ReceivingNoteA_ID")},
        {QStringLiteral("T002_PurchaseReturnA"), QStringLiteral("PurchaseReturnA_No"),
         QStringLiteral("PurchaseReturnA_ID")}};

    // The copy keeps the place it has on the order; row 0, half 0 is the slot that no other top
    // box of this window takes in rows 0 to 3.
    HeaderField supplier = fieldOf(purchaseOrder(), FieldKind::Partner);
    // The number stands at the top of the window but comes after the bill number in the field
    // list, so the walk with Enter reaches it late.
    HeaderField number = box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单       号"),
                             QStringLiteral("T_PaymentA_No"), 0, 1);
    HeaderField date = box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日     期"),
                           QStringLiteral("T_PaymentA_Date"), 1, 1);
    HeaderField apay = box(FieldKind::Money, QStringLiteral("PaymentA_APay"),
                           QStringLiteral("应付金额"), QStringLiteral("T_PaymentA_APay"), 3, 0);
    HeaderField dpay = box(FieldKind::Money, QStringLiteral("PaymentA_DPay"),
                           QStringLiteral("实付金额"), QStringLiteral("T_PaymentA_DPay"), 3, 1);
    HeaderField noteNo = box(FieldKind::Text, QStringLiteral("PaymentA_NoteNo"),
                             QStringLiteral("票据号码"), QStringLiteral("T_PaymentA_NoteNo"), 2, 1);
    HeaderField oper = fieldOf(purchaseOrder(), FieldKind::Operator);
    HeaderField executive =
        box(FieldKind::Employee, QStringLiteral("PaymentA_Executive"), QStringLiteral("业务员"),
            QStringLiteral("T_PaymentA_Executive"), 1, 0, Area::Bottom);
    HeaderField remark =
        box(FieldKind::Remark, QStringLiteral("paymentA_Remark"), QStringLiteral("备  注"),
            QStringLiteral("T_PaymentA_Remark"), 2, 0, Area::Bottom);
    // The tab order: supplier, pay type, account, the two sums, bill number, then below.
    k.fields = {
        supplier,
        payTypeBox(QStringLiteral("付款方式"), 1, 0,
                   {QStringLiteral("T_Account_Name"), QStringLiteral("T_Account_Name"),
                    QStringLiteral("T_Account_Name")}),
        accountBox(QStringLiteral("付款帐号"), 2, 0,
                   {QStringLiteral("T_PaymentA_APay"), QStringLiteral("FG"), QStringLiteral("FG")}),
        apay,
        dpay,
        noteNo,
        number,
        date,
        box(FieldKind::Unbound, QString(), QStringLiteral("合    计"),
            QStringLiteral("T_PaymentA_APayS"), 0, 0, Area::Bottom),
        box(FieldKind::Unbound, QString(), QString(), QStringLiteral("T_PaymentA_DPayS"), 0, 1,
            Area::Bottom),
        oper,
        executive,
        remark,
        box(FieldKind::Unbound, QString(), QStringLiteral("收款人："),
            QStringLiteral("TxtMoneyer(1)"), 3, 1, Area::Bottom)};
    // Each sum goes to two boxes: the first is bound to a header column, the second lies below and
    // has no column, so it only shows the sum. Lines settling 700 and 300 give 1000 in both.
    k.settledTotalBoxes = {QStringLiteral("T_PaymentA_APay"), QStringLiteral("T_PaymentA_APayS")};
    k.paidTotalBoxes = {QStringLiteral("T_PaymentA_DPay"), QStringLiteral("T_PaymentA_DPayS")};
    // The line's position takes the place of %1, so the third line is reported as 第3行. The number
    // is the line's only link to the document it settles.
    k.lineWithoutNumberMessage =
        QStringLiteral("提示:第%1行没有收货单号,不能保存.请删除该行,或用\"选择收货单\"选择单据.");
    // Pay type and account are demanded here and in the prepayment, while the return and the cash
    // order have both boxes without such checks in their lists.
    k.checks = {
        {HeaderCheck::Required, k.header.number, QStringLiteral("提示:付款单号不能为空!"), true},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::ValidDate, k.header.date, QStringLiteral("提示:请输入正确的付款日期!."),
         false},
        {HeaderCheck::Picked, QStringLiteral("Supplier_NO"), QStringLiteral("提示:供应商不能为空."),
         false},
        payTypePicked(QStringLiteral("提示:付款类型不能为空.")),
        accountPicked(QStringLiteral("提示:付款帐号不能为空.")),
    };
    k.partnerFocus = {QStringLiteral("T_PayType_Name"), QStringLiteral("T_PayType_Name"),
                      QStringLiteral("T_PayType_Name")};
    k.employeeFocus = {QStringLiteral("T_PaymentA_Remark"), QString(),
                       QStringLiteral("T_PaymentA_Executive")};
    k.grid.escapeFocus = QStringLiteral("T_PaymentA_Executive");
    // Each open document: its number, total, what was paid, what is outstanding (settled now
    // in full, at the window's discount) and its remark, into the hidden last column.
    using S = SettlementPickerColumn;
    // A document of 1000 with 300 paid brings 700 as outstanding and 700 again as the amount
    // settled now. Discount and actual payment have no entry in the map.
    k.copyIns = {{QStringLiteral("F020_ReceivingNote_Count"), QStringLiteral("CMD_Select"),
                  QStringLiteral("选择收货单"), QStringLiteral("提示：请先选择供应商!"),
                  settlementPickerColumnMap(k, {{S::DocumentNo, QStringLiteral("收货单号")},
                                                {S::Total, QStringLiteral("总金额")},
                                                {S::Paid, QStringLiteral("已付款")},
                                                {S::Outstanding, QStringLiteral("未付款")},
                                                {S::OpenAmount, QStringLiteral("本次结算")},
                                                {S::Remark, QString()}})}};
    // A stored line with a negative total settles a return: it carries the offset flag while
    // a payment line names it.
    k.effects.offsetFlags = {
        {QStringLiteral("T002_PurchaseReturnA"), QStringLiteral("PurchaseReturnA_No"),
         QStringLiteral("PurchaseReturnA_Off"), QStringLiteral("ReceivingNoteB_No"),
         QStringLiteral("PaymentB_Money")}};
    return k;
}

// A prepayment is a header alone: an amount paid to a supplier before there is a document to
// settle. It starts from the same money document as the payment and takes away what belongs to
// lines.
DocumentKind makePriorPay()
{
    DocumentKind k = moneyDocument(QStringLiteral("PriorPay"), QStringLiteral("F002_PriorPayA"),
                                   QStringLiteral("F002_PriorPayA_Auto"),
                                   QStringLiteral("采购预付单"), QStringLiteral("PP-"));
    k.searchFields = {{QStringLiteral("预付单号"), QStringLiteral("PriorPayA_No")},
                      {QStringLiteral("供应商"), QStringLiteral("Supplier_Name")},
                      {QStringLiteral("付款类型"), QStringLiteral("PayType_Name")}};
    k.gridType = GridType::None;
    // Without a grid there are no lines to load or print, so the names that go with them are
    // emptied and must not be set again further down.
    k.lineTable.clear();
    k.linesProcedure.clear();
    k.printProcedure.clear();
    k.formTemplate.clear();
    k.listHasDates = false;
    // Its list has no printed form to reprint: no 重打 (设置 stays, for the list's template).
    k.listReprint = false;
    // Belongs with the false on both number checks below: a change writes the number too, so it
    // must then be tested again for being empty or already taken.
    k.numberRewritten = true;
    k.saveButton = QStringLiteral("CMD_SAVES");
    k.buttonCaptions = {{QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&X)")}};

    HeaderField supplier = fieldOf(purchaseOrder(), FieldKind::Partner);
    HeaderField number = box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单    号"),
                             QStringLiteral("T_PriorPayA_No"), 0, 0);
    HeaderField date = box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日    期"),
                           QStringLiteral("T_PriorPayA_Date"), 0, 1);
    // The supplier is a local copy, so the order's box stays where it is. Number and date fill row
    // 0 in this window, which pushes the supplier to row 1.
    supplier.row = 1;
    supplier.half = 0;
    // Two checks below concern this amount, so an empty box and an entry such as 12a each have a
    // message of their own.
    HeaderField pay = box(FieldKind::Money, QStringLiteral("PriorPayA_Pay"),
                          QStringLiteral("预付金额"), QStringLiteral("T_PriorPayA_Pay"), 2, 1);
    pay.plainWhenLoaded = true;
    HeaderField note = box(FieldKind::Text, QStringLiteral("PriorPayA_Note"),
                           QStringLiteral("票据号码"), QStringLiteral("T_PriorPayA_Note"), 3, 0);
    HeaderField remark =
        box(FieldKind::Remark, QStringLiteral("PriorPayA_Remark"), QStringLiteral("备    注"),
            QStringLiteral("T_PriorPayA_Remark"), 4, 0);
    HeaderField executive =
        box(FieldKind::Employee, QStringLiteral("PriorPayA_Executive"), QStringLiteral("业务员"),
            QStringLiteral("T_PriorPayA_Executive"), 5, 0);
    HeaderField oper = fieldOf(purchaseOrder(), FieldKind::Operator);
    // With no grid between an upper and a lower part, the operator joins the employee in row 5 of
    // the top area. Its half is still the one copied from the order.
    oper.area = Area::Top;
    oper.row = 5;
    k.fields = {
        number,
        date,
        supplier,
        payTypeBox(QStringLiteral("付款方式"), 1, 1,
                   {QStringLiteral("T_Account_Name"), QStringLiteral("T_Account_Name"), QString()}),
        accountBox(
            QStringLiteral("付款帐号"), 2, 0,
            {QStringLiteral("T_PriorPayA_Pay"), QStringLiteral("T_PriorPayA_Pay"), QString()}),
        pay,
        note,
        remark,
        executive,
        oper};
    k.employeeButton = QStringLiteral("CMD_PriorPayA_Executive");
    k.partnerFocus = {QStringLiteral("T_PayType_Name"), QStringLiteral("T_PayType_Name"),
                      QString()};
    k.employeeFocus = {QStringLiteral("T_UPD_USER"), QString(),
                       QStringLiteral("T_PriorPayA_Executive")};
    // The number is checked on a change too: it is written back from the window.
    k.checks = {
        {HeaderCheck::Required, k.header.number, QStringLiteral("提示:预付单号不能为空!"), false},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:编号重复!"), false},
        {HeaderCheck::Required, k.header.date, QStringLiteral("提示:预付日期不能为空."), false},
        {HeaderCheck::ValidDate, k.header.date, QStringLiteral("提示：日期错误!"), false},
        {HeaderCheck::Picked, QStringLiteral("Supplier_NO"), QStringLiteral("提示:供应商不能为空."),
         false},
        payTypePicked(QStringLiteral("提示:付款类型不能为空.")),
        {HeaderCheck::Required, QStringLiteral("PriorPayA_Pay"),
         QStringLiteral("预付金额不能为空."), false},
        {HeaderCheck::Numeric, QStringLiteral("PriorPayA_Pay"),
         QStringLiteral("出错提示！输入的预付金额必须要为数值型数据"), false},
    };
    return k;
}

} // namespace

const DocumentKind &purchaseOrder()
{
    // Built once, on the first call, even if several threads ask together, and kept until the
    // program ends. Callers share one constant object, so a variation has to start from a copy.
    static const DocumentKind kind = makePurchaseOrder();
    return kind;
}

const DocumentKind &receivingNote()
{
    static const DocumentKind kind = makeReceivingNote();
    return kind;
}

const DocumentKind &purchaseReturn()
{
    static const DocumentKind kind = makePurchaseReturn();
    return kind;
}

const DocumentKind &cashOrder()
{
    static const DocumentKind kind = makeCashOrder();
    return kind;
}

const DocumentKind &payment()
{
    // The first call may build the purchase order as well, since makePayment() takes boxes and
    // partner settings from it.
    static const DocumentKind kind = makePayment();
    return kind;
}

const DocumentKind &priorPay()
{
    // Depends on the purchase order in the same way, but not on payment(), so the two money kinds
    // can be asked for in either order.
    static const DocumentKind kind = makePriorPay();
    return kind;
}

} // namespace purchasing
