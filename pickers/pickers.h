// Subsystem 4: the pickers, the query builder and the report designer.
#pragma once

class QWidget;

namespace pickers {

// The main window whose icon a dialog of the subsystem takes: the window registry's host,
// else the window the dialog was opened from.
QWidget *mainWindowOf(QWidget *parent);

// Registers the subsystem's windows with the window registry, by name: F020_ReportSeting,
// F020_ReportSeting_Show, the query-condition builder F020_ChooseWhere, the goods-type picker
// F020_GoodsType_List and the goods picker F020_Goods_List.
void registerWindows();

} // namespace pickers
