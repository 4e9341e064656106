/*
 * Supplies the values that turn the general catalog frames into the goods list and the goods edit
 * window, and registers the goods windows by name. The two configurations point at each other: the
 * list names its edit window and the edit window names its list, so a renamed window has to be
 * changed in both and in registerWindows(). Each call builds a fresh configuration and returns it
 * by value, so nothing is shared between windows. The window classes depend on the column names
 * and the column order given here.
 */
#include "goods/goods.h"

#include "core/frames/catalogchooser.h"
#include "core/shell/windowregistry.h"
#include "goods/goodseditwindow.h"
#include "goods/goodslistwindow.h"
#include "goods/split/goodssplitwindow.h"

#include <QLineEdit>

namespace goods {
namespace {

// The width comes in twips and is kept in pixels at 15 twips each, for example 735 / 15 = 49.
// GoodsListWindow::createBody() multiplies by 15 again, so a width that is no multiple of 15 would
// lose its remainder in the integer division.
frames::ListColumn column(const char *field, const char *caption, int twips,
                          const char *format = "")
{
    frames::ListColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    c.width = twips / 15;
    c.format = QLatin1String(format);
    return c;
}

} // namespace

// Places the box in one half of a row with a span of 1; a caller that wants the full width raises
// gridSpan afterwards, as the remark does. A maxLength of 0 is passed for the boxes that are
// filled by a choice, not by typing.
frames::EditField editField(const char *column, const char *label, const char *box, int maxLength,
                            int row, int half, frames::EditField::Kind kind)
{
    frames::EditField f;
    f.column = QLatin1String(column);
    f.label = QString::fromUtf8(label);
    f.box = QLatin1String(box);
    f.maxLength = maxLength;
    f.kind = kind;
    f.gridRow = row;
    f.gridColumn = half;
    f.gridSpan = 1;
    return f;
}

frames::ListWindowConfig goodsListConfig()
{
    frames::ListWindowConfig list;
    list.name = QStringLiteral("F001_Goods");
    list.caption = QStringLiteral("货品资料");
    list.menuKey = QStringLiteral("M001_Goods");
    list.table = QStringLiteral("T001_Goods");
    list.idColumn = QStringLiteral("Goods_ID");
    list.templateFile = QStringLiteral("R001_Goods.grf");
    list.editWindow = QStringLiteral("F001_Goods_Auto");
    list.referencedAs = references::Referenced::Goods;
    list.referenceKey = QStringLiteral("Goods_No");
    list.toolBar = frames::ToolBar::Ten;
    // Goods_ID has to stay the first column under this caption: GoodsListWindow::chooseRow() reads
    // the id from column 0 and compares it with "序号" to leave out the header.
    list.columns = {column("Goods_ID", "序号", 735),
                    column("Goods_No", "货品编号", 1275),
                    column("Goods_BarCode", "货品条码", 1470),
                    column("Goods_Name", "货品名称", 1470),
                    column("GoodsType_Name", "货品类型", 1275),
                    column("Goods_Spec", "规 格", 1545),
                    column("Goods_Unit", "单 位", 750),
                    column("Area_Name", "产 地", 1230),
                    column("Goods_Cost", "成本价格", 1080, "#,###.##"),
                    column("Goods_Price", "销售价格", 1080, "#,###.##"),
                    column("Goods_UpQty", "库存上限", 1140),
                    column("Goods_DownQty", "库存下限", 1170),
                    column("Store_Name", "储存仓库", 1260),
                    column("Goods_Remark", "备 注", 1770)};
    // The search bar's fields, in their order (index 0 to 3).
    list.searchFields = {{QStringLiteral("商品编号"), QStringLiteral("Goods_No")},
                         {QStringLiteral("商品条码"), QStringLiteral("Goods_BarCode")},
                         {QStringLiteral("商品名称"), QStringLiteral("Goods_Name")},
                         {QStringLiteral("商品规格"), QStringLiteral("Goods_Spec")}};
    return list;
}

frames::EditWindowConfig goodsEditConfig()
{
    using K = frames::EditField;
    frames::EditWindowConfig edit;
    edit.name = QStringLiteral("F001_Goods_Auto");
    edit.caption = QStringLiteral("货品资料");
    edit.title = QStringLiteral("货品资料");
    edit.table = QStringLiteral("T001_Goods");
    edit.idColumn = QStringLiteral("Goods_ID");
    edit.findProcedure = QStringLiteral("P001_GoodsFind");
    edit.listWindow = QStringLiteral("F001_Goods");
    edit.refresh = frames::ListRefreshRule::Always;
    edit.messageTitle = QStringLiteral("出错提示");
    edit.nameColumn = QStringLiteral("Goods_Name");

    K number = editField("Goods_No", "货品编号", "T_Goods_No", 25, 0, 0);
    number.duplicateMessage = QStringLiteral("出错:该货品的编号已经存在！");
    // GoodsEditWindow::check() looks for a duplicate number only while adding, which fits a number
    // that stays fixed afterwards.
    number.fixedAfterAdd = true;
    K type = editField("GoodsType_Name", "货品类型", "T_GoodsType_Name", 0, 1, 1);
    type.kind = K::Shown;
    K costType = editField("Goods_CostType", "成本核算", "C_Goods_CostType", 0, 3, 0, K::Choice);
    costType.items = {QStringLiteral("移动加权平均法"), QStringLiteral("不核算成本")};
    K priceType = editField("Goods_PriceType", "售价核算", "C_Goods_PriceType", 0, 3, 1, K::Choice);
    // GoodsEditWindow::percentRule() compares the chosen text with stock::PercentOfCost, and
    // load() presets both choice boxes from constants of stock. The wording here and there must
    // therefore stay the same.
    priceType.items = {QStringLiteral("销售百分比"), QStringLiteral("指定销售价")};
    // Prices, the percentage and the stock limits are never below zero.
    K cost = editField("Goods_Cost", "成本价格", "T_Goods_Cost", 15, 4, 0, K::Number);
    cost.format = QStringLiteral("###0.00");
    cost.sign = NumberSign::NotNegative;
    cost.numberMessage = QStringLiteral("出错提示！金额必须要为有效型的数据");
    K price = editField("Goods_Price", "销售价格", "T_Goods_Price", 15, 4, 1, K::Number);
    price.format = QStringLiteral("###0.00");
    price.sign = NumberSign::NotNegative;
    price.numberMessage = QStringLiteral("出错提示！金额必须要为有效的数值型数据");
    K percentage =
        editField("Goods_PricePer", "销售百分比", "T_Goods_PricePer", 10, 5, 0, K::Number);
    percentage.sign = NumberSign::NotNegative;
    K upQty = editField("Goods_UpQty", "库存上限", "T_Goods_UpQty", 15, 6, 0, K::Number);
    upQty.sign = NumberSign::NotNegative;
    K downQty = editField("Goods_DownQty", "库存下限", "T_Goods_DownQty", 15, 6, 1, K::Number);
    downQty.sign = NumberSign::NotNegative;
    // The origin area and the default store are picked from their catalogs (a typed text is
    // never taken), with a quick add that neither refreshes a list nor picks the new row.
    const auto chooser = [](const char *noun, const char *caption, const char *editWindow) {
        frames::ChooserConfig c;
        c.name = QLatin1String(noun);
        // Every name is derived from the noun: "Area" gives the box T_Area_Name, the table
        // T001_Area and the columns Area_ID and Area_Name. A catalog that departs from this
        // pattern cannot use this helper.
        c.box = QStringLiteral("T_%1_Name").arg(c.name);
        c.table = QStringLiteral("T001_") + c.name;
        c.idColumn = c.name + QStringLiteral("_ID");
        c.textColumn = c.name + QStringLiteral("_Name");
        c.caption = QString::fromUtf8(caption);
        c.editWindow = QLatin1String(editWindow);
        c.quickAddRefresh = windows::ListRefresh::Suppressed;
        c.pickAdded = false;
        // The configuration is captured by value because the returned function outlives this call;
        // a reference to the local would dangle when the box is made.
        return [c](QWidget *window) -> QWidget * {
            auto *picker = new frames::CatalogChooser(c, window);
            picker->box()->setReadOnly(true);
            return picker;
        };
    };
    // GoodsEditWindow casts the boxes Area_Name and Store_Name to CatalogChooser, so the maker has
    // to go on returning that class.
    K area = editField("Area_Name", "产    地", "T_Area_Name", 0, 5, 1, K::Custom);
    area.makeBox = chooser("Area", "产 地", "F001_Area_Auto");
    K store = editField("Store_Name", "默认仓库", "T_Store_Name", 0, 7, 0, K::Custom);
    store.makeBox = chooser("Store", "仓库", "F001_Store_Auto");
    K remark = editField("Goods_Remark", "备    注", "T_Goods_Remark", 100, 8, 0);
    remark.gridSpan = 2;
    // GoodsEditWindow fetches many of these boxes by column name and casts them to the widget it
    // expects, such as a QComboBox for Goods_Unit. A changed column name or kind has to be
    // followed there.
    edit.fields = {number,
                   editField("Goods_BarCode", "货品条码", "T_Goods_BarCode", 30, 0, 1),
                   editField("Goods_Name", "货品名称", "T_Goods_Name", 50, 1, 0, K::Combo),
                   type,
                   editField("Goods_Spec", "规    格", "T_Goods_Spec", 50, 2, 0, K::Combo),
                   editField("Goods_Unit", "单    位", "C_Goods_Unit", 10, 2, 1, K::Combo),
                   costType,
                   priceType,
                   cost,
                   price,
                   percentage,
                   area,
                   upQty,
                   downQty,
                   store,
                   remark};
    return edit;
}

void registerWindows()
{
    // The goods split window opens from the guide page only, under the goods' browse right.
    windows::registerWindow({QStringLiteral("F001_Good_Split"), QStringLiteral("M001_Good_Split"),
                             windows::Kind::Dialog,
                             [](QWidget *parent) { return new GoodsSplitWindow(parent); },
                             QStringLiteral("M001_Goods")});
    // The name must equal editWindow in goodsListConfig() and name in goodsEditConfig(), since the
    // list refers to its edit window by that name.
    frames::registerEditWindow(QStringLiteral("F001_Goods_Auto"),
                               [](QWidget *parent) { return new GoodsEditWindow(parent); });
    // Only the name and the menu key are taken from this copy; GoodsListWindow builds its own
    // configuration in its constructor.
    const frames::ListWindowConfig list = goodsListConfig();
    // load() is called on the finished window, when virtual calls reach the overrides of
    // GoodsListWindow; calls made while the base constructor runs would not.
    windows::registerWindow(
        {list.name, list.menuKey, windows::Kind::Child, [](QWidget *parent) -> QWidget * {
             auto *window = new GoodsListWindow(parent);
             window->load();
             return window;
         }});
}

} // namespace goods
