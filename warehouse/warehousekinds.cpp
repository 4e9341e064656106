#include "warehouse/warehousekinds.h"

#include "book/stock/ledgerpost.h"
#include "core/documents/kindbuilder.h"
#include "core/stock/otherdocuments.h"

namespace warehouse {
namespace {

using namespace documents;

// What differs between the seven kinds; everything else is one warehouse document.
struct WarehouseNames
{
    const char *noun;
    const char *listWindow;
    const char *editWindow;
    const char *caption; // the title of the edit window, after 录入 or before 修改
    const char *listCaption;
    const char *windowCaption;
    const char *numberPrefix; // shared by two kinds: unique within each header table only
    const char *numberBox;
    const char *numberSearch;
    const char *numberMissing;
    const char *badDate;
    const char *storeLabel;      // none: the transfer's two stores
    const char *departmentLabel; // none: no department
    const char *handlerLabel;
};

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// The drop-downs of every warehouse window: 3915 twips high, the list 3615 over one row of its
// two buttons, rows of 330, each list's columns as wide as given; the store's and the
// department's open 30 twips under their box (the count's store 40, the transfer's 50), the
// handler's upward over the grid.
frames::DropDownLayout dropDown(int width, QList<int> columns, int gapBelowBox = 30)
{
    return {width, 3915, 3615, 285, 330, std::move(columns), gapBelowBox, false};
}

frames::DropDownLayout storeDropDown(int gapBelowBox = 30, int width = 2970)
{
    return dropDown(width, {2355}, gapBelowBox);
}

// The frame's goods document without partner, header discount or source lines: a store, a
// department, the handler, the lines at the goods' own price, no price memory. The audited
// document opens to be read; a saved line without a discount (unpacking, split, assembly)
// counts as 100.
DocumentKind warehouseDocument(const WarehouseNames &n)
{
    const QString noun = text(n.noun);
    const QString a = noun + u'A';
    DocumentKind k =
        goodsDocument({QStringLiteral("004"), noun, text(n.listWindow), text(n.caption),
                       QStringLiteral("M004_") + noun, text(n.numberPrefix), text(n.numberSearch),
                       Partner::None, text(n.numberMissing), text(n.badDate), text(n.editWindow)});
    k.listCaption = text(n.listCaption);
    k.windowCaption = text(n.windowCaption);
    k.listSearchFieldStartsEmpty = true;
    k.header.amount = a + QStringLiteral("_Total");
    k.header.discount.clear();
    k.line.price = noun + QStringLiteral("B_Price");
    k.effects.priceMemory = false;
    // The printed form names no company: everything on it comes from its print procedure.
    k.sessionCompanyFields = false;
    k.auditedOpensReadOnly = true;
    k.employeeButton = QStringLiteral("CMD_") + a + QStringLiteral("_Operator");
    // The frame's row of buttons under the grid, the designer and its tutorial among them.
    k.buttonCaptions = namedButtonCaptions(k.saveButton);

    // Thirteen columns: no source document; the price is the goods' own.
    removeGridColumn(k, QStringLiteral("引用单号"));
    for (GridColumn &c : k.grid.columns) {
        if (c.caption == QStringLiteral("原  价")) {
            c.caption = QStringLiteral("单  价");
        }
    }
    k.grid.priceBase = QStringLiteral("Goods_Price");
    k.grid.pricedForPartner = false;
    k.grid.escapeFocus = QStringLiteral("T_") + a + QStringLiteral("_Operator");

    const QString remarkBox = QStringLiteral("T_") + a + QStringLiteral("_Remark");
    HeaderField number = box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单       号"),
                             text(n.numberBox), 0, 0);
    HeaderField date = box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日     期"),
                           QStringLiteral("T_") + a + QStringLiteral("_Date"), 0, 1);
    HeaderField handler =
        box(FieldKind::Employee, a + QStringLiteral("_Operator"), text(n.handlerLabel),
            QStringLiteral("T_") + a + "_Operator", 1, 0, Area::Bottom);
    handler.dropDown = dropDown(2760, {1005, 1500});
    handler.dropDown.opensUpward = true;
    HeaderField oper = box(FieldKind::Operator, QString(), QStringLiteral("操作员："),
                           QStringLiteral("T_Upd_User"), 1, 1, Area::Bottom);
    oper.findColumn = QStringLiteral("Upd_User");
    HeaderField remark = box(FieldKind::Remark, a + QStringLiteral("_Remark"),
                             QStringLiteral("备  注："), remarkBox, 2, 0, Area::Bottom);
    k.fields = {number, date};
    k.checks = {
        {HeaderCheck::Required, k.header.number, text(n.numberMissing), true},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::ValidDate, k.header.date, text(n.badDate), false},
    };
    if (n.storeLabel) {
        k.header.store = QStringLiteral("Store_ID");
        HeaderField store = storeBox(text(n.storeLabel));
        store.nameColumn = QStringLiteral("Store_Name");
        store.dropDown = storeDropDown();
        k.fields.append(store);
        k.checks.append(storePicked());
    }
    if (n.departmentLabel) {
        HeaderField department = catalogBox(
            QStringLiteral("Department"), QStringLiteral("Department_No"), text(n.departmentLabel),
            QStringLiteral("T_Department_Name"), 1, 1,
            {QStringLiteral("FG"), QStringLiteral("FG"), QStringLiteral("T_Department_Name")});
        department.pickedColumns = {QStringLiteral("Department_No")};
        department.nameColumn = QStringLiteral("Department_Name");
        department.chooserAddButton = QStringLiteral("CMD_Department_Add");
        department.dropDown = dropDown(2940, {1005, 1635});
        k.fields.append(department);
        k.checks.append({HeaderCheck::Picked, QStringLiteral("Department_No"),
                         QStringLiteral("提示:部门不能为空."), false});
        k.storeFocus = {QStringLiteral("T_Department_Name"), QStringLiteral("T_Department_Name"),
                        QStringLiteral("T_Store_Name")};
    } else {
        k.storeFocus = {QStringLiteral("FG"), QString(), QStringLiteral("T_Store_Name")};
    }
    k.fields += {box(FieldKind::SumQty, QString(), QStringLiteral("合计数量"),
                     QStringLiteral("T_") + a + QStringLiteral("_SumQty"), 0, 0, Area::Bottom),
                 box(FieldKind::Amount, QString(), QStringLiteral("合计金额"),
                     QStringLiteral("T_") + a + QStringLiteral("_Total"), 0, 1, Area::Bottom),
                 handler, oper, remark};
    k.employeeFocus = {remarkBox, remarkBox,
                       QStringLiteral("T_") + a + QStringLiteral("_Operator")};
    k.searchFields = {{text(n.numberSearch), k.header.number},
                      {QStringLiteral("仓库"), QStringLiteral("Store_Name")}};
    return k;
}

// The other entry and the other issue: the number of the outside paper after the department,
// the handler a third search field; their windows also show the rows that split, assembly and
// unpacking write.
void addOutsideNumber(DocumentKind &k)
{
    const QString a = k.noun + u'A';
    HeaderField note =
        box(FieldKind::Text, a + QStringLiteral("_NoteNo"), QStringLiteral("原始单号："),
            QStringLiteral("T_") + a + "_NoteNO", 2, 0);
    note.leavesIntoGrid = true;
    placeAfter(k, QStringLiteral("Department_No"), {note});
    k.storeFocus = {note.box, note.box, QStringLiteral("T_Store_Name")};
    k.searchFields.append({QStringLiteral("经办人"), a + QStringLiteral("_Operator")});
}

DocumentKind makeStoreEntry()
{
    DocumentKind k = warehouseDocument(
        {"StoreEntry", "F004_StoreEntry", "F004_StoreEntry_Auto", "成品入库单", "成品入库",
         "成品入库", "SEO-", "T_StoreEntryA_NO", "入库单号", "提示:单号不能为空!",
         "提示:请输入正确的入库日期!.", "仓    库：", "生产部门：", "经办人："});
    // A department picked by a double-click goes on to the handler.
    changeField(k, QStringLiteral("Department_No"), [](HeaderField &f) {
        f.focus.afterDoubleClick = QStringLiteral("T_StoreEntryA_Operator");
    });
    k.printEnabledWhenAdding = true;
    return k;
}

DocumentKind makeStoreReceipt()
{
    DocumentKind k = warehouseDocument(
        {"StoreReceipt", "F004_StoreReceipt", "F004_StoreReceipt_Auto", "领料单", "领料单",
         "领 料 单", "STR-", "T_StoreReceiptA_No", "领料单号", "提示:单号不能为空!",
         "提示:请输入正确的领料日期!.", "仓    库：", "领用部门：", "领料人："});
    // This kind's message has a full-width colon.
    for (HeaderCheck &c : k.checks) {
        if (c.column == QLatin1String("Store_ID")) {
            c.message = QStringLiteral("提示：仓库不能为空.");
        }
    }
    return k;
}

DocumentKind makeStoreCredit()
{
    DocumentKind k = warehouseDocument(
        {"StoreCredit", "F004_StoreCredit", "F004_StoreCredit_Auto", "退料单", "退料单", "退料单",
         "STC-", "T_StoreCreditA_NO", "退料单号", "提示:退料单号不能为空!",
         "提示:请输入正确的退料日期!.", "仓    库：", "退料部门：", "退料人："});
    // The department's tree code beside its number: set by the pick, cleared by 置空.
    changeField(k, QStringLiteral("Department_No"),
                [](HeaderField &f) { f.pickedColumns.append(QStringLiteral("Department_ID")); });
    return k;
}

// The other entry and the other issue are written by the goods rules as well: their tables
// and columns are the ones those writers describe.
void readOtherDocumentTables(DocumentKind &k, const char *kind)
{
    const stock::OtherDocumentTables &t = stock::otherDocumentTables(QLatin1String(kind));
    k.headerTable = t.header;
    k.lineTable = t.lines;
    k.header.id = t.id;
    k.header.number = t.number;
    k.header.date = t.date;
    k.header.check = t.check;
    k.header.sumQty = t.sumQty;
    k.header.amount = t.total;
    k.line.id = t.lineId;
    k.line.number = t.lineNumber;
    k.line.qty = t.qty;
    k.line.discount = t.discount;
    k.line.dprice = t.discountedPrice;
    k.line.price = t.price;
    k.line.amount = t.amount;
    k.line.remark = t.lineRemark;
}

DocumentKind makeStoreOEntry()
{
    DocumentKind k = warehouseDocument(
        {"StoreOEntry", "F004_StoreOEntry", "F004_StoreOEntry_Auto", "其它入库", "其它入库",
         "其它入库", "SOE-", "T_StoreOEntryA_No", "入库单号", "提示:单号不能为空!",
         "提示:请输入正确的入库日期!.", "入库仓库：", "相关部门：", "经办人："});
    addOutsideNumber(k);
    readOtherDocumentTables(k, stock::OtherEntry);
    k.addEnabledWhenAdding = true;
    k.printEnabledWhenAdding = true;
    return k;
}

DocumentKind makeStoreEOut()
{
    DocumentKind k = warehouseDocument(
        {"StoreEOut", "F004_StoreEOut", "F004_StoreEOut_Auto", "其它出库", "其他出库",
         "其它出库管理", "SEO-", "T_StoreEOutA_No", "出库单号", "提示:出库单号不能为空!",
         "提示:请输入正确的出库日期!.", "出库仓库：", "相关部门：", "经办人："});
    addOutsideNumber(k);
    readOtherDocumentTables(k, stock::OtherIssue);
    return k;
}

DocumentKind makeStoreTransfer()
{
    DocumentKind k = warehouseDocument(
        {"StoreTransfer", "F004_StoreTransfer", "F004_StoreTransfer_Auto", "仓库调拨单",
         "仓库调拨管理", "仓库调拨管理", "STR-", "T_StoreTransferA_NO", "单号",
         "提示:调拨单号不能为空!", "提示:请输入正确的调拨日期!.", nullptr, nullptr, "经办人："});
    // Two stores, each its own id; the table keeps no names, the find procedure joins them.
    HeaderField out =
        box(FieldKind::Store, QStringLiteral("Store_ID_Out"), QStringLiteral("调出仓库："),
            QStringLiteral("T_StoreTransferA_Out"), 1, 0);
    out.findColumn = QStringLiteral("Store_Name_Out");
    out.focus = {QStringLiteral("T_StoreTransferA_Entry"), QStringLiteral("T_StoreTransferA_Entry"),
                 out.box};
    out.chooserButton = QStringLiteral("CMD_StoreTransferA_Out");
    out.dropDown = storeDropDown(50);
    HeaderField in =
        box(FieldKind::Store, QStringLiteral("Store_ID_Entry"), QStringLiteral("调入仓库："),
            QStringLiteral("T_StoreTransferA_Entry"), 1, 1);
    in.findColumn = QStringLiteral("Store_Name_Entry");
    in.focus = {QStringLiteral("FG"), QStringLiteral("FG"), in.box};
    // The in-store's panel is a second store panel: P_Store1, FG_Store1, CMD_Store1_ADD ...
    in.chooserName = QStringLiteral("Store1");
    in.chooserButton = QStringLiteral("CMD_StoreTransferA_Entry");
    in.dropDown = storeDropDown(50, 2640);
    placeAfter(k, k.header.date, {out, in});
    k.checks.append({HeaderCheck::Picked, QStringLiteral("Store_ID_Entry"),
                     QStringLiteral("提示:调入仓库不能为空."), false});
    k.checks.append({HeaderCheck::Picked, QStringLiteral("Store_ID_Out"),
                     QStringLiteral("提示:调出仓库不能为空."), false});
    k.searchFields = {{QStringLiteral("单号"), k.header.number},
                      {QStringLiteral("经办人"), QStringLiteral("StoreTransferA_Operator")}};
    return k;
}

DocumentKind makeStoreCount()
{
    DocumentKind k = warehouseDocument(
        {"StoreCount", "F004_StoreCount", "F004_StoreCount_Auto", "仓库盘点单", "库存盘点",
         "仓库盘点管理", "STC-", "T_StoreCountA_NO", "单号", "提示:单号不能为空!",
         "提示:请输入正确的盘点日期!.", "仓库盘点：", nullptr, "经办人："});
    // The handler's name is kept twice.
    changeField(k, QStringLiteral("StoreCountA_Operator"),
                [](HeaderField &f) { f.alsoColumn = QStringLiteral("StoreCountA_Executive"); });
    changeField(k, QStringLiteral("Store_ID"),
                [](HeaderField &f) { f.dropDown = storeDropDown(40); });
    return k;
}

} // namespace

const DocumentKind &storeEntry()
{
    static const DocumentKind k = makeStoreEntry();
    return k;
}

const DocumentKind &storeReceipt()
{
    static const DocumentKind k = makeStoreReceipt();
    return k;
}

const DocumentKind &storeCredit()
{
    static const DocumentKind k = makeStoreCredit();
    return k;
}

const DocumentKind &storeOEntry()
{
    static const DocumentKind k = makeStoreOEntry();
    return k;
}

const DocumentKind &storeEOut()
{
    static const DocumentKind k = makeStoreEOut();
    return k;
}

const DocumentKind &storeTransfer()
{
    static const DocumentKind k = makeStoreTransfer();
    return k;
}

const DocumentKind &storeCount()
{
    static const DocumentKind k = makeStoreCount();
    return k;
}

QList<const DocumentKind *> warehouseKinds()
{
    return {&storeEntry(), &storeReceipt(),  &storeCredit(), &storeOEntry(),
            &storeEOut(),  &storeTransfer(), &storeCount()};
}

} // namespace warehouse
