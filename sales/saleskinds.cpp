/*
 * Describes six sales documents as data for the document frame: columns, boxes, focus, checks,
 * grid, pickers and guards. The order, bill, cash sale and return start from salesDocument, the
 * receipt and prepayment from moneyDocument, and a make function then overrides what differs.
 * Later steps look things up by caption, column or catalog, so the order of statements matters:
 * columns are renamed before a picker is mapped, and boxes placed before their choosers are
 * captioned. The finished kinds sit in function-local statics, and the receipt and prepayment copy
 * fields from the finished order.
 */
#include "sales/saleskinds.h"

#include "core/documents/kindbuilder.h"
#include "core/documents/printedform.h"
#include "sales/waybillpage.h"

namespace sales {

using namespace documents;

// Gives a kind the buttons and Enter handling of the sales edit windows. The loop reaches only
// fields present at the call, so salesDocument runs it on a filled frame. The receipt replaces
// k.fields afterwards and therefore sets its remark to one line itself; the prepayment does not
// call this at all.
void useSalesFrame(DocumentKind &k)
{
    // Set before the button list, because the list takes the Save button's name from here.
    k.saveButton = QStringLiteral("Cmd_Save");
    k.buttons = {{EditAction::Preview, QStringLiteral("CMD_PREVIEW"), QStringLiteral("预  览(&V)")},
                 {EditAction::Print, QStringLiteral("CMD_PRINT"), QStringLiteral("打  印(&P)")},
                 {EditAction::NewDocument, QStringLiteral("Cmd_Add"), QStringLiteral("新  增(&A)")},
                 {EditAction::Save, k.saveButton, QStringLiteral("保 存(&S)")},
                 {EditAction::Close, QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&X)")}};
    k.commandAfterCaption = true;
    k.partner.typingDropsPick = true;
    k.listEnterMovesOn = true;
    // Only the prepayment's remark takes several lines: Enter leaves the others.
    for (HeaderField &f : k.fields) {
        // The flag can only be switched on here: a field that is already one-line stays so,
        // whatever its kind.
        f.oneLine = f.oneLine || f.kind == FieldKind::Remark;
    }
}

namespace {

// The lists of the pay-type and account drop-downs under the sales captions: 收款方式 and
// 收款帐号, or 退款方式 and 退款帐号 (the return).
void useSalesChooserCaptions(DocumentKind &k, const QString &payType, const QString &account)
{
    // Boxes are matched by catalog, and a field with neither catalog passes untouched. Call this
    // once the pay-type and account boxes are in k.fields, since a box added later would keep the
    // chooser caption it was built with.
    for (HeaderField &f : k.fields) {
        if (f.catalog == QLatin1String("PayType")) {
            f.chooserCaption = payType;
        } else if (f.catalog == QLatin1String("Account")) {
            f.chooserCaption = account;
        }
    }
}

// The captions for money coming in, used by the order, cash sale, receipt and prepayment. The
// return passes its own pair to the overload above, because there money goes back to the client.
void useSalesChooserCaptions(DocumentKind &k)
{
    useSalesChooserCaptions(k, QStringLiteral("收款方式"), QStringLiteral("收款帐号"));
}

// A goods document of sales: the frame's goods document of the client under T003_, its totals
// in <Doc>A_Total, its price in <Doc>B_Price, new lines priced from the goods' sale price.
DocumentKind salesDocument(GoodsDocumentNames n, const QString &waybillCaption,
                           WaybillPageConfig waybill = {})
{
    // Prefix and partner are set here over whatever the caller passed, which is why the make
    // functions can leave the first entry of their names empty.
    n.tablePrefix = QStringLiteral("003");
    n.partner = Partner::Client;
    DocumentKind k = goodsDocument(n);
    // The names that follow are built from the noun. For SalesBill, a is SalesBillA, the header
    // amount becomes SalesBillA_Total and the line price SalesBillB_Price.
    const QString a = n.noun + u'A';
    k.header.amount = a + QStringLiteral("_Total");
    k.line.price = n.noun + QStringLiteral("B_Price");
    // Renames the box of the total to follow its column, for a bill from T_SalesBillA_Amount to
    // T_SalesBillA_Total. Code that names this box after this point has to use the new name.
    changeField(k, QStringLiteral("T_") + a + QStringLiteral("_Amount"), [&a](HeaderField &f) {
        f.box = QStringLiteral("T_") + a + QStringLiteral("_Total");
    });
    // The column is found by its old caption, inner spaces included. copiedLines refers to it as 单
    // 价, so the rename must be done before a kind maps its line picker.
    k.grid.columns[gridColumnOf(k, QStringLiteral("原  价"))].caption = QStringLiteral("单  价");
    k.grid.priceBase = QStringLiteral("Goods_Price");
    k.grid.escapeFocus = QStringLiteral("T_") + a + QStringLiteral("_Executive");
    useSalesFrame(k);
    k.documentPageCaption = n.caption + QStringLiteral("管理");
    // Assigned rather than appended, so these two pages replace whatever page list goodsDocument
    // gave the kind.
    k.pages = {waybillPage(waybillCaption, waybill), EditPage::reportSettings()};
    return k;
}

// The line pickers copy every line column into the column of the same meaning; the source
// line and its document go under the kind's captions.
QList<CopiedColumn<LinePickerColumn>> copiedLines(const QString &lineId, const QString &document)
{
    using C = LinePickerColumn;
    // On the left stands the picker's column, on the right the caption of the grid column that
    // receives it. Captions have to agree with the grid's to the last inner space and be in place
    // before linePickerColumnMap is called. 数 量 is filled from OpenQty, the picker's open
    // quantity.
    return {{C::LineId, lineId},
            {C::BarCode, QStringLiteral("货品条码")},
            {C::GoodsNo, QStringLiteral("货品编号")},
            {C::GoodsName, QStringLiteral("货 品 名 称")},
            {C::Spec, QStringLiteral("规  格")},
            {C::Unit, QStringLiteral("单 位")},
            {C::OpenQty, QStringLiteral("数 量")},
            {C::Discount, QStringLiteral("折扣")},
            {C::DPrice, QStringLiteral("折扣价")},
            {C::Price, QStringLiteral("单  价")},
            {C::Amount, QStringLiteral("金  额")},
            {C::DocumentNo, document},
            {C::Remark, QStringLiteral("备 注")}};
}

// Shared by the bill and the order, which keep the value in columns of their own and show it at
// different places: row 2, half 0 on the bill and row 3, half 1 on the order.
HeaderField invoiceType(const QString &column, const QString &name, int row, int half)
{
    HeaderField f = box(FieldKind::Choice, column, QStringLiteral("发票类型"), name, row, half);
    // itemsOnly is not touched here, whereas the return's refund type switches it on for its list.
    f.items = {QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值发票")};
    return f;
}

// A bill or a return a receipt settles, named by its number: the receipt's line would name
// another document once this one's number was freed and taken again.
ReferenceGuard settledByReceipts()
{
    // The two texts are for a change and for a deletion, in that order. One guard serves bills and
    // returns alike, because a receipt line keeps the number of either in SalesBillB_No.
    ReferenceGuard receipts{QStringLiteral("T003_SalesReceiveB"), QStringLiteral("SalesBillB_No"),
                            ReferenceGuard::Number,
                            QStringLiteral("提示:该单在销售收款单中已经被引用,如果你确认要修改该单,"
                                           "请先删除销售收款单中的引用."),
                            QStringLiteral("提示:该单在销售收款单中已经被引用,如果你确认要删除该单,"
                                           "请先删除销售收款单中的引用.")};
    // The match is on the document's number, which exists without lines, so a bill or return that
    // has none is still asked about.
    receipts.evenWithoutLines = true;
    return receipts;
}

// The bill stands in the middle of the chain. It takes lines from orders, returns name its line
// ids, and receipts name its number. A column renamed here therefore has partners in the order's
// guard, in makeSalesReturn and in settledByReceipts, and these have to change together.
DocumentKind makeSalesBill()
{
    DocumentKind k = salesDocument(
        {QString(), QStringLiteral("SalesBill"), QStringLiteral("F003_SalesBill"),
         QStringLiteral("销售开单"), QStringLiteral("M003_SalesBill"), QStringLiteral("SB-"),
         QStringLiteral("销售单号"), Partner::Client, QStringLiteral("提示:销售开单单号不能为空!"),
         QStringLiteral("提示:请输入正确的销售开单日期!."), QStringLiteral("F003_SalesBill_Auto")},
        QStringLiteral("快递单管理"));
    k.header.store = QStringLiteral("Store_ID");
    // The same column is named by the guard in makeSalesOrder, which looks for order line ids in
    // T003_SalesBillB. This stored id is what lets the guard find the bills drawn from an order.
    k.line.sourceLine = QStringLiteral("SalesOrderB_ID");
    k.line.sourceNo = QStringLiteral("SalesBillB_NOB");
    // Leads from a bill line back to its order: the line table by SalesOrderB_ID, then the header
    // table by SalesOrderA_ID, where SalesOrderA_No is the order's number. The two empty entries
    // stay at their defaults.
    k.lineSource = {QStringLiteral("T003_SalesOrderB"),
                    QStringLiteral("SalesOrderB_ID"),
                    {},
                    {},
                    QStringLiteral("T003_SalesOrderA"),
                    QStringLiteral("SalesOrderA_ID"),
                    QStringLiteral("SalesOrderA_No")};

    const HeaderField store = storeBox();
    HeaderField noteNo =
        box(FieldKind::Text, QStringLiteral("SalesBillA_NoteNo"), QStringLiteral("票    号"),
            QStringLiteral("T_SalesBillA_NoteNo"), 2, 1);
    noteNo.leavesIntoGrid = true;
    HeaderField prompt =
        box(FieldKind::Whole, QStringLiteral("SalesBillA_Prompt"), QStringLiteral("收款期限"),
            QStringLiteral("C_SalesbillA_Prompt"), 3, 0);
    prompt.items = {QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100"),
                    QStringLiteral("180"), QStringLiteral("360")};
    prompt.leavesIntoGrid = true;
    // Enter walks client, store, discount, invoice type, invoice number, payment term.
    placeAfter(k, QStringLiteral("Client_NO"), {store});
    // The position in the field list decides the Enter walk, while row and half only decide where
    // a box is drawn. Both calls need an anchor column that is already in the list.
    placeAfter(
        k, k.header.discount,
        {invoiceType(QStringLiteral("SalesBillA_Note"), QStringLiteral("C_SalesBillA_Note"), 2, 0),
         noteNo, prompt});
    // Appended, so the checks that came with the goods frame stay in force.
    k.checks.append(storePicked());

    k.partnerFocus = {QStringLiteral("T_Store_Name"), QStringLiteral("T_Store_Name"),
                      QStringLiteral("T_Client_Name")};
    k.storeFocus = {QStringLiteral("T_SalesBillA_Discount"), QStringLiteral("C_SalesBillA_Note"),
                    QStringLiteral("T_SalesBillA_Discount")};
    k.employeeFocus = {QStringLiteral("T_SalesBillA_Remark"), QStringLiteral("T_SalesBillA_Remark"),
                       QStringLiteral("T_SalesBillA_Executive")};

    // The order line a copied line came from in 订单编号, its order's number in 所属单号, the
    // bill's own line id in the last column.
    k.grid.columns[0].caption = QStringLiteral("订单编号");
    // Column 0 now holds the id of the order line, so the bill's own line id needs another column
    // and gets the last one.
    k.grid.sourceLineColumn = 0;
    // Has to be looked up before the next statement renames it, as the grid then no longer has a
    // column under 引用单号.
    k.grid.sourceNoColumn = gridColumnOf(k, QStringLiteral("引用单号"));
    k.grid.columns[k.grid.sourceNoColumn].caption = QStringLiteral("所属单号");
    // With the fourteen columns of the goods grid this gives 14 - 1 = 13, just behind the remark
    // in 12. The index is fixed at this moment, so a column added or removed later would leave it
    // pointing wrong.
    k.grid.ownIdColumn = int(k.grid.columns.size()) - 1;
    k.grid.columns[k.grid.ownIdColumn].caption = QStringLiteral("编号");
    // Built after the renames above, because it refers to the new captions: the order line's id
    // goes under 订单编号 and the order's number under 所属单号.
    k.copyIns = {{QStringLiteral("F020_SalesOrder_List"), QStringLiteral("CMD_Select"),
                  QStringLiteral("选择订单"), QStringLiteral("提示：请先选择客户!"),
                  linePickerColumnMap(
                      k, copiedLines(QStringLiteral("订单编号"), QStringLiteral("所属单号")))}};

    // Returns name the bill's lines, receipts its number (also a bill without lines).
    k.guards = {{QStringLiteral("T003_SalesReturnB"), QStringLiteral("SalesBillB_ID"),
                 ReferenceGuard::LineIds,
                 QStringLiteral("提示:该单在销售退货单中已经被引用,如果你确认要修改该单,"
                                "请先删除销售退货单中的引用."),
                 QStringLiteral("提示:该单在销售退货单中已经被引用,如果你确认要删除该单,"
                                "请先删除销售退货单中的引用.")},
                settledByReceipts()};
    // Of the four goods documents, only the bill and the cash sale set this here.
    k.effects.unpacking = true;
    return k;
}

// The order is where the chain begins, so its grid loses the source-number column and no copy-in
// is set. The receipt and the prepayment copy its client and operator fields through fieldOf: a
// new label, box or place for these two shows up there as well, unless it is overridden.
DocumentKind makeSalesOrder()
{
    DocumentKind k = salesDocument(
        {QString(), QStringLiteral("SalesOrder"), QStringLiteral("F003_SalesOrder"),
         QStringLiteral("销售订单"), QStringLiteral("M003_SalesOrder"), QStringLiteral("SO-"),
         QStringLiteral("销售单号"), Partner::Client, QStringLiteral("提示:销售单号不能为空!"),
         QStringLiteral("提示:请输入正确的销售日期!."), QStringLiteral("F003_SalesOrder_Auto")},
        QStringLiteral("速递单管理"));
    k.line.dprice = QStringLiteral("SalesOrderB_dPrice");
    // Its list reads its rows again once a changed order's window has closed.
    k.listRefreshAfterChange = true;

    HeaderField delivery =
        box(FieldKind::Date, QStringLiteral("SalesOrderA_Delivery"), QStringLiteral("送货日期"),
            QStringLiteral("D_SalesOrderA_Delivery"), 1, 0);
    HeaderField payType =
        catalogBox(QStringLiteral("PayType"), QStringLiteral("SalesOrderA_PayType"),
                   QStringLiteral("收款方式"), QStringLiteral("T_PayType_Name"), 3, 0,
                   {QStringLiteral("T_SalesOrderA_Addr"), QStringLiteral("T_SalesOrderA_Addr"),
                    QStringLiteral("T_PayType_Name")});
    // Unlike the payTypeBox used by the cash sale and the return, this box is given a column of
    // the order's own, SalesOrderA_PayType, and works with storesName set and no findColumn.
    payType.storesName = true;
    payType.findColumn.clear();
    HeaderField address =
        box(FieldKind::Text, QStringLiteral("SalesOrderA_Addr"), QStringLiteral("交货地址"),
            QStringLiteral("T_SalesOrderA_Addr"), 2, 0);
    // The address is the last of the boxes placed after the discount, so the walk goes on from it
    // into the grid.
    address.leavesIntoGrid = true;
    placeAfter(k, QStringLiteral("Client_NO"), {delivery});
    placeAfter(
        k, k.header.discount,
        {payType,
         invoiceType(QStringLiteral("SalesOrderA_Note"), QStringLiteral("T_SalesOrder_Note"), 3, 1),
         address});
    // Makes room on the window: the discount goes to row 2, half 1, beside the address in half 0,
    // while pay type and invoice type share row 3. Its turn in the Enter walk does not change,
    // because its place in the list stays the same.
    changeField(k, k.header.discount, [](HeaderField &f) {
        f.row = 2;
        f.half = 1;
    });

    k.partnerFocus = {QStringLiteral("T_SalesOrderA_Addr"), QString(),
                      QStringLiteral("T_Client_Name")};
    k.employeeFocus = {QStringLiteral("T_SalesOrderA_Remark"),
                       QStringLiteral("T_SalesOrderA_Remark"),
                       QStringLiteral("T_SalesOrderA_Executive")};

    // Thirteen columns: the stored line's own id first, no source document, the remark in 11.
    removeGridColumn(k, QStringLiteral("引用单号"));
    // 引用单号 stood at index 11, so its removal moves the remark from 12 to 11 and leaves column 0
    // where it was.
    k.grid.ownIdColumn = 0;

    useSalesChooserCaptions(k);
    // A bill keeps the id of the order line it was copied from, so this guard goes by line ids.
    // Its table and column are the ones makeSalesBill writes the link to.
    k.guards = {{QStringLiteral("T003_SalesBillB"), QStringLiteral("SalesOrderB_ID"),
                 ReferenceGuard::LineIds,
                 QStringLiteral("提示:该单在销售开单中已经被引用,如果你确认要修改该单,"
                                "请先删除销售单中的引用."),
                 QStringLiteral("提示:该单在销售开单中已经被引用,如果你确认要删除该单,"
                                "请先删除销售开单中的引用.")}};
    return k;
}

// The store box of a goods document of sales, on the row under the client.
HeaderField payeeBox()
{
    // Unbound and without a column name, so the payee is not tied to a header column. The cash
    // sale and the return append it at the end of their fields, in the bottom area.
    return box(FieldKind::Unbound, QString(), QStringLiteral("收款人："),
               QStringLiteral("TxtMoneyer(1)"), 3, 1, Area::Bottom);
}

ReferenceGuard returnsNameNumber()
{
    // SalesReturnB_NOB is the column makeSalesReturn uses for the number of a line's source
    // document. A cash sale is therefore found by its number, while a bill is found through its
    // line ids.
    ReferenceGuard g{QStringLiteral("T003_SalesReturnB"), QStringLiteral("SalesReturnB_NOB"),
                     ReferenceGuard::Number,
                     QStringLiteral("提示:该单在销售退货单中已经被引用,如果你确认要修改该单,"
                                    "请先删除销售退货单中的引用."),
                     QStringLiteral("提示:该单在销售退货单中已经被引用,如果你确认要删除该单,"
                                    "请先删除销售退货单中的引用.")};
    // Asked over the stored rows: a cash sale whose lines were all removed is still named.
    g.evenWithoutLines = true;
    return g;
}

// The cash sale is sold and paid in one document: pay type and account are required here, whereas
// a bill's payment comes later with a receipt. It sets no line source and no copy-in, and returns
// refer to it by number alone.
DocumentKind makeSalesCash()
{
    DocumentKind k = salesDocument(
        {QString(), QStringLiteral("SalesCash"), QStringLiteral("F003_SalesCash"),
         QStringLiteral("现金销售"), QStringLiteral("M003_SalesCash"), QStringLiteral("SC-"),
         QStringLiteral("现金销售单号"), Partner::Client,
         QStringLiteral("提示:现金销售单号不能为空!"),
         QStringLiteral("提示:请输入正确的现金销售日期!."), QStringLiteral("F003_SalesCash_Auto")},
        QStringLiteral("速递单管理"));
    k.title = QStringLiteral("现金销售单");
    // Only the box gets another name. The field is found by the column in k.header.number, and
    // that column stays as it was.
    changeField(k, k.header.number,
                [](HeaderField &f) { f.box = QStringLiteral("T_SalesCashA_NO"); });
    k.header.store = QStringLiteral("Store_ID");

    HeaderField noteNo =
        box(FieldKind::Text, QStringLiteral("SalesCashA_NoteNo"), QStringLiteral("票    号"),
            QStringLiteral("T_SalesCashA_NoteNo"), 2, 1);
    noteNo.leavesIntoGrid = true;
    // Leaving it for the grid, the walk goes on at line 1, column 1 (the bar code a counter
    // scans), not at the first open line's entry column.
    k.grid.tabEntersFirstOpenLine = false;
    // Puts the discount in row 2, half 0, so that the invoice number can stand beside it in half
    // 1.
    changeField(k, k.header.discount, [](HeaderField &f) {
        f.row = 2;
        f.half = 0;
    });
    // Enter walks client, store, discount, pay type, account, invoice number, into the grid.
    placeAfter(k, QStringLiteral("Client_NO"), {storeBox()});
    // Pay type comes before account in the walk although it is drawn in half 1 of row 3 and the
    // account in half 0.
    placeAfter(
        k, k.header.discount,
        {payTypeBox(QStringLiteral("收款方式"), 3, 1,
                    {QStringLiteral("T_Account_Name"), QStringLiteral("T_Account_Name"),
                     QStringLiteral("T_PayType_Name")}),
         accountBox(QStringLiteral("账    号"), 3, 0,
                    {QStringLiteral("T_SalesCashA_NoteNo"), QStringLiteral("T_SalesCashA_NoteNo"),
                     QStringLiteral("T_Account_Name")}),
         noteNo});
    k.fields.append(payeeBox());
    // These three join the checks of the goods frame. The receipt and the prepayment assign their
    // list instead and so have to name every check they want.
    k.checks += {
        storePicked(),
        accountPicked(QStringLiteral("提示:账号不能为空.")),
        payTypePicked(QStringLiteral("提示:收款类型不能为空.")),
    };
    k.partnerFocus = {QStringLiteral("T_Store_Name"), QStringLiteral("T_Store_Name"),
                      QStringLiteral("T_Client_Name")};
    k.storeFocus = {QStringLiteral("T_SalesCashA_Discount"),
                    QStringLiteral("T_SalesCashA_Discount"), QStringLiteral("T_Store_Name")};
    k.employeeFocus = {QStringLiteral("T_SalesCashA_Remark"), QStringLiteral("T_SalesCashA_Remark"),
                       QStringLiteral("T_SalesCashA_Executive")};
    // Thirteen columns: column 0 never filled, no source document, the remark in 11.
    removeGridColumn(k, QStringLiteral("引用单号"));
    // A second list of cash sales under the same rights: it fetches nothing, and its 新增
    // opens the cash sale, whose save refreshes the first list.
    DocumentList second;
    // The rest of the list keeps its defaults; only the date range, reprinting and the form
    // designer are switched off.
    second.window = QStringLiteral("F020_ReportAdd");
    second.caption = QStringLiteral("快递报表管理");
    second.hasDates = false;
    second.reprint = false;
    second.design = false;
    k.otherLists = {second};
    k.listRefreshAfterChange = true;
    useSalesChooserCaptions(k);
    k.guards = {returnsNameNumber()};
    k.effects.unpacking = true;
    return k;
}

// A return takes its lines from bills and may itself be settled by a receipt. The refund adds a
// type, a method and an account to the header, and all three must be filled, as the checks below
// demand.
DocumentKind makeSalesReturn()
{
    DocumentKind k =
        salesDocument({QString(), QStringLiteral("SalesReturn"), QStringLiteral("F003_SalesReturn"),
                       QStringLiteral("销售退货"), QStringLiteral("M003_SalesReturn"),
                       QStringLiteral("SRT-"), QStringLiteral("销售退货单号"), Partner::Client,
                       QStringLiteral("提示:销售退货单号不能为空!"),
                       QStringLiteral("提示:请输入正确的销售退货日期!."),
                       QStringLiteral("F003_SalesReturn_Auto")},
                      QStringLiteral("快递单管理"), {false, false});
    k.title = QStringLiteral("销售退货单");
    changeField(k, k.header.number,
                [](HeaderField &f) { f.box = QStringLiteral("T_SalesReturnA_NO"); });
    k.header.store = QStringLiteral("Store_ID");
    // Two guards elsewhere rely on these columns: the bill's searches SalesBillB_ID for its line
    // ids, and returnsNameNumber searches SalesReturnB_NOB for a cash sale's number. Rename either
    // column and its guard has to follow.
    k.line.sourceLine = QStringLiteral("SalesBillB_ID");
    k.line.sourceNo = QStringLiteral("SalesReturnB_NOB");
    // Besides the tables and keys, takenBack is given SalesBillB_Qty, the quantity on the bill
    // line. The bill's own lineSource names no quantity column.
    k.lineSource = takenBack(QStringLiteral("T003_SalesBillB"), QStringLiteral("SalesBillB_ID"),
                             QStringLiteral("SalesBillB_Qty"), QStringLiteral("T003_SalesBillA"),
                             QStringLiteral("SalesBillA_ID"), QStringLiteral("SalesBillA_No"));

    HeaderField note = box(FieldKind::Text, QStringLiteral("SalesReturnA_Note"),
                           QStringLiteral("票    号"), QStringLiteral("T_SalesReturnA_Note"), 2, 1);
    HeaderField type = box(FieldKind::Choice, QStringLiteral("SalesReturnA_Type"),
                           QStringLiteral("退款类型"), QStringLiteral("C_SalesReturnA_Type"), 4, 0);
    type.items = {QStringLiteral("冲抵往来"), QStringLiteral("退还现款")};
    // Restricts the box to the two items above; the Required check further down refuses an empty
    // one.
    type.itemsOnly = true;
    // The type is drawn in row 4, below the pay type in row 3, so Enter has to be sent back up to
    // that box by name.
    type.focus.afterBoxEnter = QStringLiteral("T_PayType_Name");
    changeField(k, k.header.discount, [](HeaderField &f) {
        f.row = 2;
        f.half = 0;
    });
    // Enter walks client, store, discount, invoice number, refund type, method and account.
    placeAfter(k, QStringLiteral("Client_NO"), {storeBox()});
    // The operator box's name is read while the arguments are built, before placeAfter changes the
    // field list. The pointer is used directly, so the goods frame must have supplied an Operator
    // field by now.
    placeAfter(
        k, k.header.discount,
        {note, type,
         payTypeBox(QStringLiteral("退款方式"), 3, 0,
                    {QStringLiteral("T_SalesReturnA_Discount"),
                     QStringLiteral("T_SalesReturnA_Discount"), QStringLiteral("T_PayType_Name")}),
         accountBox(QStringLiteral("退款帐户"), 3, 1,
                    {k.field(FieldKind::Operator)->box, QStringLiteral("T_SalesReturnA_Executive"),
                     k.field(FieldKind::Operator)->box})});
    k.fields.append(payeeBox());
    k.checks += {
        storePicked(),
        accountPicked(QStringLiteral("提示:账号不能为空.")),
        payTypePicked(QStringLiteral("提示:退款方式不能为空.")),
        {HeaderCheck::Required, QStringLiteral("SalesReturnA_Type"),
         QStringLiteral("提示:退款类型不能为空!"), false},
    };
    k.partnerFocus = {QStringLiteral("T_PayType_Name"), QStringLiteral("T_Store_Name"),
                      QStringLiteral("T_Client_Name")};
    k.storeFocus = {QStringLiteral("C_SalesReturnA_Type"), QStringLiteral("C_SalesReturnA_Type"),
                    QStringLiteral("T_Store_Name")};
    k.employeeFocus = {QStringLiteral("T_SalesReturnA_Remark"),
                       QStringLiteral("T_SalesReturnA_Remark"),
                       QStringLiteral("T_SalesReturnA_Executive")};
    // Fourteen columns: the bill line a copied line came from in column 0, its bill's number
    // in 11 (所属单号); a return keeps no line id of its own.
    k.grid.sourceLineColumn = 0;
    // The index still comes from goodsDocument and is valid because no column has been removed
    // from this grid. The caption must change before copiedLines asks for 所属单号 below.
    k.grid.columns[k.grid.sourceNoColumn].caption = QStringLiteral("所属单号");
    k.copyIns = {
        {QStringLiteral("F020_SalesBill_List"), QStringLiteral("CMD_Select"),
         QStringLiteral("选择订单"), QStringLiteral("提示：请先选择客户!"),
         linePickerColumnMap(k, copiedLines(QStringLiteral("编号"), QStringLiteral("所属单号")))}};
    k.listRefreshAfterChange = true;
    useSalesChooserCaptions(k, QStringLiteral("退款方式"), QStringLiteral("退款帐号"));
    // Receipts are the only documents asked. They can settle a return just as they settle a bill,
    // since the receipt's settledDocuments lists T003_SalesReturnA too.
    k.guards = {settledByReceipts()};
    return k;
}

// The receipt and the prepayment: a client, a pay type and an account, no goods.
DocumentKind moneyDocument(const QString &noun, const QString &listWindow,
                           const QString &editWindow, const QString &caption, const QString &title,
                           const QString &prefix)
{
    // The qualifier is needed: inside this namespace the plain name finds the six-parameter
    // function being defined here and hides the frame's.
    DocumentKind k = documents::moneyDocument(
        {QStringLiteral("003"), noun, listWindow, caption, QStringLiteral("M003_") + noun, prefix,
         QStringLiteral("销售单号"), Partner::Client, QString(), QString(), editWindow});
    k.title = title;
    // These three settings repeat a part of useSalesFrame, because the prepayment never calls it
    // and would otherwise go without them.
    k.commandAfterCaption = true;
    k.partner.typingDropsPick = true;
    k.listEnterMovesOn = true;
    return k;
}

// The grid lists the documents being settled instead of goods. Header sums, total boxes, grid
// columns and the offset flag are tied together by name only, so a renamed column or box has to be
// followed through this whole function.
DocumentKind makeSalesReceive()
{
    DocumentKind k =
        moneyDocument(QStringLiteral("SalesReceive"), QStringLiteral("F003_SalesReceive"),
                      QStringLiteral("F003_SalesReceive_Auto"), QStringLiteral("销售收款"),
                      QStringLiteral("销售收款单"), QStringLiteral("SRE-"));
    // The field list is replaced further down, so what lasts from this call is the buttons and the
    // switches, not the one-line remark.
    useSalesFrame(k);
    k.gridType = GridType::Settlement;
    k.line.id = QStringLiteral("SalesReceiveB_ID");
    k.line.number = QStringLiteral("SalesReceiveB_No");
    k.line.sourceNo = QStringLiteral("SalesBillB_No");
    // Filled by position: eight captions, then the line column behind each of them in the same
    // order, then the two header columns for the sums. A caption moved without its column would
    // show one amount under the name of another.
    k.settlement = {{QStringLiteral("销售单号"), QStringLiteral("总金额"), QStringLiteral("已收款"),
                     QStringLiteral("未收款"), QStringLiteral("本次结算"), QStringLiteral("折 扣"),
                     QStringLiteral("实际收款"), QStringLiteral("备 注")},
                    QStringLiteral("SalesBillB_No"),
                    QStringLiteral("SalesReceiveB_Total"),
                    QStringLiteral("SalesReceiveB_Receipt"),
                    QStringLiteral("SalesReceiveB_Unreceived"),
                    QStringLiteral("SalesReceiveB_Gether"),
                    QStringLiteral("SalesReceiveB_Discount"),
                    QStringLiteral("SalesReceiveB_Actual"),
                    // 备 注 stays empty: a receipt's line keeps no remark, nor shows the
                    // settled document's (a payment's does).
                    QString(),
                    QStringLiteral("SalesReceiveA_Gether"),
                    QStringLiteral("SalesReceiveA_Actual")};
    // A bill settled by its discount alone is settled: its row is saved with 实际收款 0.
    k.settlement.keepsZeroActual = true;
    // A receipt line has a single number column, so the number in it may belong to a bill or to a
    // return; both tables are listed with their number and id columns. The prefixes SB- and SRT-
    // keep the two sorts of number apart.
    k.settlement.settledDocuments = {
        {QStringLiteral("T003_SalesBillA"), QStringLiteral("SalesBillA_No"),
         QStringLiteral("SalesBillA_ID")},
        {QStringLiteral("T003_SalesReturnA"), QStringLiteral("SalesReturnA_No"),
         QStringLiteral("SalesReturnA_ID")}};

    // A copy of the order's field, so the changes below leave the order alone. Calling
    // salesOrder() here also builds the order if nobody has asked for it yet.
    HeaderField client = fieldOf(salesOrder(), FieldKind::Partner);
    client.label = QStringLiteral("客    户：");
    client.row = 0;
    client.half = 0;
    HeaderField number = box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单       号"),
                             QStringLiteral("T_SalesReceiveA_No"), 0, 1);
    HeaderField date = box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日     期"),
                           QStringLiteral("T_SalesReceiveA_Date"), 1, 1);
    HeaderField gether =
        box(FieldKind::Money, QStringLiteral("SalesReceiveA_Gether"), QStringLiteral("结算金额："),
            QStringLiteral("T_SalesReceiveA_Gether"), 3, 0);
    HeaderField actual =
        box(FieldKind::Money, QStringLiteral("SalesReceiveA_Actual"), QStringLiteral("实收金额："),
            QStringLiteral("T_SalesReceiveA_Actual"), 3, 1);
    HeaderField noteNo =
        box(FieldKind::Text, QStringLiteral("SalesReceiveA_NoteNo"), QStringLiteral("票    号："),
            QStringLiteral("T_SalesReceiveA_NoteNo"), 2, 1);
    // Only label and box are replaced. Row, half and area come from the order, so moving the
    // operator there moves it on the receipt as well.
    HeaderField oper = fieldOf(salesOrder(), FieldKind::Operator);
    oper.label = QStringLiteral("操作员：");
    oper.box = QStringLiteral("T_Upd_User");
    HeaderField executive = box(FieldKind::Employee, QStringLiteral("SalesReceiveA_Executive"),
                                QStringLiteral("业务员："),
                                QStringLiteral("T_SalesReceiveA_Executive"), 1, 0, Area::Bottom);
    HeaderField remark =
        box(FieldKind::Remark, QStringLiteral("SalesReceiveA_Remark"), QStringLiteral("备  注："),
            QStringLiteral("T_SalesReceiveA_Remark"), 2, 0, Area::Bottom);
    // Set by hand because this field is created after useSalesFrame has gone over the list.
    remark.oneLine = true;
    // The tab order: client, pay type, account, the two sums, ticket number, then below.
    k.fields = {
        client,
        payTypeBox(QStringLiteral("收款方式："), 1, 0,
                   {QStringLiteral("T_Account_Name"), QStringLiteral("T_Account_Name"),
                    QStringLiteral("T_PayType_Name")}),
        accountBox(QStringLiteral("收款帐号："), 2, 0,
                   {QStringLiteral("T_SalesReceiveA_NoteNo"),
                    QStringLiteral("T_SalesReceiveA_NoteNo"), QStringLiteral("T_Account_Name")}),
        gether,
        actual,
        noteNo,
        number,
        date,
        box(FieldKind::Unbound, QString(), QStringLiteral("合    计    本次结算"),
            QStringLiteral("T_SalesReceiveA_GetherS"), 0, 0, Area::Bottom),
        box(FieldKind::Unbound, QString(), QStringLiteral("实际结算"),
            QStringLiteral("T_SalesReceiveA_ActualS"), 0, 1, Area::Bottom),
        oper,
        executive,
        remark};
    // Each sum is shown twice, in the header box and in the unbound total box at the bottom. The
    // names must be those given to the boxes in k.fields above.
    k.settledTotalBoxes = {QStringLiteral("T_SalesReceiveA_Gether"),
                           QStringLiteral("T_SalesReceiveA_GetherS")};
    k.paidTotalBoxes = {QStringLiteral("T_SalesReceiveA_Actual"),
                        QStringLiteral("T_SalesReceiveA_ActualS")};
    // %1 keeps the place for the number of the offending line.
    k.lineWithoutNumberMessage =
        QStringLiteral("提示:第%1行没有销售单号,不能保存.请删除该行,或用\"选择单据\"选择单据.");
    // The two number checks carry true here, where the prepayment passes false to have its number
    // checked on a change too.
    k.checks = {
        {HeaderCheck::Required, k.header.number, QStringLiteral("提示:收款单号不能为空!"), true},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::ValidDate, k.header.date, QStringLiteral("提示:请输入正确的付款日期!."),
         false},
        {HeaderCheck::Picked, QStringLiteral("Client_NO"), QStringLiteral("提示:客户不能为空."),
         false},
        payTypePicked(QStringLiteral("提示:收款类型不能为空.")),
        accountPicked(QStringLiteral("提示:收款帐号不能为空.")),
    };
    k.partnerFocus = {QStringLiteral("T_PayType_Name"), QStringLiteral("T_PayType_Name"),
                      QStringLiteral("T_Client_Name")};
    k.employeeFocus = {QStringLiteral("T_SalesReceiveA_Remark"),
                       QStringLiteral("T_SalesReceiveA_Remark"),
                       QStringLiteral("T_SalesReceiveA_Executive")};
    k.grid.escapeFocus = QStringLiteral("T_SalesReceiveA_Executive");
    k.documentPageCaption = QStringLiteral("销售收款管理");
    k.pages = {waybillPage(QStringLiteral("快递单管理"), {false, false}),
               EditPage::reportSettings()};
    // Each open document: its number, total, what was received, what is open (settled now in
    // full, at the window's discount) and its remark, into the hidden last column.
    using S = SettlementPickerColumn;
    k.copyIns = {{QStringLiteral("F020_SalesBill_Count"), QStringLiteral("CMD_Select"),
                  QStringLiteral("选择单据"), QStringLiteral("提示：请先选择客户!"),
                  settlementPickerColumnMap(k, {{S::DocumentNo, QStringLiteral("销售单号")},
                                                {S::Total, QStringLiteral("总金额")},
                                                {S::Paid, QStringLiteral("已收款")},
                                                {S::Outstanding, QStringLiteral("未收款")},
                                                {S::OpenAmount, QStringLiteral("本次结算")},
                                                {S::Remark, QString()}})}};
    // The printed receipt names the company from its row read anew, in four fields only.
    k.sessionCompanyFields = false;
    // A function rather than a value, because the kind is built once and then kept: a company row
    // read while building would stay on the receipts until the program ends. The names in a pair
    // may differ, as Company_Addr and Company_Address do.
    k.formFields = [] {
        return companyRowFields(
            {{QStringLiteral("Company_Name"), QStringLiteral("Company_CN_Name")},
             {QStringLiteral("Company_Tel"), QStringLiteral("Company_Tel")},
             {QStringLiteral("Company_Fax"), QStringLiteral("Company_Fax")},
             {QStringLiteral("Company_Addr"), QStringLiteral("Company_Address")}});
    };
    // A stored line with a negative total settles a return: it carries the offset flag while
    // a receipt line names it.
    k.effects.offsetFlags = {{QStringLiteral("T003_SalesReturnA"),
                              QStringLiteral("SalesReturnA_No"), QStringLiteral("SalesReturnA_Off"),
                              QStringLiteral("SalesBillB_No"),
                              QStringLiteral("SalesReceiveB_Total")}};
    k.listRefreshAfterChange = true;
    // Has to follow the assignment of k.fields, which brought in the pay-type and account boxes.
    useSalesChooserCaptions(k);
    return k;
}

// The prepayment is a header alone, without lines and without a printed form. It does not call
// useSalesFrame, so it keeps the frame's own buttons apart from the Save name and the 取消 caption
// set below.
DocumentKind makeSalesPrior()
{
    DocumentKind k =
        moneyDocument(QStringLiteral("SalesPrior"), QStringLiteral("F003_SalesPrior"),
                      QStringLiteral("F003_SalesPrior_Auto"), QStringLiteral("销售预收款"),
                      QStringLiteral("销售预收单"), QStringLiteral("SP-"));
    // From here on, everything the money document prepared for lines and printing is taken out
    // again, so that no table, procedure or template name remains for a grid this kind does not
    // have.
    k.gridType = GridType::None;
    k.lineTable.clear();
    k.linesProcedure.clear();
    k.printProcedure.clear();
    k.formTemplate.clear();
    k.header.check = QStringLiteral("SalesPriorA_Check");
    // Its list has no printed form to reprint, and reads its rows again once a changed
    // prepayment's window has closed.
    k.listReprint = false;
    k.listRefreshAfterChange = true;
    // The number is stored again when a prepayment is changed, so it could turn into a duplicate
    // or an empty one at that moment. This belongs together with the false flags on the number
    // checks below; change them as a pair.
    k.numberRewritten = true;
    k.saveButton = QStringLiteral("CMD_SAVES");
    // Its 取消 as the sales windows word it.
    k.buttonCaptions = {{QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&X)")}};
    // Kept under the operator's account; an audited one opens to be read.
    k.stampUser = frames::StampUser::CurrentUserNo;
    k.operatorShowsName = true;
    k.auditedOpensReadOnly = true;

    // Label and box stay the order's; only the place changes, to row 1, half 0, next to the pay
    // type in half 1.
    HeaderField client = fieldOf(salesOrder(), FieldKind::Partner);
    client.row = 1;
    client.half = 0;
    HeaderField number = box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单       号"),
                             QStringLiteral("T_SalesPriorA_No"), 0, 0);
    HeaderField date = box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日     期"),
                           QStringLiteral("T_SalesPriorA_Date"), 0, 1);
    HeaderField receipt =
        box(FieldKind::Money, QStringLiteral("SalesPriorA_Receipt"), QStringLiteral("预收金额"),
            QStringLiteral("T_SalesPriorA_Receipt"), 2, 1);
    HeaderField note = box(FieldKind::Text, QStringLiteral("SalesPriorA_Note"),
                           QStringLiteral("票据号码"), QStringLiteral("T_SalesPriorA_Note"), 3, 0);
    // This remark may take several lines, since nothing here sets oneLine. Running useSalesFrame
    // after k.fields is filled would turn it into a single line and swap the buttons too.
    HeaderField remark =
        box(FieldKind::Remark, QStringLiteral("SalesPriorA_Remark"), QStringLiteral("备    注"),
            QStringLiteral("T_SalesPriorA_Remark"), 4, 0);
    HeaderField executive =
        box(FieldKind::Employee, QStringLiteral("SalesPriorA_Executive"), QStringLiteral("业务员"),
            QStringLiteral("T_SalesPriorA_Executive"), 5, 0);
    // The copy brings the order's area along, so the area is set together with row and half to put
    // the operator in row 5 beside the employee.
    HeaderField oper = fieldOf(salesOrder(), FieldKind::Operator);
    oper.area = Area::Top;
    oper.row = 5;
    oper.half = 1;
    // The walk starts at the number and date here, while the receipt begins with the client and
    // comes to those two only after its money boxes.
    k.fields = {
        number,
        date,
        client,
        payTypeBox(QStringLiteral("收款方式"), 1, 1,
                   {QStringLiteral("T_Account_Name"), QStringLiteral("T_Account_Name"),
                    QStringLiteral("T_PayType_Name")}),
        accountBox(QStringLiteral("收款帐号"), 2, 0,
                   {QStringLiteral("T_SalesPriorA_Receipt"),
                    QStringLiteral("T_SalesPriorA_Receipt"), QStringLiteral("T_Account_Name")}),
        receipt,
        note,
        remark,
        executive,
        oper};
    k.partnerFocus = {QStringLiteral("T_PayType_Name"), QStringLiteral("T_PayType_Name"),
                      QStringLiteral("T_Client_Name")};
    k.employeeFocus = {QStringLiteral("T_UPD_USER"), QString(),
                       QStringLiteral("T_SalesPriorA_Executive")};
    // The number is checked on a change too, over the other prepayments: it is written back
    // from the window. The date must be a date, and the amount is checked again at the save.
    k.checks = {
        {HeaderCheck::Required, k.header.number, QStringLiteral("提示:预付单号不能为空!"), false},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:编号重复!"), false},
        {HeaderCheck::Required, k.header.date, QStringLiteral("提示:预付日期不能为空."), false},
        {HeaderCheck::ValidDate, k.header.date, QStringLiteral("提示：日期错误!"), false},
        {HeaderCheck::Picked, QStringLiteral("Client_NO"), QStringLiteral("提示:客户不能为空."),
         false},
        payTypePicked(QStringLiteral("提示:付款类型不能为空.")),
        {HeaderCheck::Numeric, QStringLiteral("SalesPriorA_Receipt"),
         QStringLiteral("出错提示！你输入的金额必须为有效的数值型数据"), false,
         QStringLiteral("出错")},
    };
    useSalesChooserCaptions(k);
    return k;
}

} // namespace

// The kind is built at the first call and shared from then on; C++ runs this initialisation once
// even if several threads arrive together. The reference stays valid until the statics are
// destroyed at exit, and the object is const, so changes belong in the make function.
const DocumentKind &salesOrder()
{
    static const DocumentKind kind = makeSalesOrder();
    return kind;
}

const DocumentKind &salesBill()
{
    static const DocumentKind kind = makeSalesBill();
    return kind;
}

const DocumentKind &salesCash()
{
    static const DocumentKind kind = makeSalesCash();
    return kind;
}

const DocumentKind &salesReturn()
{
    static const DocumentKind kind = makeSalesReturn();
    return kind;
}

// Building the receipt calls salesOrder() from inside this initialisation. That works as long as
// makeSalesOrder never asks for the receipt in return, because entering a static's initialisation
// again from within itself is undefined.
const DocumentKind &salesReceive()
{
    static const DocumentKind kind = makeSalesReceive();
    return kind;
}

// Depends on the finished order in the same way as the receipt, so the same one-way rule holds.
const DocumentKind &salesPrior()
{
    static const DocumentKind kind = makeSalesPrior();
    return kind;
}

} // namespace sales
