// The trees of tree codes: goods types and departments, where a code is its parent's code and a
// three-digit serial. Every window that shows one (the catalogs' tree windows, the goods-type
// picker, later the goods list and the goods picker) builds it here, so they show one tree.
// The root's key is "C"; every other node's key is "C" + its code.
#pragma once

#include <QList>
#include <QString>

class QSqlDatabase;
class QTreeWidget;
class QTreeWidgetItem;

namespace codetree {

struct Node
{
    QString code;
    QString name;
};

// The goods types' root and the length of a top-level goods-type code ("C001", "0001").
inline constexpr const char *GoodsTypeRootCaption = "商品类型";
inline constexpr int GoodsTypeTopLength = 4;

// The rows of a tree table (table and columns are the program's own names), in code order, so
// that every parent comes before its children.
QList<Node> readNodes(const QSqlDatabase &db, const QString &table, const QString &codeColumn,
                      const QString &nameColumn);
QList<Node> readGoodsTypes(const QSqlDatabase &db);

// Empties the tree and builds it: the root (key "C", the caption), then every node under the
// node of its code less the last three characters, a code of topLength characters under the
// root; a shorter code is left out. A node whose parent is missing hangs under its nearest
// ancestor that is there, else under the root, so that it can still be seen and deleted.
// Captions are the names trimmed. The root becomes current and the last node added is
// scrolled into view. Returns the root.
QTreeWidgetItem *fill(QTreeWidget *tree, const QString &rootCaption, const QList<Node> &nodes,
                      int topLength);
// The goods-type tree of the book.
QTreeWidgetItem *fillGoodsTypes(QTreeWidget *tree, const QSqlDatabase &db);

QString keyOf(const QTreeWidgetItem *item);
// The node's code: its key less the leading "C"; empty for the root.
QString codeOf(const QTreeWidgetItem *item);
bool isRoot(const QTreeWidgetItem *item);
// The node of that code (the root for the empty code), or nullptr.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &code);

} // namespace codetree
