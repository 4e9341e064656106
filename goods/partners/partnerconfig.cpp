/*
 * Turns one set of words per partner kind into the full configuration of its list window, edit
 * window and dealings pages. partnerConfig() holds the words for clients and suppliers; make()
 * passes them to listWindow(), editWindow() and dealingsPages(), which form table and column names
 * from the noun and take the irregular names as given. A change in one of these builders therefore
 * reaches both kinds, unless it is put under a test of the kind. The finished configurations are
 * built once and shared as constants.
 */
#include "goods/partners/partnerconfig.h"

#include <algorithm>

namespace partners {
namespace {

using frames::EditField;
using frames::ListColumn;

// Where the two kinds differ in words.
struct KindTexts
{
    // partnerConfig() fills these members by position, and nearly all are strings, so two swapped
    // members or values compile without complaint and put the wrong text in a window. A member
    // added here needs its value at the same place in both lists.
    PartnerKind kind;
    QString noun;       // Client
    QString listWindow; // F001_Client
    QString editWindow; // F001_Client_Auto
    QString caption;    // 客户资料
    QString who;        // 客户: the column of a dealings page that names the partner
    // Given in full since it cannot be formed from the number column: that ends in NO for both
    // kinds, while the client's box ends in No and the supplier's in NO.
    QString numberBox;  // T_Client_No
    QStringList priceModes;
    QString numberEmpty;
    QString nameEmpty;
    QString findDealings; // the search buttons of the two pages both kinds have
    QString findMoney;
    QString money; // 应收款 or 应付款
    QString moneyProcedure;
    QString dealingsProcedure;
};

// The partner column of that suffix: Client_NO, Supplier_NO ...
QString columnOf(const KindTexts &t, const char *suffix)
{
    // The suffix is joined as written, capitals included: Client with NO gives Client_NO. It must
    // be plain Latin-1, unlike the labels, which go through fromUtf8.
    return t.noun + QLatin1Char('_') + QLatin1String(suffix);
}

EditField field(const QString &column, const QString &label, const QString &box, int row, int half,
                EditField::Kind kind = EditField::Text)
{
    EditField f;
    f.column = column;
    f.label = label;
    f.box = box;
    f.maxLength = 0;
    f.kind = kind;
    f.gridRow = row;
    // half picks the place in a two-column row. 0 gives the left box and 1 the right, each one
    // column wide; -1 is raised to column 0 and spans 2, so the address in row 8 takes the whole
    // row.
    f.gridColumn = std::max(half, 0);
    f.gridSpan = half < 0 ? 2 : 1; // -1: the whole row
    return f;
}

// A box of the partner's own column, named T_ + the column.
EditField own(const KindTexts &t, const char *suffix, const char *label, int row, int half)
{
    const QString column = columnOf(t, suffix);
    return field(column, QString::fromUtf8(label), QStringLiteral("T_") + column, row, half);
}

frames::ListWindowConfig listWindow(const KindTexts &t)
{
    frames::ListWindowConfig l;
    l.name = t.listWindow;
    l.caption = t.caption;
    l.menuKey = QStringLiteral("M001_") + t.noun;
    l.table = QStringLiteral("T001_") + t.noun;
    l.idColumn = columnOf(t, "ID");
    // Decided by the noun, not by kind: any noun other than Client counts as a supplier, so a
    // third kind would need its own case here.
    l.referencedAs = t.noun == QLatin1String("Client") ? references::Referenced::Client
                                                       : references::Referenced::Supplier;
    l.referenceKey = columnOf(t, "NO");
    l.listProcedure = QStringLiteral("P001_%1List").arg(t.noun);
    l.templateFile = QStringLiteral("R001_%1.grf").arg(t.noun);
    // One caption serves both telephone columns and both search entries, so the column name, Tel1
    // or Tel2, is what tells them apart.
    const QString tel = QStringLiteral("联系电话");
    // Widths as the grid first takes them (twips / 15); the grid then fits them to the rows.
    l.columns = {
        {columnOf(t, "ID"), QStringLiteral("自动编号"), 60, false},
        {columnOf(t, "NO"), t.who + QStringLiteral("编号"), 67},
        {columnOf(t, "Name"), t.who + QStringLiteral("名称"), 133},
        {QStringLiteral("Area_Name"), QStringLiteral("所属地区"), 67},
        {columnOf(t, "FullName"), t.who + QStringLiteral("全称"), 167},
        {columnOf(t, "Bank"), QStringLiteral("开户银行"), 100},
        {columnOf(t, "Account"), QStringLiteral("银行帐号"), 100},
        {columnOf(t, "TaxNo"), QStringLiteral("纳税号"), 100},
        {columnOf(t, "Corporate"), QStringLiteral("法人代表"), 67},
        {columnOf(t, "Contact"), QStringLiteral("联系人"), 67},
        {columnOf(t, "Mobile"), QStringLiteral("手机号码"), 80},
        {columnOf(t, "Tel1"), tel, 100},
        {columnOf(t, "Tel2"), tel, 100},
        {columnOf(t, "Fax"), QStringLiteral("传真号码"), 100},
        {columnOf(t, "Postcode"), QStringLiteral("邮政编码"), 67},
        {columnOf(t, "Url"), QStringLiteral("公司网址"), 133},
        {columnOf(t, "Mail"), QStringLiteral("联系邮箱"), 133},
        {columnOf(t, "Addr"), QStringLiteral("联系地址"), 267},
        {columnOf(t, "Remark"), QStringLiteral("备注"), 200},
    };
    // In the order of the list procedure's search-field index.
    l.searchFields = {
        {t.who + QStringLiteral("编号"), columnOf(t, "NO")},
        {t.who + QStringLiteral("名称"), columnOf(t, "Name")},
        {QStringLiteral("所属地区"), QStringLiteral("Area_Name")},
        {QStringLiteral("开户银行"), columnOf(t, "Bank")},
        {QStringLiteral("银行帐号"), columnOf(t, "Account")},
        {QStringLiteral("联系人"), columnOf(t, "Contact")},
        {QStringLiteral("手机号码"), columnOf(t, "Mobile")},
        {tel, columnOf(t, "Tel1")},
        {tel, columnOf(t, "Tel2")},
        {QStringLiteral("传真号码"), columnOf(t, "Fax")},
    };
    l.toolBar = frames::ToolBar::Ten;
    l.editWindow = t.editWindow;
    return l;
}

frames::EditWindowConfig editWindow(const KindTexts &t)
{
    frames::EditWindowConfig e;
    e.name = t.editWindow;
    e.caption = t.caption;
    e.title = t.caption;
    e.table = QStringLiteral("T001_") + t.noun;
    e.idColumn = columnOf(t, "ID");
    e.findProcedure = QStringLiteral("P001_%1Find").arg(t.noun);
    e.stampUser = frames::StampUser::CurrentUserName;

    EditField number = field(columnOf(t, "NO"), t.who + QStringLiteral("编号"), t.numberBox, 0, 0);
    number.maxLength = 30;
    number.emptyMessage = t.numberEmpty;
    number.duplicateMessage = QStringLiteral("提示:编号重复!");
    // The list uses this column as its reference key; a number changed later would no longer match
    // anything stored under the old one.
    number.fixedAfterAdd = true;
    EditField name = field(columnOf(t, "Name"), t.who + QStringLiteral("名称"),
                           QStringLiteral("T_") + columnOf(t, "Name"), 0, 1);
    name.emptyMessage = t.nameEmpty;
    // The area and the price mode are boxes of the edit window's own (Custom): it makes them,
    // checks the area and writes both.
    EditField area = field(QStringLiteral("Area_Name"), QStringLiteral("所属地区"),
                           QStringLiteral("T_Area_Name"), 1, 0, EditField::Custom);
    const EditField fullName = field(columnOf(t, "FullName"), t.who + QStringLiteral("全称"),
                                     QStringLiteral("T_") + columnOf(t, "FullName"), 1, 1);
    // The box is named ComSels for both kinds, while the column follows the noun, as in
    // Client_SelsID. Its choices are not part of this field: they travel in
    // PartnerConfig::priceModes.
    EditField priceMode = field(t.noun + QStringLiteral("_SelsID"), QStringLiteral("售价方式"),
                                QStringLiteral("ComSels"), 9, 0, EditField::Custom);

    // In the order Enter walks them; two to a row.
    e.fields = {
        number,
        name,
        area,
        fullName,
        own(t, "Corporate", "法人代表", 2, 0),
        own(t, "Contact", "联 系 人", 2, 1),
        own(t, "Tel1", "联系电话", 3, 0),
        own(t, "Tel2", "联系电话", 3, 1),
        own(t, "Mobile", "手机号码", 4, 0),
        own(t, "Fax", "传真号码", 4, 1),
        own(t, "Bank", "开户银行", 5, 0),
        own(t, "Account", "银行帐号", 5, 1),
        own(t, "TaxNo", "纳 税 号", 6, 0),
        own(t, "Postcode", "邮政编码", 6, 1),
        own(t, "Url", "公司网址", 7, 0),
        own(t, "Mail", "联系邮箱", 7, 1),
        own(t, "Addr", "联系地址", 8, -1),
        priceMode,
        own(t, "Remark", "备    注", 10, -1),
    };
    e.listWindow = t.listWindow;
    e.refresh = frames::ListRefreshRule::WhileFlagSet;
    e.nameColumn = columnOf(t, "Name");
    return e;
}

// Builds the pages each kind has: goods dealings and money for both, past quotations for clients
// alone. The field names must be those the page's procedure returns, since DealingsPage finds
// columns by name and leaves a missing one blank.
QList<DealingsPageConfig> dealingsPages(const KindTexts &t)
{
    const QString money = QStringLiteral("##0.00");
    const QString partnerName = QStringLiteral("T_%1_Name").arg(t.noun);

    DealingsPageConfig goods;
    goods.tab = QStringLiteral("业 务 来 往");
    goods.heading = QStringLiteral("业务往来");
    goods.index = 0;
    goods.grid = QStringLiteral("FG");
    goods.findButton = t.findDealings;
    goods.procedure = t.dealingsProcedure;
    goods.columns = {
        {partnerName, t.who, {}},
        {QStringLiteral("T_Type"), QStringLiteral("单据类型"), {}},
        {QStringLiteral("T_NO"), QStringLiteral("单号"), {}},
        {QStringLiteral("T_DATE"), QStringLiteral("日期"), {}},
        {QStringLiteral("T_Goods_No"), QStringLiteral("货品编号"), {}},
        {QStringLiteral("T_Goods_Name"), QStringLiteral("货品名称"), {}},
        {QStringLiteral("T_Goods_Spec"), QStringLiteral("规格"), {}},
        {QStringLiteral("T_Goods_Unit"), QStringLiteral("单位"), {}},
        {QStringLiteral("T_QTY"), QStringLiteral("数量"), {}},
        {QStringLiteral("T_AMOUNT"), QStringLiteral("金额"), money},
    };
    // A quantity total keeps the fractions its lines have; a whole total shows no decimals.
    goods.totals = {
        {QStringLiteral("合计数量："), QStringLiteral("T_SumQty(0)"), QStringLiteral("T_QTY"),
         DealingsTotal::Sum, QStringLiteral("###0.######")},
        {QStringLiteral("合计金额："), QStringLiteral("T_SumAmount(0)"), QStringLiteral("T_AMOUNT"),
         DealingsTotal::Sum, money},
    };

    DealingsPageConfig balance;
    balance.tab = QStringLiteral("财 务 相 关");
    balance.heading = QStringLiteral("财务相关");
    balance.index = 1;
    balance.grid = QStringLiteral("FG1");
    balance.findButton = t.findMoney;
    balance.procedure = t.moneyProcedure;
    // t.money completes the captions, so the first amount reads 期初应收款 for a client and 期初应付款 for a
    // supplier; the field names are the same for both.
    balance.columns = {
        {partnerName, t.who, {}},
        {QStringLiteral("T_Count"), QStringLiteral("期初") + t.money, money},
        {QStringLiteral("T_RPays"), QStringLiteral("本期增加") + t.money, money},
        {QStringLiteral("T_MPays"), QStringLiteral("本期承收") + t.money, money},
        {QStringLiteral("T_TPay"), QStringLiteral("期末") + t.money, money},
    };
    // One total for each of the four amount columns, in their order. The first carries the label
    // and the others leave it empty, so DealingsPage sets four boxes side by side after a single
    // 合计：.
    balance.totals = {
        {QStringLiteral("合计："), QStringLiteral("T_SumCount"), QStringLiteral("T_Count"),
         DealingsTotal::Sum, money},
        {{}, QStringLiteral("T_SumRPays"), QStringLiteral("T_RPays"), DealingsTotal::Sum, money},
        {{}, QStringLiteral("T_SumMPays"), QStringLiteral("T_MPays"), DealingsTotal::Sum, money},
        {{}, QStringLiteral("T_SumTPay"), QStringLiteral("T_TPay"), DealingsTotal::Sum, money},
    };
    // Suppliers stop here with pages 0 and 1. What follows may name Client directly, as the
    // Client_Name column does, because it is reached by clients alone.
    if (t.kind == PartnerKind::Supplier) {
        return {goods, balance};
    }

    DealingsPageConfig quotations;
    quotations.tab = QStringLiteral("历 史 报 价");
    quotations.heading = QStringLiteral("客户历史报价");
    quotations.index = 2;
    quotations.grid = QStringLiteral("HistoryFG");
    quotations.findButton = QStringLiteral("CMD_History_Find");
    quotations.procedure = QStringLiteral("P003_QuotationA_C");
    quotations.columns = {
        {QStringLiteral("QuotationA_NO"), QStringLiteral("单号"), {}},
        {QStringLiteral("Client_Name"), QStringLiteral("公司名称"), {}},
        {QStringLiteral("QuotationA_Receiver"), QStringLiteral("联系人"), {}},
        {QStringLiteral("QuotationA_SendType"), QStringLiteral("发货方式"), {}},
        {QStringLiteral("QuotationA_Rate"), QStringLiteral("含税"), {}},
        {QStringLiteral("Upd_User"), QStringLiteral("操作员"), {}},
        {QStringLiteral("UPD_Date"), QStringLiteral("报价日期"), {}},
        {QStringLiteral("QuotationA_Daily"), QStringLiteral("有效日期"), {}},
        {QStringLiteral("QuotationA_Remark"), QStringLiteral("备注"), {}},
    };
    // Counts the quotations: no field is named because nothing is summed, and showRows() does not
    // use the format for a count. The (1) in the box name is not the page index, which is 2.
    quotations.totals = {{QStringLiteral("合计数量："),
                          QStringLiteral("T_SumQty(1)"),
                          {},
                          DealingsTotal::Count,
                          QStringLiteral("0")}};
    quotations.openWhileEditing = true;
    return {goods, balance, quotations};
}

// Copies everything it needs out of t, which may be a temporary, as it is in partnerConfig(); the
// result keeps no reference to it.
PartnerConfig make(const KindTexts &t)
{
    PartnerConfig c;
    c.kind = t.kind;
    c.noun = t.noun;
    c.list = listWindow(t);
    c.edit = editWindow(t);
    c.priceModes = t.priceModes;
    c.cardTemplate = QStringLiteral("R001_%1View.grf").arg(t.noun);
    if (t.kind == PartnerKind::Supplier) {
        // Must equal the box name editWindow() forms for the full name: T_ followed by
        // Supplier_FullName. For a client the member keeps its default.
        c.focusAfterAreaPick = QStringLiteral("T_Supplier_FullName");
    }
    c.pages = dealingsPages(t);
    return c;
}

} // namespace

// Both configurations are built on the first call, whichever kind is asked for, and live until the
// program ends, so callers may keep the reference. Any kind that is not Client gets the
// supplier's.
const PartnerConfig &partnerConfig(PartnerKind kind)
{
    // The values follow the member order of KindTexts. Towards the end the order turns: the search
    // buttons come as dealings, then money, but the procedures as money, then dealings.
    static const PartnerConfig client = make({
        PartnerKind::Client,
        QStringLiteral("Client"),
        QStringLiteral("F001_Client"),
        QStringLiteral("F001_Client_Auto"),
        QStringLiteral("客户资料"),
        QStringLiteral("客户"),
        QStringLiteral("T_Client_No"),
        {QStringLiteral("使用商品指定价格"), QStringLiteral("使用客户最后价格"),
         QStringLiteral("使用客户最后折扣")},
        QStringLiteral("提示:客户编号不能为空!"),
        QStringLiteral("提示:客户名称不能为空."),
        QStringLiteral("CMD_YwFind"),
        QStringLiteral("CMD_cWFind"),
        QStringLiteral("应收款"),
        QStringLiteral("P005_ReceiveSL"),
        QStringLiteral("P005_ClientSCList"),
    });
    static const PartnerConfig supplier = make({
        PartnerKind::Supplier,
        QStringLiteral("Supplier"),
        QStringLiteral("F001_Supplier"),
        QStringLiteral("F001_Supplier_Auto"),
        QStringLiteral("供应商资料"),
        QStringLiteral("供应商"),
        QStringLiteral("T_Supplier_NO"),
        {QStringLiteral("使用供应商指定价格"), QStringLiteral("使用供应商最近价格"),
         QStringLiteral("使用供应商最后折扣")},
        QStringLiteral("提示:供应商编号不能为空!"),
        QStringLiteral("提示:供应商名称不能为空."),
        QStringLiteral("CMD_Find"),
        QStringLiteral("CMD_MoneyFind"),
        QStringLiteral("应付款"),
        QStringLiteral("P005_AccPayCount"),
        QStringLiteral("P005_SupplierAllGoods"),
    });
    return kind == PartnerKind::Client ? client : supplier;
}

} // namespace partners
