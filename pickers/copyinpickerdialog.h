// The skeleton of the pickers that copy rows of a partner's earlier documents into a calling
// document's grid (the line pickers and the settlement pickers): the caller and what it hands
// over as properties (Get_FrmName, Get_FG_ROW, Get_Item1, Get_Item2), the date range that
// fetches again, the panel P_Frm that holds the member's grids, the buttons 全选, 全清, the
// member's own, 确定 and 取消, the first fetch when shown, and the room check of the caller's
// free rows.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class Grid;
class GridRowReader;
class QDateEdit;
class QPushButton;
class QVBoxLayout;

namespace windows {
class LinePickerCaller;
}

class CopyInPickerDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Get_FrmName MEMBER m_callerName)
    Q_PROPERTY(QString Get_FG_ROW READ callerRowText WRITE setCallerRowText)
    Q_PROPERTY(QString Get_Item1 MEMBER m_columnMap)
    Q_PROPERTY(QString Get_Item2 MEMBER m_partnerNo)

public:
    QString callerRowText() const { return QString::number(m_callerRow); }
    void setCallerRowText(const QString &row) { m_callerRow = qint16(row.toInt()); }

    // 确定: the ticked rows copied into the caller; false (the picker stays open) when the
    // caller is gone or its free rows cannot take them.
    virtual bool copyTicked() = 0;

protected:
    CopyInPickerDialog(const QString &name, const QString &caption, QWidget *parent);

    // The panel P_Frm, into whose layout the member puts its grids.
    QVBoxLayout *panel() const { return m_panel; }
    // The row of buttons, the member's own before 确定; the grids whose tick column 全选 and
    // 全清 set, their rows read whole first by the reader.
    void addButtons(const QList<QPushButton *> &own, const QList<Grid *> &tickedGrids,
                    GridRowReader *reader);
    static QPushButton *button(const char *name, const QString &text, QWidget *parent);

    // Reads the rows again for the range and the partner.
    virtual void fetch() = 0;
    void showEvent(QShowEvent *event) override;

    // The caller's grid, or none when the caller is gone.
    windows::LinePickerCaller *caller() const;
    // The stored document the caller changes (empty: none, or the caller is gone), whose own
    // lines the member's procedure leaves out of what was settled or taken back.
    QString changedDocumentNo() const;
    Grid *callerGrid(windows::LinePickerCaller *caller) const;
    // The ticked rows of the grid, whole.
    static QList<int> tickedRows(Grid *grid);
    // How many rows the caller's grid can still take from Get_FG_ROW on: never the caption row
    // nor past its last line row.
    int room(Grid *callerGrid) const;

    QString m_callerName;
    qint16 m_callerRow = 0;
    QString m_columnMap;
    QString m_partnerNo;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;

    static constexpr int Tick = 0;

private:
    QVBoxLayout *m_layout = nullptr;
    QVBoxLayout *m_panel = nullptr;
    bool m_loaded = false;
};
