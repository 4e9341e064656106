// The tree edit windows F001_GoodsType_Auto (货品类别) and F001_Department_Auto (部门资料): the
// catalog edit frame whose Get_RsID is a tree code, the parent's when adding ("C" or "0" for a
// top-level goods type, "" for a top-level department) and the node's own when changing. The
// parent's name shows above the boxes; a new node's code is taken when it is saved.
#pragma once

#include "catalogs/catalogtrees.h"
#include "catalogs/frames.h"

class QLineEdit;

namespace catalogs {

class CatalogTreeEditWindow : public CatalogEditWindow
{
    Q_OBJECT

public:
    CatalogTreeEditWindow(EditWindowConfig config, TreeValues tree, QWidget *parent = nullptr);

    bool load() override;

protected:
    // The parent's code followed by the next serial, inside the save's transaction; refused
    // when the parent is gone or holds its 999 children.
    QVariant nextRecordId(const QSqlDatabase &db) override;
    void refreshListWindow() override;

private:
    QString parentCaption(const QSqlDatabase &db) const;

    TreeValues m_tree;
    QLineEdit *m_parent = nullptr;
};

} // namespace catalogs
