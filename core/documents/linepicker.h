// The pickers that copy lines of earlier documents into a document's line grid (the order-line
// picker F020_PurchaseOrder_List of the receiving note, and later the others of returns and
// sales), and the choosers that hand a value to a box of their caller, as the document windows
// reach them without including the pickers' headers: the pickers subsystem registers the
// dialogs in the window registry, and what a caller hands over travels as their properties
// (Get_FrmName, Get_FG_ROW, Get_Item1, Get_Item2).
#pragma once

#include <QString>

class Grid;
class QWidget;

namespace windows {

inline constexpr const char *PurchaseOrderLinePickerName = "F020_PurchaseOrder_List";

// What a window offers a line picker (PickerCaller): its line grid FG, into whose rows 1 to
// 999 the picker writes, and uTotalSum, which the picker calls once after the copy.
class LinePickerCaller
{
public:
    virtual ~LinePickerCaller() = default;
    virtual Grid *lineGrid() = 0;
    virtual void totalSum() = 0;
    // The number of the stored document the window changes, whose own lines the pickers do
    // not count as having settled or taken back what they name (a re-pick offers what was
    // open before it); empty while adding.
    virtual QString changedDocumentNo() const { return {}; }
};

struct LinePickRequest
{
    QString picker;     // the picker's name
    QString callerName; // Get_FrmName: the caller's objectName, compared exactly
    int row = 0;        // Get_FG_ROW: the first line to fill (0: none is free)
    QString columnMap;  // Get_Item1
    QString partnerNo;  // Get_Item2
};

// Opens the picker modally over parent. Nothing happens while no subsystem registered it.
void pickLines(const LinePickRequest &request, QWidget *parent = nullptr);

// The open window of that name (compared exactly) that offers itself to the line pickers.
LinePickerCaller *findLinePickerCaller(const QString &name);

// Opens the chooser of that name modally for the window named callerName (Get_FrmName), which
// receives the chosen value in a box of its own. Nothing happens while no subsystem registered
// it.
void openChooser(const QString &chooser, const QString &callerName, QWidget *parent = nullptr);

} // namespace windows
