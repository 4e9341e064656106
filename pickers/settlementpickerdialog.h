// The settlement pickers: a partner's documents open for settlement in a date range (bills,
// and returns with negative amounts), from the member's procedure; the operator ticks
// documents and 确定 writes each into the calling payment's or receipt's settlement grid from
// Get_FG_ROW on, by the settlement column map Get_Item1, with the caller's F_Discount. One
// dialog, configured per member (SettlementPickerConfig); the supplier side
// F020_ReceivingNote_Count is the first member. Each ticked document goes with the document the
// row was read from, so that the caller's save names that very one.
#pragma once

#include "pickers/copyinpickerdialog.h"

#include <QString>
#include <QStringList>

class Grid;
class GridRowReader;

// What differs between the members.
struct SettlementPickerConfig
{
    QString name;    // F020_ReceivingNote_Count
    QString caption; // 选择采购收货单
    // Start date, end date, partner number and the number of the payment or receipt the caller
    // changes (empty: none; its own lines count as not settled): one row per open document.
    QString procedure;
    // The procedure's type, number, total, settled and outstanding columns.
    QStringList columns;
    // The captions of the grid's number, settled and outstanding columns.
    QString numberCaption;      // 单 号
    QString settledCaption;     // 已付款
    QString outstandingCaption; // 未付款
    QString callerNoun;         // 付款单: what the message calls the caller when it is full
    bool sizeCallerColumns = true;
    // The procedure's column naming the document as the save finds it again ("<header
    // table>:<id>"), kept in a hidden column and copied with the number into the caller's
    // column 0; empty: none.
    QString sourceColumn = {};
};

class SettlementPickerDialog : public CopyInPickerDialog
{
    Q_OBJECT

public:
    explicit SettlementPickerDialog(SettlementPickerConfig config, QWidget *parent = nullptr);

    void fetch() override;
    // 确定: the ticked documents written into the caller's settlement grid.
    bool copyTicked() override;

private:
    SettlementPickerConfig m_config;
    Grid *m_grid;
    GridRowReader *m_reader;
};

// The members, in the window registry.
void registerSettlementPickers();
