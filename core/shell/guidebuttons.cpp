/*
 * Keeps the table of guide buttons and derives from it the window a button opens, its browse key
 * and its picture files. Window and browse key take the same path: the exceptions table is asked
 * first with the full button name, and only a name not found there goes through the naming rule,
 * which drops one trailing digit and, for the window, turns the leading M into F. Pictures come
 * from the row's picture text or, without one, from its area. All of it is constant data, so the
 * functions can be called in any order.
 */
#include "core/shell/guidebuttons.h"

#include <QStringList>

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

// One button that bypasses the naming rule. A row replaces both results at once, so it must give
// the window and the browse key even when only one of them differs from the rule.
struct Exception
{
    // The full button name with its trailing digit, since the lookup runs before the digit is
    // dropped: "M001_Bank2" matches, "M001_Bank" does not.
    const char *button;
    // The window name, returned as it stands. By the rule M_Right would open F_Right; its row says
    // File_Right.
    const char *opens;
    // The browse key, also returned unchanged, so a digit written here stays: M301_Pos2 answers
    // M201_Pos2, where the rule would give M301_Pos.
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

// Finds the row by whole name, ignoring case; null means the naming rule applies. The pointer
// leads into the constant table and stays valid.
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
    // Takes off one digit at most, so "M001_Goods3" becomes "M001_Goods" and a name ending in 12
    // would keep the 1. A button whose window name itself ends in a digit therefore needs a row in
    // kExceptions.
    return !name.isEmpty() && name.back().isDigit() ? name.chopped(1) : name;
}

} // namespace

// The span views the static table without copying it, so it stays valid for the whole run and
// keeps the rows' screen order.
std::span<const GuideButton> guideButtons()
{
    return kButtons;
}

// For example M005_GoodsAllList and M005_GoodsAllList2 both give F005_GoodsAllList, while
// M001_Dep2 is caught by its exception row and gives F001_Department.
QString guideTarget(const QString &buttonName)
{
    if (const Exception *e = exceptionOf(buttonName)) {
        return QLatin1String(e->opens);
    }
    QString window = withoutTrailingDigit(buttonName);
    // Only a leading M is replaced; other names pass unchanged. An empty name fails this test, so
    // the index below is never out of range.
    if (window.startsWith(QLatin1Char('M'), Qt::CaseInsensitive)) {
        window[0] = QLatin1Char('F');
    }
    return window;
}

// Follows guideTarget but keeps the leading M: M001_Area1 gives M001_Area, so buttons that differ
// only in their last digit share one browse key.
QString guideBrowseKey(const QString &buttonName)
{
    if (const Exception *e = exceptionOf(buttonName)) {
        return QLatin1String(e->browseKey);
    }
    return withoutTrailingDigit(buttonName);
}

// A row with its own picture text names its file, "2001" giving 2001.jpg. Rows without one share a
// general picture chosen by area.
QString guidePicture(const GuideButton &button)
{
    if (button.picture) {
        return QLatin1String(button.picture) + QLatin1String(".jpg");
    }
    return QLatin1String(button.area == GuideArea::Related ? "0002.jpg" : "0001.jpg");
}

QString guideHighlight(const GuideButton &button)
{
    // This button's highlight has a name of its own; the general rule below would ask for
    // M001_Good_Splits.jpg. The text is compared by content, not by pointer.
    if (button.picture && QLatin1String(button.picture) == QLatin1String("M001_Good_Split")) {
        return QStringLiteral("M001_Good_Split_EN.jpg");
    }
    QString picture = guidePicture(button);
    // Puts an s before the four characters of ".jpg": 2001.jpg becomes 2001s.jpg, and the shared
    // 0001.jpg becomes 0001s.jpg. It relies on guidePicture ending each name with that extension.
    return picture.insert(picture.size() - 4, QLatin1Char('s'));
}

// Collects the file names the guide can ask for, the menu picture first, then each button's normal
// and highlighted picture in table order. The names come from the same two functions used for a
// single button, so a new table row is covered without a change here.
QStringList guidePictureFiles()
{
    QStringList files{QLatin1String(GuideMenuPicture)};
    for (const GuideButton &b : kButtons) {
        for (const QString &f : {guidePicture(b), guideHighlight(b)}) {
            // Many rows share 0001.jpg or 0002.jpg and their highlights, so each name is kept only
            // at its first appearance.
            if (!files.contains(f)) {
                files.append(f);
            }
        }
    }
    return files;
}
} // namespace core
