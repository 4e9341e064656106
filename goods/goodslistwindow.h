// The goods list window F001_Goods (货品资料): the goods-type tree Dtv beside the goods grid FG,
// on the catalog list frame. A node lists the goods of its type and the types below it, the
// search bar (ComLei, TxtID, CMD_Search) the goods it finds; 修改 and 删除 act on the goods
// whose row was clicked, until the grid loses the focus. Preview, print and export show the
// selected node's goods.
#pragma once

#include "core/frames/listwindow.h"

class Grid;
class QLineEdit;

namespace frames {
class ListFeed;
}
class QTreeWidget;

class GoodsListWindow : public frames::CatalogListWindow
{
    Q_OBJECT

public:
    explicit GoodsListWindow(QWidget *parent = nullptr);

    // After a save or a delete: the tree built again (the selected node kept where it is still
    // there) and its goods listed.
    void refreshList() override;

    // uShowGrid: 0 lists the selected node's goods, anything else what the search bar finds.
    void uShowGrid(int searchFlag);
    // ListDtv: the goods-type tree from the book, the root selected.
    void listDtv();

    // The goods 修改 and 删除 act on; 0 when none is chosen.
    int currentGoodsId() const { return currentRecordId(); }
    QSize sizeHint() const override;

protected:
    QWidget *createBody() override;
    // The report's rows: the selected node's goods, whatever the search bar holds.
    QSqlQuery fetchRows(int searchIndex, const QString &searchText) override;
    void openEditWindow(const QString &command) override;
    void deleteCurrent() override;
    void searchFieldChosen(int index) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSqlQuery fetchByNode();
    void chooseRow(int row);
    void updateButtons(bool hasRows);
    bool hasChosenGoods();
    QString selectedCode() const;

    QTreeWidget *m_dtv = nullptr;
    Grid *m_fg = nullptr;
    frames::ListFeed *m_feed = nullptr; // the goods listed, read on demand
    QLineEdit *m_text = nullptr;
    int m_searchField = -1;
    bool m_hasRows = false;
};
