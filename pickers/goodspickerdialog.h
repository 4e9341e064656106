// The goods picker F020_Goods_List (货品列表): the goods-type tree, four filter boxes and the
// goods with their price and stock. A double-click or Enter on a goods, or Enter in the number,
// name or size box, picks it into the caller (core/goodspicker.h) and closes; Esc
// closes without a pick.
//
// Windows of other subsystems open it through core, without including this header:
//     windows::pickGoods({objectName(), false, row, windows::StandardColumnMap, clientNo,
//                         priceMode}, this);
#pragma once

#include <QDialog>
#include <QString>

class Grid;
class QLineEdit;
class QTreeWidget;

class GoodsPickerDialog : public QDialog
{
    Q_OBJECT
    // What the caller hands over before the picker is shown (one opening's values).
    Q_PROPERTY(int Get_IsSplit MEMBER m_isSplit)
    Q_PROPERTY(QString Get_FrmName MEMBER m_callerName)
    Q_PROPERTY(QString Get_FG_ROW READ callerRowText WRITE setCallerRowText)
    Q_PROPERTY(QString Get_Item1 MEMBER m_columnMap)
    Q_PROPERTY(QString ClientID MEMBER m_partnerNo)
    Q_PROPERTY(int SelsLeiID MEMBER m_priceMode)

public:
    explicit GoodsPickerDialog(QWidget *parent = nullptr);

    // ListDtv: the goods-type tree again, the root selected.
    void listDtv();
    // uShowGrid: the goods of the selected type and the filters, from the first.
    void uShowGrid();

    // The goods read so far; the rest follow in batches while the picker is open.
    int goodsShown() const;
    bool isFilling() const { return m_more; }
    // Reads the batches still to come at once.
    void finishFilling();

    QString callerRowText() const { return QString::number(m_callerRow); }
    void setCallerRowText(const QString &row) { m_callerRow = qint16(row.toInt()); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void readBatch(int count);
    void scheduleBatch();
    void shareColumnWidths();
    // Puts the current goods into the caller and closes; nothing without a goods row.
    void pick();
    void pickIntoGrid(const QStringList &goods);
    bool isPurchasingCaller() const;
    bool isFilterBox(const QObject *object) const;

    int m_isSplit = 0;
    QString m_callerName;
    qint16 m_callerRow = 0;
    QString m_columnMap;
    QString m_partnerNo;
    int m_priceMode = 0;

    QTreeWidget *m_dtv;
    QLineEdit *m_barCode;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QLineEdit *m_spec;
    Grid *m_grid;
    bool m_shown = false;
    // Esc closes the picker unless a key was released in the number, name or size box
    // since it took the focus.
    bool m_keyPreview = true;

    // Where the next batch starts (the last goods read) and whether more may follow.
    int m_lastLength = -1;
    QString m_lastNumber;
    bool m_more = false;
    int m_generation = 0;
};
