// Subsystem 4: the pickers and the query builder. (The report designer belongs to the report
// layer, platform/report/design, and core registers it.)
#pragma once

class QWidget;

namespace pickers {

// The main window whose icon a dialog of the subsystem takes: the window registry's host,
// else the window the dialog was opened from.
QWidget *mainWindowOf(QWidget *parent);

// Registers the subsystem's windows with the window registry, by name: the query-condition
// builder F020_ChooseWhere, the goods-type picker F020_GoodsType_List and the goods picker
// F020_Goods_List.
void registerWindows();

} // namespace pickers
