#include "sales/saleskinds.h"

#include "core/documents/kindbuilder.h"

namespace sales {
namespace {

using namespace documents;

// A goods document of sales: the frame's goods document of the client under T003_, its totals
// in <Doc>A_Total, its price in <Doc>B_Price, new lines priced from the goods' sale price.
DocumentKind salesDocument(GoodsDocumentNames n, const QString &waybillCaption)
{
    n.tablePrefix = QStringLiteral("003");
    n.partner = Partner::Client;
    DocumentKind k = goodsDocument(n);
    const QString a = n.noun + u'A';
    k.header.amount = a + QStringLiteral("_Total");
    k.line.price = n.noun + QStringLiteral("B_Price");
    changeField(k, QStringLiteral("T_") + a + QStringLiteral("_Amount"), [&a](HeaderField &f) {
        f.box = QStringLiteral("T_") + a + QStringLiteral("_Total");
    });
    k.grid.columns[gridColumnOf(k, QStringLiteral("原  价"))].caption = QStringLiteral("单  价");
    k.grid.priceBase = QStringLiteral("Goods_Price");
    k.grid.escapeFocus = QStringLiteral("T_") + a + QStringLiteral("_Executive");
    k.saveButton = QStringLiteral("Cmd_Save");
    k.buttons = {{EditAction::Preview, QStringLiteral("CMD_PREVIEW"), QStringLiteral("预  览(&V)")},
                 {EditAction::Print, QStringLiteral("CMD_PRINT"), QStringLiteral("打  印(&P)")},
                 {EditAction::NewDocument, QStringLiteral("Cmd_Add"), QStringLiteral("新  增(&A)")},
                 {EditAction::Save, k.saveButton, QStringLiteral("保 存(&S)")},
                 {EditAction::Close, QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&X)")}};
    k.commandAfterCaption = true;
    k.partner.typingDropsPick = true;
    // The waybill page stays empty until its own page comes.
    k.documentPageCaption = n.caption + QStringLiteral("管理");
    k.pages = {EditPage::placeholder(waybillCaption), EditPage::reportSettings()};
    return k;
}

// The order-line picker copies every line column into the bill's column of the same meaning.
QList<CopiedColumn<LinePickerColumn>> copiedOrderLines()
{
    using C = LinePickerColumn;
    return {{C::LineId, QStringLiteral("订单编号")},  {C::BarCode, QStringLiteral("货品条码")},
            {C::GoodsNo, QStringLiteral("货品编号")}, {C::GoodsName, QStringLiteral("货 品 名 称")},
            {C::Spec, QStringLiteral("规  格")},      {C::Unit, QStringLiteral("单 位")},
            {C::OpenQty, QStringLiteral("数 量")},    {C::Discount, QStringLiteral("折扣")},
            {C::DPrice, QStringLiteral("折扣价")},    {C::Price, QStringLiteral("单  价")},
            {C::Amount, QStringLiteral("金  额")},    {C::DocumentNo, QStringLiteral("所属单号")},
            {C::Remark, QStringLiteral("备 注")}};
}

HeaderField invoiceType(const QString &column, const QString &name, int row, int half)
{
    HeaderField f = box(FieldKind::Choice, column, QStringLiteral("发票类型"), name, row, half);
    f.items = {QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值发票")};
    return f;
}

DocumentKind makeSalesBill()
{
    DocumentKind k = salesDocument(
        {QString(), QStringLiteral("SalesBill"), QStringLiteral("F003_SalesBill"),
         QStringLiteral("销售开单"), QStringLiteral("M003_SalesBill"), QStringLiteral("SB-"),
         QStringLiteral("销售单号"), Partner::Client, QStringLiteral("提示:销售开单单号不能为空!"),
         QStringLiteral("提示:请输入正确的销售开单日期!.")},
        QStringLiteral("快递单管理"));
    k.header.store = QStringLiteral("Store_ID");
    k.line.sourceLine = QStringLiteral("SalesOrderB_ID");
    k.line.sourceNo = QStringLiteral("SalesBillB_NOB");

    HeaderField store = box(FieldKind::Store, QStringLiteral("Store_ID"),
                            QStringLiteral("仓    库"), QStringLiteral("T_Store_Name"), 1, 0);
    store.findColumn = QStringLiteral("Store_Name");
    HeaderField noteNo =
        box(FieldKind::Text, QStringLiteral("SalesBillA_NoteNo"), QStringLiteral("票    号"),
            QStringLiteral("T_SalesBillA_NoteNo"), 2, 1);
    HeaderField prompt =
        box(FieldKind::Whole, QStringLiteral("SalesBillA_Prompt"), QStringLiteral("收款期限"),
            QStringLiteral("C_SalesbillA_Prompt"), 3, 0);
    prompt.items = {QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("100"),
                    QStringLiteral("180"), QStringLiteral("360")};
    prompt.leavesIntoGrid = true;
    // Enter walks client, store, discount, invoice type, invoice number, payment term.
    placeAfter(k, QStringLiteral("Client_NO"), {store});
    placeAfter(
        k, k.header.discount,
        {invoiceType(QStringLiteral("SalesBillA_Note"), QStringLiteral("C_SalesBillA_Note"), 2, 0),
         noteNo, prompt});
    k.checks.append({HeaderCheck::Picked, QStringLiteral("Store_ID"),
                     QStringLiteral("提示:仓库不能为空."), false});

    k.partnerFocus = {QStringLiteral("T_Store_Name"), QStringLiteral("T_Store_Name"),
                      QStringLiteral("T_Client_Name")};
    k.storeFocus = {QStringLiteral("T_SalesBillA_Discount"), QStringLiteral("C_SalesBillA_Note"),
                    QStringLiteral("T_SalesBillA_Discount")};
    k.employeeFocus = {QStringLiteral("T_SalesBillA_Remark"), QStringLiteral("T_SalesBillA_Remark"),
                       QStringLiteral("T_SalesBillA_Executive")};

    // The order line a copied line came from in 订单编号, its order's number in 所属单号, the
    // bill's own line id in the last column.
    k.grid.columns[0].caption = QStringLiteral("订单编号");
    k.grid.sourceLineColumn = 0;
    k.grid.sourceNoColumn = gridColumnOf(k, QStringLiteral("引用单号"));
    k.grid.columns[k.grid.sourceNoColumn].caption = QStringLiteral("所属单号");
    k.grid.ownIdColumn = int(k.grid.columns.size()) - 1;
    k.grid.columns[k.grid.ownIdColumn].caption = QStringLiteral("编号");
    k.copyIns = {{QStringLiteral("F020_SalesOrder_List"), QStringLiteral("CMD_Select"),
                  QStringLiteral("选择订单"), QStringLiteral("提示：请先选择客户!"),
                  linePickerColumnMap(k, copiedOrderLines())}};

    // Returns name the bill's lines, receipts its number (also a bill without lines).
    ReferenceGuard receipts{QStringLiteral("T003_SalesReceiveB"), QStringLiteral("SalesBillB_No"),
                            ReferenceGuard::Number,
                            QStringLiteral("提示:该单在销售收款单中已经被引用,如果你确认要修改该单,"
                                           "请先删除销售收款单中的引用."),
                            QStringLiteral("提示:该单在销售收款单中已经被引用,如果你确认要删除该单,"
                                           "请先删除销售收款单中的引用.")};
    receipts.evenWithoutLines = true;
    k.guards = {{QStringLiteral("T003_SalesReturnB"), QStringLiteral("SalesBillB_ID"),
                 ReferenceGuard::LineIds,
                 QStringLiteral("提示:该单在销售退货单中已经被引用,如果你确认要修改该单,"
                                "请先删除销售退货单中的引用."),
                 QStringLiteral("提示:该单在销售退货单中已经被引用,如果你确认要删除该单,"
                                "请先删除销售退货单中的引用.")},
                receipts};
    k.effects.unpacking = true;
    return k;
}

DocumentKind makeSalesOrder()
{
    DocumentKind k = salesDocument(
        {QString(), QStringLiteral("SalesOrder"), QStringLiteral("F003_SalesOrder"),
         QStringLiteral("销售订单"), QStringLiteral("M003_SalesOrder"), QStringLiteral("SO-"),
         QStringLiteral("销售单号"), Partner::Client, QStringLiteral("提示:销售单号不能为空!"),
         QStringLiteral("提示:请输入正确的销售日期!.")},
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
    payType.storesName = true;
    payType.findColumn.clear();
    HeaderField address =
        box(FieldKind::Text, QStringLiteral("SalesOrderA_Addr"), QStringLiteral("交货地址"),
            QStringLiteral("T_SalesOrderA_Addr"), 2, 0);
    address.leavesIntoGrid = true;
    placeAfter(k, QStringLiteral("Client_NO"), {delivery});
    placeAfter(
        k, k.header.discount,
        {payType,
         invoiceType(QStringLiteral("SalesOrderA_Note"), QStringLiteral("T_SalesOrder_Note"), 3, 1),
         address});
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
    k.grid.ownIdColumn = 0;

    k.guards = {{QStringLiteral("T003_SalesBillB"), QStringLiteral("SalesOrderB_ID"),
                 ReferenceGuard::LineIds,
                 QStringLiteral("提示:该单在销售开单中已经被引用,如果你确认要修改该单,"
                                "请先删除销售单中的引用."),
                 QStringLiteral("提示:该单在销售开单中已经被引用,如果你确认要删除该单,"
                                "请先删除销售开单中的引用.")}};
    return k;
}

} // namespace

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

} // namespace sales
