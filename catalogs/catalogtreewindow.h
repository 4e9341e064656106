// The tree list windows F001_GoodsType (货品类型) and F001_Department (部门资料): the catalog list
// frame with the tree Dtv beside the grid FG, which lists the selected node and what hangs
// below it (less the node itself). 新增 adds a child under the selected node, 修改 and 删除 act
// on the selected node; the report prints what the grid shows with the node's own row.
#pragma once

#include "catalogs/catalogtrees.h"
#include "catalogs/frames.h"

class Grid;
class QTreeWidget;
class QTreeWidgetItem;

namespace catalogs {

class CatalogTreeWindow : public CatalogListWindow
{
    Q_OBJECT

public:
    CatalogTreeWindow(ListWindowConfig list, TreeValues tree, QWidget *parent = nullptr);

    // The tree rebuilt (the selected node and the open branches kept where they are still
    // there) and the grid filled again with the search: after a save, and by the search bar.
    void refreshList() override;

    // SelNode: the node that 新增, 修改, 删除 and the report act on.
    QTreeWidgetItem *selectedNode() const;
    // The selected node's code; empty for the root.
    QString currentCode() const;

protected:
    QWidget *createBody() override;
    QSqlQuery fetchRows(int searchIndex, const QString &searchText) override;
    void openEditWindow(const QString &command) override;
    void deleteCurrent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ListDtv: the tree from the table, the root selected.
    void listDtv();
    // ListFG: the grid from the list procedure for the selected node's code, less the node's
    // own row.
    void listFG();
    void select(QTreeWidgetItem *node);
    void fitColumns();

    TreeValues m_tree;
    QTreeWidget *m_dtv = nullptr;
    Grid *m_fg = nullptr;
};

} // namespace catalogs
