// The goods picker F020_Goods_List as the windows of every subsystem open it (the purchasing,
// sales and warehouse line grids, the goods split window): a modal dialog in which the user
// finds one goods by type, bar code, number, name or size, with its price and stock
// in view, and hands it to the caller. The pickers subsystem registers the dialog in the window
// registry under its name; what a caller hands over travels as the dialog's properties.
//
// Grid mode writes the goods into the caller's current line (its GoodsPickerCaller::lineGrid),
// priced by the partner's price mode and the price memory, and resumes editing there; split
// mode hands the goods to GoodsPickerCaller::takePickedGoods.
#pragma once

#include <QString>

class Grid;
class QWidget;

namespace windows {

inline constexpr const char *GoodsPickerName = "F020_Goods_List";
// The column map of every grid-mode caller: bar code, number, name, size, unit and
// price to columns 1, 2, 3, 4, 5 and 9 (discount and discounted price to 7 and 8 with
// discounts in use), editing resumes in column 6.
inline constexpr const char *StandardColumnMap = "1111111234596";

// What split mode hands back: the picked row's number, name, size, unit, and its
// price and stock as the grid shows them (two decimals).
struct PickedGoods
{
    QString number;
    QString name;
    QString spec;
    QString unit;
    double price = 0;
    double stock = 0;
};

// What a window offers the picker (PickerCaller). The picker finds the caller among the open
// windows by the name it was handed and writes nothing when none is open under that name.
class GoodsPickerCaller
{
public:
    virtual ~GoodsPickerCaller() = default;
    // Grid mode: the line grid FG, and the discount for new lines F_Discount (a whole number).
    virtual Grid *lineGrid() { return nullptr; }
    virtual int discountForNewLines() const { return 100; }
    virtual void setDiscountForNewLines(int) {}
    // Split mode: F_GoodsID, F_GoodsName, F_GoodsSpec, F_GoodsUnit, F_GoodsAmount, F_GoodsQty.
    virtual void takePickedGoods(const PickedGoods &) {}
};

// One opening of the picker. A caller that hands over no partner leaves it empty, price mode 0.
struct GoodsPickRequest
{
    QString callerName; // Get_FrmName: the caller's objectName, compared exactly
    bool split = false; // Get_IsSplit -1
    int row = 0;        // Get_FG_ROW: the caller's line to fill
    QString columnMap = QLatin1String(StandardColumnMap); // Get_Item1
    QString partnerNo = {};                               // ClientID
    int priceMode = 0;                                    // SelsLeiID
};

// Opens the picker modally over parent (the caller, or the main window). Nothing happens while
// no subsystem has registered it.
void pickGoods(const GoodsPickRequest &request, QWidget *parent = nullptr);

// The open window of that name (compared exactly) that offers itself to the picker: a child
// window of the main window, else a shown top-level window or dialog. nullptr when none is.
GoodsPickerCaller *findGoodsPickerCaller(const QString &name);

} // namespace windows
