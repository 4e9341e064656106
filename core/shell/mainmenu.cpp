/*
 * Holds the main menu as one constant table and answers which of its items an operator may use.
 * MainWindow walks the table once to build the menu bar and again to enable the items. For the
 * second pass it fetches the operator's rights strings with menuRights and hands them, entry by
 * entry, to menuItemEnabled. The two functions share one convention: keys in the hash are
 * lower-case, so the table and the database need not agree on the case of a key.
 */
#include "core/shell/mainmenu.h"

#include "platform/sql/sql.h"

namespace core {
namespace {

using K = MenuKind;

// The order matters: MainWindow::buildMenu makes one pass and looks each parent up among the menus
// already built, so a menu has to stand before its entries. M_002 comes first, for example, then
// its submenu M_002002, then M001_Goods inside that. A Window key goes to windows::open and a
// Command key is compared in MainWindow::runCommand, so a renamed key has to change there too. The
// M008_Array entries share one key and are told apart by their order: cascade, bands from top to
// bottom, side by side.
constexpr MenuEntry kMenu[] = {
    {"M_File", "文件(&F)", nullptr, K::Top},
    {"M_RestoreDatabase", "还原数据库", "M_File", K::Window},
    {"M_BackupDatabase", "备份数据库", "M_File", K::Window},
    {"", "-", "M_File", K::Separator},
    {"M_Right", "帐户权限", "M_File", K::Window},
    {"M_Log", "系统日志", "M_File", K::Command},
    {"M_ChangePWS", "修改密码", "M_File", K::Window},
    {"", "-", "M_File", K::Separator},
    {"M_Logout", "注销用户", "M_File", K::Command},
    {"M_AutoUpdate", "系统升级", "M_File", K::Command},
    {"", "-", "M_File", K::Separator},
    {"M_EXIT", "退出系统", "M_File", K::Command},

    {"M_002", "资料(&D)", nullptr, K::Top},
    {"M001_Company", "公司资料", "M_002", K::Window},
    {"M_002002", "货品资料", "M_002", K::Submenu},
    {"M001_Goods", "货品资料", "M_002002", K::Window},
    {"M001_GoodsType", "货品类别", "M_002002", K::Window},
    {"M_002003", "住来单位", "M_002", K::Submenu},
    {"M001_Client", "客户资料", "M_002003", K::Window},
    {"M001_Supplier", "供应商资料", "M_002003", K::Window},
    {"M001_Area", "地区资料", "M_002003", K::Window},
    {"M_002004", "仓库资料", "M_002", K::Submenu},
    {"M001_Store", "仓库名称", "M_002004", K::Window},
    {"M_002005", "人事资料", "M_002", K::Submenu},
    {"M001_Employee", "员工档案", "M_002005", K::Window},
    {"M001_Dep", "部门资料", "M_002005", K::Window},
    {"M001_JobTitle", "职称资料", "M_002005", K::Window},
    {"M001_Duty", "职务资料", "M_002005", K::Window},
    {"M001_WorkType", "工种资料", "M_002005", K::Window},
    {"M001_Nation", "民族资料", "M_002005", K::Window},
    {"M001_NativePlace", "籍贯资料", "M_002005", K::Window},
    {"M001_Dimission", "离职资料", "M_002005", K::Window},
    {"M_002006", "账务资料", "M_002", K::Submenu},
    {"M001_Bank", "帐号资料", "M_002006", K::Window},
    {"M001_AccItem", "会计科目", "M_002006", K::Window},
    {"M001_PayType", "收付方式", "M_002006", K::Window},
    {"M001_IncomeType", "收支类别", "M_002006", K::Window},
    {"M_002008", "会员资料", "M_002", K::Submenu},
    {"M001_MemberInfo", "会员资料", "M_002008", K::Window},
    {"M001_MemberScore", "积分设置", "M_002008", K::Window},
    {"M002_MemberGrade", "等级设置", "M_002008", K::Window},
    {"M_002007", "期初录入", "M_002", K::Submenu},
    {"M001_InitialStorage", "货品库存初始化", "M_002007", K::Window},
    {"M001_Soi", "应收应付初始化", "M_002007", K::Window},

    {"M_003", "采购(&C)", nullptr, K::Top},
    {"M002_PurchaseOrder", "采购订单", "M_003", K::Window},
    {"M002_PriorPayA", "采购预付", "M_003", K::Window},
    {"M002_ReceivingNoteA", "采购收货", "M_003", K::Window},
    {"M002_PurchaseReturnA", "采购退货", "M_003", K::Window},
    {"M002_PaymentA", "采购付款", "M_003", K::Window},
    {"M002_CashOrderA", "现金采购", "M_003", K::Window},

    {"M_004", "销售(&S)", nullptr, K::Top},
    {"M003_Quotation", "报价单", "M_004", K::Window},
    {"M003_SalesOrder", "销售订单", "M_004", K::Window},
    {"M003_SalesPrior", "销售预收", "M_004", K::Window},
    {"M003_SalesBill", "销售开单", "M_004", K::Window},
    {"M003_SalesReceive", "销售收款", "M_004", K::Window},
    {"M003_SalesReturn", "销售退货", "M_004", K::Window},
    {"M003_SalesCash", "现金销售", "M_004", K::Window},

    {"M_005", "仓库(&R)", nullptr, K::Top},
    {"M004_StoreEntry", "成品入库", "M_005", K::Window},
    {"M004_StoreReceipt", "领料单", "M_005", K::Window},
    {"M004_StoreCredit", "退料单", "M_005", K::Window},
    {"M004_StoreOEntry", "其它入库", "M_005", K::Window},
    {"M004_StoreEOut", "其他出库", "M_005", K::Window},
    {"M004_StoreTransfer", "库存调拨", "M_005", K::Window},
    {"M004_StoreCount", "库存盘点", "M_005", K::Window},

    {"M_006", "现金银行(&B)", nullptr, K::Top},
    {"M006_AccountTurn", "银行存取款", "M_006", K::Window},
    {"M006_OtherExpense", "其它支出", "M_006", K::Window},
    {"M006_OtherReceipt", "其它收入", "M_006", K::Window},

    {"M_007", "报表(&T)", nullptr, K::Top},
    {"M_00701", "采购订单报表", "M_007", K::Submenu},
    {"M005_Supplier_GoodsList", "货品采购订单明细表", "M_00701", K::Window},
    {"M005_Goods_POSum", "货品采购订单汇总表", "M_00701", K::Window},
    {"M_00702", "销售订单报表", "M_007", K::Submenu},
    {"M005_OrderSList", "货品销售订单明细表", "M_00702", K::Window},
    {"M005_OrderSL", "货品销售订单汇总表", "M_00702", K::Window},
    {"M_00703", "采购报表", "M_007", K::Submenu},
    {"M005_SupplierAllGoods", "供应商供货明细表", "M_00703", K::Window},
    {"M005_SupplierSumGoods", "供应商供货汇总表", "M_00703", K::Window},
    {"M005_GoodsAllList", "货品采购明细表", "M_00703", K::Window},
    {"M005_GoodsAllSum", "货品采购汇总表", "M_00703", K::Window},
    {"M_00704", "销售报表", "M_007", K::Submenu},
    {"M005_ClientSCList", "客户销售明细表", "M_00704", K::Window},
    {"M005_ClientSC", "客户销售汇总表", "M_00704", K::Window},
    {"M005_Goods_SOList", "商品销售明细表", "M_00704", K::Window},
    {"M005_Goods_SOSUM", "商品销售汇总表", "M_00704", K::Window},
    {"M_00705", "库存报表", "M_007", K::Submenu},
    {"M005_StoreCount", "库存盘点汇总表", "M_00705", K::Window},
    {"M005_StoreCountList", "库存盘点明细表", "M_00705", K::Window},
    {"M005_StoreEntryCL", "成品入库汇总表", "M_00705", K::Window},
    {"M005_StoreEntryCList", "成品入库明细表", "M_00705", K::Window},
    {"M005_StoreOE", "其他出入库汇总表", "M_00705", K::Window},
    {"M005_StoreOEList", "其他出入库明细表", "M_00705", K::Window},
    {"M005_StoreRPC", "部门领用汇总表", "M_00705", K::Window},
    {"M005_StoreRPCList", "部门领用明细表", "M_00705", K::Window},
    {"M005_StoreTS", "库存调拨汇总表", "M_00705", K::Window},
    {"M005_StoreTSList", "库存调拨明细表", "M_00705", K::Window},
    {"M005_AccountPayable", "采购应付明细表", "M_007", K::Window},
    {"M005_AccPayCount", "采购应付汇总表", "M_007", K::Window},
    {"M005_ReceiveSList", "销售应收明细表", "M_007", K::Window},
    {"M005_ReceiveSL", "销售应收汇总表", "M_007", K::Window},
    {"", "-", "M_007", K::Separator},
    {"M005_StoreGoodsList", "库存发生明细表", "M_007", K::Window},
    {"M005_StoreGoodsSum", "库存发生汇总表", "M_007", K::Window},
    {"M005_StoreGoodsAll", "实际库存汇总表", "M_007", K::Window},
    {"", "-", "M_007", K::Separator},
    {"M201_Pos2", "前台销售明细", "M_007", K::Window},
    {"M201_PosTmp2", "前台销售汇总", "M_007", K::Window},
    {"M201_PosLog2", "前台交班明细", "M_007", K::Window},
    {"", "-", "M_007", K::Separator},
    {"M006_ERList", "其它收支明细表", "M_007", K::Window},
    {"M006_ERSum", "其它收支汇总表", "M_007", K::Window},
    {"M006_CashList", "日计帐明细表", "M_007", K::Window},
    {"M006_CashSum", "日计帐汇总表", "M_007", K::Window},
    {"", "-", "M_007", K::Separator},
    {"M005_MemberSalesList", "会员销售明细表", "M_007", K::Window},
    {"M005_MemberSales", "会员销售汇总表", "M_007", K::Window},
    {"", "-", "M_007", K::Separator},
    {"M005_Message", "预警提示", "M_007", K::Window},

    {"M_008", "窗口(&W)", nullptr, K::Top},
    {"M008_Guide", "业务导航", "M_008", K::Window},
    {"", "-", "M_008", K::Separator},
    {"M008_Array", "重叠显示", "M_008", K::Arrange},
    {"M008_Array", "水平并排", "M_008", K::Arrange},
    {"M008_Array", "垂直并排", "M_008", K::Arrange},

    {"M_009", "帮助(&H)", nullptr, K::Top},
    {"M009_Help", "帮助文件", "M_009", K::Command},
    {"M009_OnLine", "技术支持", "M_009", K::Command},
    {"", "-", "M_009", K::Separator},
    {"M009_About", "关于...", "M_009", K::Window},
};

} // namespace

// The view covers a table with static storage, so it and pointers into it stay valid for the whole
// run.
std::span<const MenuEntry> mainMenu()
{
    return kMenu;
}

// Reads the operator's rights in one query instead of one per menu item. A database error is not
// caught here; MainWindow::load runs both of its uses inside loadStep. The inner join drops rights
// rows whose Menu_id has no entry in T001_MENU. Such a key is then missing from the result, which
// menuItemEnabled treats as no restriction.
QHash<QString, QString> menuRights(int userId)
{
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            QStringLiteral("SELECT m.Menu_Key, r.right_str FROM T001_Right r "
                                           "JOIN T001_MENU m ON r.Menu_id = m.Menu_Key "
                                           "WHERE r.user_id = ?"),
                            {userId});
    QHash<QString, QString> rights;
    while (q.next()) {
        // Trimming removes blanks around the stored key and lower-casing matches the lookup in
        // menuItemEnabled. Without them the lookup could miss, and the item would count as one
        // with no rights row.
        const QString key = q.value(0).toString().trimmed().toLower();
        // QHash::insert would overwrite an earlier value, so this test is what keeps the first of
        // several rows: with "10" and then "01" for one key, "10" stays. The query has no ORDER
        // BY, so the database decides which row comes first.
        if (!rights.contains(key)) {
            rights.insert(key, q.value(1).toString());
        }
    }
    return rights;
}

// Only the first character of the rights string counts: "10" enables the item and "01" disables
// it. A row with an empty or null string disables it as well, because the row exists but does not
// start with 1.
bool menuItemEnabled(const QHash<QString, QString> &rights, const QString &key)
{
    // Only the key asked for is lower-cased, so the hash has to hold lower-case keys already, as
    // menuRights builds it. The iterator tells a missing row from an empty string, two cases with
    // opposite results that value() would not keep apart.
    const auto it = rights.constFind(key.toLower());
    return it == rights.constEnd() || it.value().startsWith(QLatin1Char('1'));
}

} // namespace core
