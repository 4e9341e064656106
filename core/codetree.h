// The trees of tree codes: goods types and departments, where a code is its parent's code and a
// three-digit serial. Every window that shows one (the catalogs' tree windows, the goods-type
// picker, the goods list and the goods picker) builds it here, so they show one tree.
// The root's key is "C"; every other node's key is "C" + its code.
// A tree is read on demand: the root's children when it is filled, a node's children when it is
// first expanded (or located), so that opening costs the same over a hundred types or a million.
#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace codetree {

// Where a tree's rows are (the program's own table and column names) and the length of a
// top-level code.
struct Source
{
    QString table;
    QString codeColumn;
    QString nameColumn;
    int topLength = 4;
};

// The statement that reads a tree's codes out of the three-character steps from the top, for
// its opening. Its WHERE repeats word for word the predicate of the table's partial index of
// those codes (the book's schema), as both engines use that index only so; a tree table
// without one is read whole.
QString outOfStepStatement(const Source &source);

// The goods types' root and the length of a top-level goods-type code ("C001", "0001").
inline constexpr const char *GoodsTypeRootCaption = "商品类型";
inline constexpr int GoodsTypeTopLength = 4;
Source goodsTypes();

// Empties the tree and fills it from the book's main connection: the root (key "C", the
// caption), expanded, with its children. A node's parent is the node of its code less the last
// three characters, a code of topLength characters hangs under the root; a shorter code is left
// out. A node whose parent is missing hangs under its nearest ancestor that is there, else under
// the root, so that it can still be seen and deleted. Captions are the names trimmed. The root
// becomes current and the last node by code is scrolled into view (its branch read and opened).
// A failed read throws sql::Error with the root in place; a failed read on expanding is shown.
QTreeWidgetItem *fill(QTreeWidget *tree, const QString &rootCaption, const Source &source);
// The goods-type tree of the book.
QTreeWidgetItem *fillGoodsTypes(QTreeWidget *tree);

// Reads the node's children if they have not been read yet; throws sql::Error.
void readChildren(QTreeWidgetItem *item);
// Reads the node's children and expands it; a failed read is shown.
void expand(QTreeWidgetItem *item);

QString keyOf(const QTreeWidgetItem *item);
// The node's code: its key less the leading "C"; empty for the root.
QString codeOf(const QTreeWidgetItem *item);
bool isRoot(const QTreeWidgetItem *item);
// The node of that code (the root for the empty code), reading the branches on its way, or
// nullptr; a failed read is shown.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &code);

} // namespace codetree
