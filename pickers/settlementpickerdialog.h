// The settlement pickers: a partner's documents open for settlement in a date range (bills,
// and returns with negative amounts), from the member's procedure; the operator ticks
// documents and 确定 writes each into the calling payment's or receipt's settlement grid from
// Get_FG_ROW on, by the settlement column map Get_Item1, with the caller's F_Discount. One
// dialog, configured per member (SettlementPickerConfig); the supplier side
// F020_ReceivingNote_Count is the first member.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class Grid;
class GridRowReader;
class QDateEdit;

// What differs between the members.
struct SettlementPickerConfig
{
    QString name;      // F020_ReceivingNote_Count
    QString caption;   // 选择采购收货单
    QString procedure; // start date, end date, partner number: one row per open document
    // The procedure's type, number, total, settled and outstanding columns.
    QStringList columns;
    // The captions of the grid's number, settled and outstanding columns.
    QString numberCaption;      // 单 号
    QString settledCaption;     // 已付款
    QString outstandingCaption; // 未付款
    QString callerNoun;         // 付款单: what the message calls the caller when it is full
    bool sizeCallerColumns = true;
};

class SettlementPickerDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Get_FrmName MEMBER m_callerName)
    Q_PROPERTY(QString Get_FG_ROW READ callerRowText WRITE setCallerRowText)
    Q_PROPERTY(QString Get_Item1 MEMBER m_columnMap)
    Q_PROPERTY(QString Get_Item2 MEMBER m_partnerNo)

public:
    explicit SettlementPickerDialog(SettlementPickerConfig config, QWidget *parent = nullptr);

    void fetch();
    QString callerRowText() const { return QString::number(m_callerRow); }
    void setCallerRowText(const QString &row) { m_callerRow = qint16(row.toInt()); }
    // 确定: false (the picker stays open) when the caller is gone or its rows cannot take them.
    bool copyTicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    SettlementPickerConfig m_config;
    QString m_callerName;
    qint16 m_callerRow = 0;
    QString m_columnMap;
    QString m_partnerNo;
    QDateEdit *m_start;
    QDateEdit *m_end;
    Grid *m_grid;
    GridRowReader *m_reader;
    bool m_loaded = false;
};

// The members, in the window registry.
void registerSettlementPickers();
