/*
 * Describes the opening-stock list and its edit window as data for the shared window frames, and
 * registers these two and the opening balances window with their factories. The list names the
 * edit window it opens and the edit window names its list, and registration uses the same two
 * names again, so a name changed in one place must be changed in all of them. Both configurations
 * are built afresh and returned by value, so a caller owns its copy.
 */
#include "goods/opening/openingwindows.h"

#include "core/frames/editwindow.h"
#include "core/shell/windowregistry.h"
#include "goods/goods.h"
#include "goods/opening/openingbalanceswindow.h"
#include "goods/opening/openingstockeditwindow.h"
#include "goods/opening/openingstocklistwindow.h"
#include "platform/combo/multicolumncombo.h"

#include <QDateEdit>

namespace opening {
namespace {

using K = frames::EditField;

} // namespace

frames::ListWindowConfig openingStockListConfig()
{
    frames::ListWindowConfig list;
    list.name = QStringLiteral("F001_InitialStorage");
    list.caption = QStringLiteral("库存初始化");
    list.menuKey = QStringLiteral("M001_InitialStorage");
    list.table = QStringLiteral("T001_InitialStorage");
    list.idColumn = QStringLiteral("InitialStorage_ID");
    list.listProcedure = QStringLiteral("P001_InitialStorageList");
    list.templateFile = QStringLiteral("R001_InitialStorage.grf");
    list.toolBar = frames::ToolBar::Nine;
    list.audit = true;
    list.editWindow = QStringLiteral("F001_InitialStorage_Auto");
    list.searchFields = {{QStringLiteral("货品编号"), QStringLiteral("Goods_No")},
                         {QStringLiteral("货品名称"), QStringLiteral("Goods_Name")},
                         {QStringLiteral("仓    库"), QStringLiteral("Store_Name")}};
    return list;
}

frames::EditWindowConfig openingStockEditConfig()
{
    frames::EditWindowConfig edit;
    edit.name = QStringLiteral("F001_InitialStorage_Auto");
    edit.caption = QStringLiteral("库存初始化");
    edit.title = QStringLiteral("库存初始化");
    edit.table = QStringLiteral("T001_InitialStorage");
    edit.idColumn = QStringLiteral("InitialStorage_ID");
    edit.findProcedure = QStringLiteral("P001_InitialStorageFind");
    edit.listWindow = QStringLiteral("F001_InitialStorage");
    edit.refresh = frames::ListRefreshRule::Always;
    edit.stampUser = frames::StampUser::CurrentUserName;
    edit.stampDate = frames::StampDate::DateOnly;
    edit.nameColumn = QStringLiteral("Goods_Name");

    // The three numbers after the box name are its length limit, its grid row and its grid column.
    // This box and the store box share row 0, in columns 0 and 1; the quantity's 15, 2, 1 is a
    // limit of 15 in row 2, right-hand column.
    K type = goods::editField("GoodsType_Name", "货品类别", "T_GoodsType_Name", 0, 0, 0, K::Shown);
    K store = goods::editField("Store_Name", "仓库名称", "C_Store_Name", 0, 0, 1, K::Custom);
    // A Custom field brings its own maker. The combo gets the window as parent, which deletes it,
    // and carries the same object name as the field's box, so a lookup by that name finds it.
    store.makeBox = [](QWidget *window) -> QWidget * {
        auto *combo = new MultiColumnCombo(window);
        combo->setObjectName(QStringLiteral("C_Store_Name"));
        return combo;
    };
    K date = goods::editField("InitialStorage_Date", "初始日期", "D_InitialStorage_Date", 0, 1, 1,
                              K::Custom);
    date.makeBox = [](QWidget *window) -> QWidget * {
        auto *box = new QDateEdit(window);
        box->setObjectName(QStringLiteral("D_InitialStorage_Date"));
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
        return box;
    };
    K remark = goods::editField("InitialStorage_Remark", "备    注", "T_InitialStorage_Remark", 100,
                                4, 0, K::Text);
    remark.gridSpan = 2;
    // Opening stock is what is on the shelves: neither its quantity nor its cost is below zero.
    K qty = goods::editField("InitialStorage_Qty", "数    量", "T_InitialStorage_Qty", 15, 2, 1,
                             K::Number);
    qty.sign = NumberSign::NotNegative;
    K cost = goods::editField("InitialStorage_Cost", "成本价格", "T_InitialStorage_Cost", 15, 3, 0,
                              K::Number);
    cost.sign = NumberSign::NotNegative;
    // Placement comes from each field's own row and column, not from this order. The list runs
    // down the left column from row 0 to 2, then down the right one, then takes cost and amount in
    // row 3 and the remark across row 4.
    edit.fields = {type,
                   goods::editField("Goods_Name", "货品名称", "C_Goods_Name", 50, 1, 0, K::Combo),
                   goods::editField("Goods_Spec", "货品规格", "C_Goods_Spec", 50, 2, 0, K::Combo),
                   store,
                   date,
                   qty,
                   cost,
                   goods::editField("InitialStorage_Amount", "金    额", "T_InitialStorage_Amount",
                                    0, 3, 1, K::Shown),
                   remark};
    return edit;
}

void registerWindows()
{
    frames::registerEditWindow(QStringLiteral("F001_InitialStorage_Auto"),
                               [](QWidget *parent) { return new OpeningStockEditWindow(parent); });
    windows::registerWindow({QStringLiteral("F001_InitialStorage"),
                             QStringLiteral("M001_InitialStorage"), windows::Kind::Child,
                             [](QWidget *parent) -> QWidget * {
                                 // load() is called on the finished object, so calls it makes to
                                 // virtual methods reach this class's overrides, and the window is
                                 // handed back after its first load.
                                 auto *window = new OpeningStockListWindow(parent);
                                 window->load();
                                 return window;
                             }});
    windows::registerWindow(
        {QStringLiteral("F001_Soi"), QStringLiteral("M001_Soi"), windows::Kind::Window,
         [](QWidget *parent) -> QWidget * { return new OpeningBalancesWindow(parent); }});
}

} // namespace opening
