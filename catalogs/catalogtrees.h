// The department and goods-type trees: the list frame with a tree beside its grid, and the edit
// frame taking a tree code, each made from a row of values (catalogtrees.cpp) as the code
// tables are.
#pragma once

#include "catalogs/frames.h"
#include "catalogs/treecode.h"

class QSqlDatabase;

namespace catalogs {

// What a tree adds to the list and edit frames' values.
struct TreeValues
{
    TreeTable table;    // T001_GoodsType, GoodsType_ID
    QString nameColumn; // the node captions
    int topLength = 4;  // the length of a top-level code
    // The code the list hands its edit window for 新增 at the root ("C"; the company's ""),
    // and the one a quick add from another window hands it (the picker's "0").
    QString rootCode;
    QString quickAddParent;
    // The root's caption in the list window; empty: the company's name.
    QString rootCaption;
    // The edit window's parent box for a top-level type: when adding (the parent has no row)
    // and when changing. Empty: the company's name.
    QString addParentRootCaption;
    QString editParentRootCaption;
    QString parentBox;   // T_GoodsType_Names
    QString parentLabel; // 上级类别
    // When a change refreshes the list window (adding follows the edit window's rule).
    ListRefreshRule refreshAfterChange = ListRefreshRule::WhileFlagSet;
    // The grid's columns (the list's columns) as quarters of its width, the last less 168
    // twips.
    QList<int> columnQuarters;

    // Messages: 修改 and 删除 on the root, 删除 of a node with children and its question,
    // adding under a parent that holds 999 children or is gone.
    QString editRootMessage;
    QString deleteRootMessage;
    QString hasChildrenMessage;
    QString deleteQuestion;
    QString fullMessage;
    QString parentGoneMessage;
};

struct CatalogTree
{
    ListWindowConfig list;
    EditWindowConfig edit;
    TreeValues tree;
};

// F001_Department and F001_GoodsType with their edit windows.
const QList<CatalogTree> &catalogTrees();

// The caption of a root: the caption given, else the company's name from the first row of
// T001_Company, "公司" without one.
QString rootCaption(const QSqlDatabase &db, const QString &caption);

} // namespace catalogs
