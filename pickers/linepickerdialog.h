// The pickers that copy lines of a partner's earlier documents into a new document's line grid:
// the orders (or documents) with something still open in the grid VSFG above, their open
// lines in FG below; the user ticks lines (a tick on an order ticks its lines) and 确定 copies
// each ticked line onto the caller's rows from Get_FG_ROW on, its open quantity as the new
// quantity. One dialog, configured per member (LinePickerConfig); the order-line picker of the
// receiving note F020_PurchaseOrder_List is the first member.
//
// Windows of other subsystems open it through core (core/documents/linepicker.h).
#pragma once

#include "pickers/copyinpickerdialog.h"

#include <QString>
#include <QStringList>

class Grid;
class GridRowReader;
class QSqlQuery;

// What differs between the members.
struct LinePickerConfig
{
    QString name;    // F020_PurchaseOrder_List
    QString caption; // 选择采购订单
    // Start date, end date, partner number and the number of the document the caller changes
    // (empty: none; a return's own lines count as not taken back): one row per document.
    QString headsProcedure;
    QString linesProcedure;  // the same arguments: one row per open line
    QStringList headColumns; // number, discount, date shown, total quantity, amount, remark
    // The lines' id, quantity, taken so far, open, discount, discounted price, price, number,
    // remark.
    QStringList lineColumns;
    QString takenCaption; // 已收数量
    QString openCaption;  // 未收数量
    QString priceCaption; // 单  价
    int barCodeWidth = 1800;
    bool sizeCallerColumns = true;
};

class LinePickerDialog : public CopyInPickerDialog
{
    Q_OBJECT

public:
    explicit LinePickerDialog(LinePickerConfig config, QWidget *parent = nullptr);

    // uShowGrid: both grids filled again; every tick is lost.
    void uShowGrid();

    // 确定: the ticked lines copied into the caller.
    bool copyTicked() override;

protected:
    void fetch() override { uShowGrid(); }

private:
    QStringList lineCells(const QSqlQuery &rows) const;
    void headTicked(int row, int col);

    LinePickerConfig m_config;
    Grid *m_heads;
    Grid *m_lines;
    GridRowReader *m_lineReader;
};

// The members, registered in the window registry under their names.
void registerLinePickers();
