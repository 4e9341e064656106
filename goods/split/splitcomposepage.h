// The split page and the assembly page of the goods split window: a number and date proposed
// when the page is made, the store (picked from its drop-down), the header goods (the goods
// split, or the new goods) through the goods picker, its quantity, the line grid, the totals
// and the remark; the save writes the split or assembly with its two warehouse documents.
#pragma once

#include "goods/split/splitstore.h"

#include <QWidget>

class Grid;
class SplitPageHost;
class QLabel;
class QLineEdit;
class QPushButton;

namespace documents {
class LineGrid;
}

namespace frames {
class CatalogChooser;
}

class SplitComposePage : public QWidget
{
    Q_OBJECT
public:
    // Messages and drop-downs belong to window; the goods picker is opened through host.
    SplitComposePage(split::Kind kind, SplitPageHost *host, QWidget *window);

    // InitSplitPage, InitComposePage: everything but the remark emptied, a number proposed.
    void init();
    // ValidateSplitInput "Split" or "Compose": false after the message, the field focused.
    bool validate();
    // 保  存: true when the split or assembly was written.
    bool save();

    // The line grid: FG on the split page, VSFG on the assembly page.
    Grid *grid() const;
    frames::CatalogChooser *store() const { return m_store; }
    void hideStorePanel();
    // The boxes that give Enter a meaning of their own: the store box (its drop-down) and the
    // quantity (on to the first line).
    QList<QWidget *> enterKeepingBoxes() const;

    // An entry-mode button (0 by name, 1 by number, 2 by bar code) pressed; another value
    // presses none and keeps the entry column.
    void setEntryMode(int index);

signals:
    void saved();
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildGoodsInfo();
    QWidget *buildLines();
    void pickHeaderGoods();
    void pickLineGoods(int row);
    bool refuse(const QString &message, QWidget *field);

    split::Kind m_kind;
    SplitPageHost *m_host;
    QWidget *m_window;
    QDate m_date;
    double m_headerPrice = 0;

    QLineEdit *m_number = nullptr;
    QPushButton *m_save = nullptr;
    QLineEdit *m_dateBox = nullptr;
    frames::CatalogChooser *m_store = nullptr;
    QLineEdit *m_goods = nullptr;
    QPushButton *m_goodsButton = nullptr;
    QLineEdit *m_qty = nullptr;
    QList<QLabel *> m_info; // name, size, unit, stock, price
    documents::LineGrid *m_lines = nullptr;
    QList<QPushButton *> m_inType;
    QLineEdit *m_sumQty = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_operator = nullptr;
};
