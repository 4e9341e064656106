/*
 * Shows the navigation page: a title bar, a column of menu buttons and a stack of panels whose
 * buttons open the program's windows. The table kButtons drives it: buildPanel makes the buttons
 * of each panel from it, and uLoadPic goes through it again to give them their pictures and enable
 * those the operator may browse. A button's name is the link between the steps, since the window
 * it opens and the rights key it needs are both derived from it, with kExceptions for names that
 * do not follow the rule. The constructor builds the widgets first and loads the pictures after,
 * because uLoadPic looks the buttons up by name.
 */
#include "core/guide.h"

#include "core/appsettings.h"
#include "core/rights.h"
#include "core/session.h"
#include "core/windowregistry.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {
namespace {

using A = GuideArea;

// Screen order within each area: left to right, top to bottom.
constexpr GuideButton kButtons[] = {
    // Purchasing
    {"M002_PurchaseOrder", "采购订单", 0, A::Flow, "2001"},
    {"M002_ReceivingNoteA", "采购收货", 0, A::Flow, "2002"},
    {"M002_PaymentA", "采购付款", 0, A::Flow, "2003"},
    {"M002_PriorPayA", "采购预付", 0, A::Flow, "2004"},
    {"M002_PurchaseReturnA", "采购退货", 0, A::Flow, "2005"},
    {"M002_CashOrderA", "现金采购", 0, A::Flow, "2006"},
    {"M005_GoodsAllList", "商品采购明细表", 0, A::Reports},
    {"M005_GoodsAllSum", "商品采购汇总表", 0, A::Reports},
    {"M005_SupplierAllGoods", "供应商供货明细表", 0, A::Reports},
    {"M005_SupplierSumGoods", "供应商供货汇总表", 0, A::Reports},
    {"M005_Supplier_GoodsList", "采购订单明细表", 0, A::Reports},
    {"M005_Goods_POSum", "采购订单汇总表", 0, A::Reports},
    {"M005_AccountPayable", "采购应付款明细表", 0, A::Reports},
    {"M005_AccPayCount", "采购应付款汇总表", 0, A::Reports},
    {"M001_Area", "地区资料", 0, A::Related},
    {"M001_Goods", "货品资料", 0, A::Related},
    {"M001_GoodsType", "货品类型", 0, A::Related},
    {"M001_Store", "仓库资料", 0, A::Related},
    {"M001_Supplier", "供 应 商", 0, A::Related},
    // Sales
    {"M003_SalesOrder", "销售订单", 1, A::Flow, "7001"},
    {"M003_SalesBill", "销售开单", 1, A::Flow, "7002"},
    {"M003_SalesReceive", "销售收款", 1, A::Flow, "7003"},
    {"M003_SalesPrior", "销售预收", 1, A::Flow, "7004"},
    {"M003_SalesReturn", "销售退货", 1, A::Flow, "7005"},
    {"M003_SalesCash", "现金销售", 1, A::Flow, "7006"},
    {"M005_Goods_SOList", "商品销售明细表", 1, A::Reports},
    {"M005_Goods_SOSUM", "商品销售汇总表", 1, A::Reports},
    {"M005_ClientSC", "客户销售明细表", 1, A::Reports},
    {"M005_ClientSCList", "客户销售对帐单", 1, A::Reports},
    {"M005_OrderSList", "销售订单明细表", 1, A::Reports},
    {"M005_OrderSL", "销售订单汇总表", 1, A::Reports},
    {"M005_ReceiveSList1", "销售应收款明细表", 1, A::Reports},
    {"M005_ReceiveSL1", "销售应收款汇总表", 1, A::Reports},
    {"M001_Area1", "地区资料", 1, A::Related},
    {"M001_Goods1", "货品资料", 1, A::Related},
    {"M001_GoodsType1", "货品类型", 1, A::Related},
    {"M001_Store1", "仓库资料", 1, A::Related},
    {"M001_Client1", "客户资料", 1, A::Related},
    // Warehouse
    {"M004_StoreEOut", "其它出库", 2, A::Flow, "4004"},
    {"M004_StoreCredit", "退  料", 2, A::Flow, "4005"},
    {"M004_StoreOEntry", "其它入库", 2, A::Flow, "4003"},
    {"M004_StoreReceipt", "领  料", 2, A::Flow, "4006"},
    {"M004_StoreEntry", "成品入库", 2, A::Flow, "4002"},
    {"M004_StoreTransfer", "仓库调拨", 2, A::Flow, "4007"},
    {"M004_StoreCount", "库存盘点", 2, A::Flow, "4001"},
    {"M005_StoreEntryCL", "成品入库明细表", 2, A::Reports},
    {"M005_StoreEntryCList", "成品入库汇总表", 2, A::Reports},
    {"M005_StoreRPCList", "部门领用明细表", 2, A::Reports},
    {"M005_StoreRPC", "部门领用汇总表", 2, A::Reports},
    {"M005_StoreOEList", "其他出入库明细表", 2, A::Reports},
    {"M005_StoreOE", "其他出入库汇总表", 2, A::Reports},
    {"M005_StoreTSList", "库存调拨明细表", 2, A::Reports},
    {"M005_StoreTS", "库存调拨汇总表", 2, A::Reports},
    {"M005_StoreGoodsList", "库存发生明细表", 2, A::Reports},
    {"M005_StoreGoodsSum", "库存发生汇总表", 2, A::Reports},
    {"M005_StoreCountList", "库存盘点明细表", 2, A::Reports},
    {"M005_StoreCount", "库存盘点汇总表", 2, A::Reports},
    {"M001_Goods3", "货品资料", 2, A::Related},
    {"M001_GoodsType4", "货品类型", 2, A::Related},
    {"M001_Store3", "仓库资料", 2, A::Related},
    // Payables and receivables
    {"M005_AccPayCount3", "应付汇总", 3, A::Plain, "3001"},
    {"M005_AccountPayable3", "应付明细", 3, A::Plain, "3002"},
    {"M005_ReceiveSL3", "应收汇总", 3, A::Plain, "3003"},
    {"M005_ReceiveSList3", "应收明细", 3, A::Plain, "3004"},
    // Cash and bank
    {"M006_OtherExpense", "其它支出", 4, A::Flow, "6001"},
    {"M006_OtherReceipt", "其它收入", 4, A::Flow, "6002"},
    {"M006_AccountTurn", "银行存取", 4, A::Flow, "6003"},
    {"M006_CashList1", "现金银行帐", 4, A::Flow, "6004"},
    {"M006_CashList", "日记帐明细表", 4, A::Reports},
    {"M006_CashSum", "日记帐汇总表", 4, A::Reports},
    {"M006_ERList", "其它收支明细表", 4, A::Reports},
    {"M006_ERSum", "其它收支汇总表", 4, A::Reports},
    {"M001_Account", "帐户资料", 4, A::Related},
    {"M001_IncomeType", "收支类别", 4, A::Related},
    {"M001_Employee3", "员工资料", 4, A::Related},
    {"M001_PayType3", "收付款方式", 4, A::Related},
    // Reports
    {"M005_Supplier_GoodsList2", "采购订单明细表", 5, A::Reports, nullptr, "订单报表"},
    {"M005_Goods_POSum2", "采购订单汇总表", 5, A::Reports, nullptr, "订单报表"},
    {"M005_OrderSList2", "销售订单明细表", 5, A::Reports, nullptr, "订单报表"},
    {"M005_OrderSL2", "销售订单汇总表", 5, A::Reports, nullptr, "订单报表"},
    {"M005_GoodsAllList2", "商品采购明细表", 5, A::Reports, nullptr, "采购报表"},
    {"M005_GoodsAllSum2", "商品采购汇总表", 5, A::Reports, nullptr, "采购报表"},
    {"M005_SupplierAllGoods2", "供应商供货明细表", 5, A::Reports, nullptr, "采购报表"},
    {"M005_SupplierSumGoods2", "供应商供货汇总表", 5, A::Reports, nullptr, "采购报表"},
    {"M005_Goods_SOList2", "商品销售明细表", 5, A::Reports, nullptr, "销售报表"},
    {"M005_Goods_SOSUM2", "商品销售汇总表", 5, A::Reports, nullptr, "销售报表"},
    {"M005_ClientSC2", "客户销售明细表", 5, A::Reports, nullptr, "销售报表"},
    {"M005_ClientSCList2", "客户销售汇总表", 5, A::Reports, nullptr, "销售报表"},
    {"M005_AccountPayable2", "采购应付款明细表", 5, A::Reports, nullptr, "应收应付"},
    {"M005_AccPayCount2", "采购应付款汇总表", 5, A::Reports, nullptr, "应收应付"},
    {"M005_ReceiveSList2", "销售应收款明细表", 5, A::Reports, nullptr, "应收应付"},
    {"M005_ReceiveSL2", "销售应收款汇总表", 5, A::Reports, nullptr, "应收应付"},
    {"M005_StoreEntryCL2", "成品入库明细表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreEntryCList2", "成品入库汇总表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreRPCList2", "部门领料明细表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreRPC2", "部门领料汇总表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreOEList2", "其它出入库明细表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreOE2", "其它出入库汇总表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreTSList2", "库存调拨明细表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreTS2", "库存调拨汇总表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreCountList2", "库存盘点明细表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreCount2", "库存盘点汇总表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreGoodsList2", "库存发生明细表", 5, A::Reports, nullptr, "库存报表"},
    {"M005_StoreGoodsSum2", "库存发生汇总表", 5, A::Reports, nullptr, "库存报表"},
    {"M006_CashList2", "日记帐明细表", 5, A::Reports, nullptr, "现金银行"},
    {"M006_CashSum2", "日记帐汇总表", 5, A::Reports, nullptr, "现金银行"},
    {"M006_ERList2", "其他收支明细表", 5, A::Reports, nullptr, "现金银行"},
    {"M006_ERSum2", "其他收支汇总表", 5, A::Reports, nullptr, "现金银行"},
    {"M301_Pos2", "前台销售明细表", 5, A::Reports, nullptr, "前台销售"},
    {"M301_PosTmp2", "前台销售汇总表", 5, A::Reports, nullptr, "前台销售"},
    {"M301_PosLog2", "交班明细表", 5, A::Reports, nullptr, "前台销售"},
    // Master data
    {"M001_Client2", "客户资料", 6, A::Plain, "1001"},
    {"M001_Supplier2", "供 应 商", 6, A::Plain, "1002"},
    {"M001_Area2", "地区资料", 6, A::Plain, "1003"},
    {"M001_Bank2", "帐户资料", 6, A::Plain, "1014"},
    {"M001_PayType2", "收付方式", 6, A::Plain, "1015"},
    {"M001_GoodsType2", "货品类型", 6, A::Plain, "1005"},
    {"M001_Goods2", "货品资料", 6, A::Plain, "1004"},
    {"M001_Good_Split", "货品拆绑", 6, A::Plain, "M001_Good_Split"},
    {"M001_Store2", "仓库资料", 6, A::Plain, "1006"},
    {"M001_WorkType2", "工种资料", 6, A::Plain, "1011"},
    {"M001_Dep2", "部门资料", 6, A::Plain, "1008"},
    {"M001_NativePlace2", "籍贯资料", 6, A::Plain, "1012"},
    {"M001_JobTitle2", "职称资料", 6, A::Plain, "1009"},
    {"M001_Duty2", "职务资料", 6, A::Plain, "1010"},
    {"M001_Dimission2", "离职资料", 6, A::Plain, "1013"},
    {"M001_Employee2", "员工档案", 6, A::Plain, "1007"},
    // System maintenance
    {"M001_Company", "公司资料", 7, A::Plain, "1101"},
    {"M_Right", "帐户权限", 7, A::Plain, "1102"},
    {"M_ChangePWS", "修改密码", 7, A::Plain, "1103"},
    {"M_BackupDatabase", "备份数据", 7, A::Plain, "1104"},
    {"M_RestoreDatabase", "还原数据", 7, A::Plain, "1105"},
};

// One button that departs from the naming rule, with both answers given in full, so an entry must
// state the browse key even where the rule would yield the same one. M001_Bank2, for instance,
// would open F001_Bank by the rule but opens F001_Account, while its key M001_Bank is what the
// rule gives anyway.
struct Exception
{
    const char *button;
    const char *opens;
    const char *browseKey;
};

// Buttons whose window or browse key does not follow from their names. The backup button runs
// the backup action registered under the File menu's key, as that menu item does.
constexpr Exception kExceptions[] = {
    {"M001_Bank2", "F001_Account", "M001_Bank"},
    {"M001_Account", "F001_Account", "M001_Bank"},
    {"M001_Dep2", "F001_Department", "M001_Dep"},
    {"M001_Good_Split", "F001_Good_Split", "M001_Goods"},
    {"M301_Pos2", "F301_Pos", "M201_Pos2"},
    {"M301_PosTmp2", "F301_PosTmp", "M201_PosTmp2"},
    {"M301_PosLog2", "F301_PosLog", "M201_PosLog2"},
    {"M001_Company", "F001_Company", "M001_Company"},
    {"M_Right", "File_Right", "M_Right"},
    {"M_ChangePWS", "File_ChangePWS", "M_ChangePWS"},
    {"M_BackupDatabase", "M_BackupDatabase", "M_BackupDatabase"},
    {"M_RestoreDatabase", "File_Restoredatabase", "M_RestoreDatabase"},
};

// Looks for the whole button name, trailing digit included and without regard to case, so
// M001_Bank2 matches its entry and M001_Bank does not. Returns nullptr for a button that follows
// the rule.
const Exception *exceptionOf(const QString &button)
{
    for (const Exception &e : kExceptions) {
        if (button.compare(QLatin1String(e.button), Qt::CaseInsensitive) == 0) {
            return &e;
        }
    }
    return nullptr;
}

// One trailing digit marks a second button of the same window.
QString withoutTrailingDigit(const QString &name)
{
    // Only one digit goes: a name ending in 12 would keep the 1. An empty name comes back as it
    // is, which also keeps back() from being called on it.
    return !name.isEmpty() && name.back().isDigit() ? name.chopped(1) : name;
}

// The position in this list is the menu index, and for the first eight also the panel number used
// in kButtons, so a caption can't be moved without renumbering the table.
const char *const kMenuCaptions[] = {"采购管理", "销售管理", "仓库管理", "应收应付", "现金银行",
                                     "报表管理", "基础资料", "系统维护", "前台销售"};
// Index of the last caption, the one menu button without a panel. buildPanels also uses it as the
// number of panels, so the captions with panels must be exactly those before it, 0 to 7.
constexpr int kFrontDeskButton = 8;

// Menu-button colours: blue with white text, the selected one white with blue text.
const char *const kUnselectedStyle = "QPushButton { background: #1771A5; color: white;"
                                     " border: none; text-align: left; padding-left: 14px; }";
// Differs from the unselected style in its two colours only; the same padding keeps the caption in
// place when the selection changes.
const char *const kSelectedStyle = "QPushButton { background: white; color: #1771A5;"
                                   " border: none; text-align: left; padding-left: 14px; }";

// Shared by the menu and title buttons, which have no highlight picture.
const char *const kMenuPicture = "0003.jpg";

} // namespace

// The span points at the constant table itself, so it stays valid for the whole run of the
// program.
std::span<const GuideButton> guideButtons()
{
    return kButtons;
}

// Name of the window a button opens. The exceptions come first; otherwise the trailing digit goes
// and a leading M becomes F, so M005_AccPayCount3 and M005_AccPayCount both open F005_AccPayCount.
QString guideTarget(const QString &buttonName)
{
    if (const Exception *e = exceptionOf(buttonName)) {
        return QLatin1String(e->opens);
    }
    QString window = withoutTrailingDigit(buttonName);
    // Only the first letter is replaced; a name that starts with another letter stays as it is,
    // and an empty one never reaches window[0].
    if (window.startsWith(QLatin1Char('M'), Qt::CaseInsensitive)) {
        window[0] = QLatin1Char('F');
    }
    return window;
}

// Rights key asked for a button: the same steps as guideTarget, but the leading M stays.
// M001_Goods1, M001_Goods2 and M001_Goods3 thus share the key M001_Goods and are enabled or
// disabled together.
QString guideBrowseKey(const QString &buttonName)
{
    if (const Exception *e = exceptionOf(buttonName)) {
        return QLatin1String(e->browseKey);
    }
    return withoutTrailingDigit(buttonName);
}

// File name of the normal picture, without its folder: picture 2001 gives 2001.jpg. A button
// without a picture of its own gets the shared one of its area; in the present table those are the
// Reports and Related buttons.
QString guidePicture(const GuideButton &button)
{
    if (button.picture) {
        return QLatin1String(button.picture) + QLatin1String(".jpg");
    }
    return QLatin1String(button.area == GuideArea::Related ? "0002.jpg" : "0001.jpg");
}

QString guideHighlight(const GuideButton &button)
{
    // The one highlight picture whose name does not follow the rule below.
    if (button.picture && QLatin1String(button.picture) == QLatin1String("M001_Good_Split")) {
        return QStringLiteral("M001_Good_Split_EN.jpg");
    }
    QString picture = guidePicture(button);
    // Puts an s before the extension: 2001.jpg has 8 characters, so the s goes in at position 4
    // and gives 2001s.jpg. This counts on an extension of four characters with its dot, which
    // guidePicture always appends.
    return picture.insert(picture.size() - 4, QLatin1Char('s'));
}

// The picture files the page asks for, each named once, in the order of their first use. The menu
// picture goes in separately, as no entry of kButtons refers to it.
QStringList guidePictureFiles()
{
    QStringList files{QLatin1String(kMenuPicture)};
    for (const GuideButton &b : kButtons) {
        for (const QString &f : {guidePicture(b), guideHighlight(b)}) {
            // Needed because the report and related buttons share their pictures; without it
            // 0001.jpg would be listed again for every report button.
            if (!files.contains(f)) {
                files.append(f);
            }
        }
    }
    return files;
}

namespace {

constexpr QSize kBigPicture(56, 56);
constexpr QSize kSmallPicture(20, 20);
constexpr QSize kMenuPictureSize(16, 16);

QString pictureFolder()
{
    return QDir(paths::programFolder()).filePath(QStringLiteral("pic/gus/"));
}

// A heading over an area of the page, with the area's content below it.
QWidget *section(const QString &heading, QLayout *content)
{
    // Made without a parent; the grid layout it is added to gives it one. The object names set
    // here are what the page's style sheet selects the border and the heading line by.
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("GuideSection"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 8);
    layout->setSpacing(4);
    auto *title = new QLabel(heading);
    title->setObjectName(QStringLiteral("GuideHeading"));
    layout->addWidget(title);
    layout->addLayout(content);
    // Takes up the spare height, so that the content stays right under its heading when the
    // section is stretched.
    layout->addStretch();
    return box;
}

// Makes the widget for one table entry, with neither its picture nor its click connected: uLoadPic
// and buildPanel add those. The object name must be the entry's name, since uLoadPic finds the
// button by it.
QToolButton *panelButton(const GuideButton &b)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(b.name));
    button->setText(QString::fromUtf8(b.caption));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // Flow and Plain buttons have a big picture over the caption and a fixed size, so they line up
    // in columns; the others are lines of text with a small picture, as wide as their captions
    // need.
    if (b.area == GuideArea::Flow || b.area == GuideArea::Plain) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(kBigPicture);
        button->setFixedSize(100, 92);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(kSmallPicture);
        button->setMinimumHeight(26);
    }
    return button;
}

// Puts the normal and the highlight picture into one icon. A missing highlight is no error: the
// icon then has the normal picture alone, from which Qt derives the other modes.
QIcon pictureIcon(const QString &folder, const QString &normal, const QString &highlight)
{
    QIcon icon;
    const QPixmap picture(paths::resolveNoCase(folder, normal));
    if (picture.isNull()) {
        return icon; // no picture: the button shows its caption alone
    }
    icon.addPixmap(picture, QIcon::Normal);
    if (!highlight.isEmpty()) {
        const QPixmap second(paths::resolveNoCase(folder, highlight));
        if (!second.isNull()) {
            // Qt draws the active picture of an auto-raise tool button while the mouse is over it,
            // so the highlight needs no event code.
            icon.addPixmap(second, QIcon::Active);
        }
    }
    return icon;
}

} // namespace
} // namespace core

using namespace core;

F008_Guide::F008_Guide(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F008_Guide"));
    setWindowTitle(QStringLiteral("业务导航"));
    // Without this attribute a plain QWidget subclass does not paint the background given to it in
    // a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    // The selectors depend on the object names given in buildTitle, buildMenuButtons and section;
    // renaming one of those widgets loses its look without any message.
    setStyleSheet(QStringLiteral(
        "#F008_Guide { background: white; }"
        "#P_Title { background: #0F5C8A; }"
        "#P_Title QLabel { color: white; font-size: 18px; font-weight: bold; }"
        "#P_Title QPushButton { color: white; background: transparent; border: none;"
        " padding: 4px 10px; }"
        "#P_Title QPushButton:hover { background: #1771A5; }"
        "#P_Left { background: #1771A5; }"
        "#GuideSection { background: white; border: 1px solid #D6E4EE; border-radius: 4px; }"
        "#GuideHeading { color: #1771A5; font-weight: bold; border: none;"
        " border-bottom: 1px solid #D6E4EE; padding-bottom: 3px; }"
        "QToolButton { color: #1F2D3A; }"
        "QToolButton:disabled { color: #A3ABB3; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Comes after the layout is created, because buildTitle adds its bar to layout(), and before
    // the body is added, so that the bar stands on top.
    buildTitle();
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    layout->addLayout(body, 1);
    buildMenuButtons();
    buildPanels();
    // buildMenuButtons keeps no pointer to its frame, so it is fetched by name here; it must have
    // run by now, as buildPanels must have for m_panels.
    body->addWidget(findChild<QFrame *>(QStringLiteral("P_Left")));
    body->addWidget(m_panels, 1);
    setFixedSize(900, 620);

    // Only now are the panel buttons descendants of this widget, which findChild in uLoadPic
    // needs.
    uLoadPic(pictureFolder());
    // Selects the first menu button through the same path as a click, so that button and panel
    // agree from the start.
    menuButtonClicked(0);
}

void F008_Guide::buildTitle()
{
    auto *title = new QFrame(this);
    title->setObjectName(QStringLiteral("P_Title"));
    title->setFixedHeight(50);
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(18, 0, 12, 0);
    row->addWidget(new QLabel(QStringLiteral("业务导航")));
    row->addStretch();
    // The order matters: the connections below take the buttons by position, 0 for support, 1 for
    // the web site and 2 for the VIP page.
    const std::pair<const char *, QString> buttons[] = {
        {"CMD_Support", QStringLiteral("技术支持")},
        {"CMD_WEB", webSiteName() + QStringLiteral("网站")},
        {"CMD_VIP", QStringLiteral("VIP中心")},
    };
    for (const auto &[name, caption] : buttons) {
        auto *button = new QPushButton(caption, title);
        button->setObjectName(QLatin1String(name));
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(kMenuPictureSize);
        row->addWidget(button);
        m_titleButtons.append(button);
    }
    // The addresses are asked for at the click, not when the page is built.
    connect(m_titleButtons[0], &QPushButton::clicked, this, [] { openAddress(supportAddress()); });
    connect(m_titleButtons[1], &QPushButton::clicked, this, [] { openAddress(webSiteAddress()); });
    connect(m_titleButtons[2], &QPushButton::clicked, this, [] {
        QString site = webSiteAddress();
        // Adds the slash only where it is missing, so the address has exactly one added before
        // Vip/ whether or not the setting ends in one.
        if (!site.endsWith(QLatin1Char('/'))) {
            site += QLatin1Char('/');
        }
        openAddress(site + QStringLiteral("Vip/"));
    });
    // The cast holds because the constructor installs a QVBoxLayout before it calls buildTitle.
    static_cast<QVBoxLayout *>(layout())->addWidget(title);
}

// Builds the left column, one button for each caption. Appending in caption order makes a button's
// place in m_menuButtons equal to its menu index, which menuButtonClicked relies on.
void F008_Guide::buildMenuButtons()
{
    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("P_Left"));
    left->setFixedWidth(150);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(2);
    for (int i = 0; i < int(std::size(kMenuCaptions)); ++i) {
        auto *button = new QPushButton(QString::fromUtf8(kMenuCaptions[i]), left);
        button->setObjectName(QStringLiteral("CMD_MenuButton"));
        button->setProperty("index", i);
        button->setFixedHeight(42);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(kMenuPictureSize);
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 1.15);
        button->setFont(font);
        // i is captured by value, so each button keeps its own index after the loop has ended.
        connect(button, &QPushButton::clicked, this, [this, i] { menuButtonClicked(i); });
        column->addWidget(button);
        m_menuButtons.append(button);
    }
    column->addStretch();
}

// Adds the pages in ascending order, so that a page's index in the stack is its panel number and
// menuButtonClicked can pass the menu index straight on.
void F008_Guide::buildPanels()
{
    m_panels = new QStackedWidget(this);
    for (int panel = 0; panel < kFrontDeskButton; ++panel) {
        QWidget *page = buildPanel(panel);
        page->setObjectName(QStringLiteral("P_Guide"));
        page->setProperty("index", panel);
        m_panels->addWidget(page);
    }
}

// Builds one page in two passes: the first makes the panel's buttons and sorts them by area, the
// second lays them out in one of three ways. A panel with headings gets a group for each, a panel
// with neither reports nor related buttons gets a single section, and the rest get the flow on top
// with reports and related buttons below.
QWidget *F008_Guide::buildPanel(int panel)
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    QList<const GuideButton *> flow, reports, related;
    // Keyed by the address of the table entry, which is stable because kButtons is a constant
    // array and the loop takes its entries by reference.
    QHash<const GuideButton *, QToolButton *> buttons;
    QStringList headings;
    for (const GuideButton &b : kButtons) {
        if (b.panel != panel) {
            continue;
        }
        auto *button = panelButton(b);
        const QString name = QLatin1String(b.name);
        connect(button, &QToolButton::clicked, this, [this, name] { panelButtonClicked(name); });
        m_panelButtons.append(button);
        buttons.insert(&b, button);
        // Flow and Plain buttons end up in the same list; they differ only in the kind of panel
        // they are used on.
        if (b.area == GuideArea::Reports || b.area == GuideArea::Related) {
            (b.area == GuideArea::Reports ? reports : related).append(&b);
        } else {
            flow.append(&b);
        }
        // Headings are collected in the order of their first appearance in the table, which
        // becomes the order of the groups on the page.
        if (b.heading && !headings.contains(QString::fromUtf8(b.heading))) {
            headings.append(QString::fromUtf8(b.heading));
        }
    }
    // Buttons in rows of `columns`, left to right and top to bottom.
    const auto grid = [&](const QList<const GuideButton *> &list, int columns) {
        auto *g = new QGridLayout;
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(2);
        for (int i = 0; i < list.size(); ++i) {
            // Position i gives row and column by division and remainder: with 4 columns, button 5
            // lands in row 1, column 1. Adding the button to the layout is also what leads to its
            // having a parent.
            g->addWidget(buttons.value(list[i]), i / columns, i % columns, Qt::AlignLeft);
        }
        // The empty column after the last one takes the spare width, so the buttons stay together
        // on the left.
        g->setColumnStretch(columns, 1);
        return g;
    };

    const QString title = QString::fromUtf8(kMenuCaptions[panel]);
    // On a page with headings only Reports buttons that have a heading are laid out, so each table
    // entry of such a panel needs both.
    if (!headings.isEmpty()) {
        // The report panel: one headed group per kind of report, the long stock group on the
        // right.
        int row = 0;
        int column = 0;
        for (const QString &heading : headings) {
            QList<const GuideButton *> group;
            for (const GuideButton *b : reports) {
                if (QString::fromUtf8(b->heading) == heading) {
                    group.append(b);
                }
            }
            // The stock group, with 12 buttons, is the only one over four. It takes column 2 over
            // all three rows and does not advance row or column; a second group of that size would
            // land in the same cells.
            if (group.size() > 4) {
                layout->addWidget(section(heading, grid(group, 1)), 0, 2, 3, 1);
                continue;
            }
            layout->addWidget(section(heading, grid(group, 1)), row, column);
            // Small groups fill a column of three before the next one begins. The six of them take
            // columns 0 and 1: orders, purchasing and sales, then payables, cash and front desk. A
            // seventh would start column 2, where the stock group stands.
            if (++row == 3) {
                row = 0;
                ++column;
            }
        }
        return page;
    }
    // Panels of big buttons only. Six columns take 6 x 100 plus 5 gaps of 8, 640 pixels, which
    // fits the 750 left beside the menu column; the 16 master data buttons make rows of 6, 6 and
    // 4.
    if (reports.isEmpty() && related.isEmpty()) {
        layout->addWidget(section(title, grid(flow, 6)), 0, 0);
        // The empty row below takes the spare height and keeps the section at the top.
        layout->setRowStretch(1, 1);
        return page;
    }
    // The flow section spans both columns; below it the reports get three parts of the width and
    // the related buttons one.
    layout->addWidget(section(title, grid(flow, 4)), 0, 0, 1, 2);
    layout->addWidget(section(QStringLiteral("报表中心"), grid(reports, 2)), 1, 0);
    layout->addWidget(section(QStringLiteral("相关功能"), grid(related, 1)), 1, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    return page;
}

// Gives every button its picture from the folder, then asks the rights for each panel button. Menu
// and title buttons are not subject to rights here and stay enabled.
void F008_Guide::uLoadPic(const QString &folder)
{
    const QIcon menuPicture = pictureIcon(folder, QLatin1String(kMenuPicture), QString());
    for (QPushButton *b : std::as_const(m_menuButtons)) {
        b->setIcon(menuPicture);
    }
    for (QAbstractButton *b : std::as_const(m_titleButtons)) {
        b->setIcon(menuPicture);
    }
    bool readable = true;
    for (const GuideButton &def : kButtons) {
        // Found by object name over all panels, so names in kButtons must be unique: with a
        // repeated name the first button would be set twice and the second would keep neither
        // picture nor rights.
        auto *button = findChild<QToolButton *>(QLatin1String(def.name));
        if (!button) {
            continue;
        }
        button->setIcon(pictureIcon(folder, guidePicture(def), guideHighlight(def)));
        bool allowed = false;
        // After the first failure no more rights are asked, and the button that failed and all
        // after it are disabled; those already answered keep their state. Pictures are still set
        // for all.
        if (readable) {
            try {
                allowed = CanBrowse(session().currentUserId, guideBrowseKey(def.name));
            } catch (const sql::Error &e) {
                readable = false; // one message for the page, not one per button
                msg::error(e.message());
            }
        }
        button->setEnabled(allowed);
    }
}

int F008_Guide::currentPanel() const
{
    return m_panels->currentIndex();
}

void F008_Guide::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centres the page at its first showing only, so a later one leaves it where the user moved
    // it. The flag is set even when there is no host to centre in.
    if (!m_centred) {
        m_centred = true;
        if (windows::Host *host = windows::host()) {
            CenterInMainWindow(this, host->hostWidget());
        }
    }
}

void F008_Guide::menuButtonClicked(int index)
{
    // Clears all buttons first, so that just one is marked without having to remember which it
    // was.
    for (QPushButton *b : std::as_const(m_menuButtons)) {
        b->setStyleSheet(QLatin1String(kUnselectedStyle));
    }
    m_menuButtons[index]->setStyleSheet(QLatin1String(kSelectedStyle));
    // Must come before setCurrentIndex, since the stack has no page with this index. The front
    // desk button is marked as selected all the same.
    if (index == kFrontDeskButton) {
        startFrontDesk(); // the panel on show stays
        return;
    }
    m_panels->setCurrentIndex(index);
}

// Asks no rights itself: a button the operator may not browse was disabled by uLoadPic and sends
// no click.
void F008_Guide::panelButtonClicked(const QString &name)
{
    windows::open(guideTarget(name));
}

// Runs the front desk as a separate program; the setting names it, and the second argument is
// handed over as its default.
void F008_Guide::startFrontDesk()
{
    startOutsideProgram(
        programFileSetting(QStringLiteral("PosProgram"), QStringLiteral("NorloPOS")),
        QStringLiteral("前台销售程序"));
}
