// The settlement picker F020_ReceivingNote_Count: a supplier's documents open for payment in a
// date range (receiving notes, and returns with negative amounts), from P020_PO_List; the
// operator ticks documents and 确定 writes each into the calling payment's settlement grid
// from Get_FG_ROW on, by the settlement column map Get_Item1, with the caller's F_Discount.
#pragma once

#include <QDialog>
#include <QString>

class Grid;
class GridRowReader;
class QDateEdit;

class SettlementPickerDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Get_FrmName MEMBER m_callerName)
    Q_PROPERTY(QString Get_FG_ROW READ callerRowText WRITE setCallerRowText)
    Q_PROPERTY(QString Get_Item1 MEMBER m_columnMap)
    Q_PROPERTY(QString Get_Item2 MEMBER m_partnerNo)

public:
    explicit SettlementPickerDialog(QWidget *parent = nullptr);

    void fetch();
    QString callerRowText() const { return QString::number(m_callerRow); }
    void setCallerRowText(const QString &row) { m_callerRow = qint16(row.toInt()); }
    // 确定: false (the picker stays open) when the caller is gone or its rows cannot take them.
    bool copyTicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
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
