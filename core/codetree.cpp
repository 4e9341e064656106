#include "core/codetree.h"

#include "platform/sql/sql.h"

#include <QHash>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace codetree {
namespace {

constexpr int KeyRole = Qt::UserRole;

QIcon nodeIcon(const QStyle *style)
{
    // The first picture, the second while the node is selected.
    QIcon icon = style->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    for (const QSize &size : open.availableSizes()) {
        icon.addPixmap(open.pixmap(size), QIcon::Selected);
    }
    return icon;
}

} // namespace

QList<Node> readNodes(const QSqlDatabase &db, const QString &table, const QString &codeColumn,
                      const QString &nameColumn)
{
    const QString code = sql::quoteName(codeColumn);
    QSqlQuery rows =
        sql::exec(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                          .arg(code, sql::quoteName(nameColumn), sql::quoteName(table)));
    QList<Node> nodes;
    while (rows.next()) {
        nodes.append({rows.value(0).toString(), rows.value(1).toString()});
    }
    return nodes;
}

QList<Node> readGoodsTypes(const QSqlDatabase &db)
{
    return readNodes(db, QStringLiteral("T001_GoodsType"), QStringLiteral("GoodsType_ID"),
                     QStringLiteral("GoodsType_Name"));
}

QTreeWidgetItem *fill(QTreeWidget *tree, const QString &rootCaption, const QList<Node> &nodes,
                      int topLength)
{
    const QStyle *style = tree->style();
    const QIcon icon = nodeIcon(style);
    tree->clear();
    // Built apart from the tree and added at once: the view hears of it once, not per node.
    auto *root = new QTreeWidgetItem({rootCaption});
    root->setData(0, KeyRole, QStringLiteral("C"));
    root->setIcon(0, style->standardIcon(QStyle::SP_DirHomeIcon));
    QHash<QString, QTreeWidgetItem *> byCode; // key: upper-case code, as codes compare
    byCode.reserve(nodes.size());
    QTreeWidgetItem *last = nullptr;
    for (const Node &node : nodes) {
        const QString code = node.code.trimmed();
        if (code.size() < topLength) {
            continue;
        }
        QTreeWidgetItem *parent = root;
        for (QString up = code.chopped(3); up.size() >= topLength; up.chop(3)) {
            if (QTreeWidgetItem *found = byCode.value(up.toUpper())) {
                parent = found;
                break;
            }
        }
        auto *item = new QTreeWidgetItem(parent, {node.name.trimmed()});
        item->setData(0, KeyRole, QStringLiteral("C") + code);
        item->setIcon(0, icon);
        byCode.insert(code.toUpper(), item);
        last = item;
    }
    tree->addTopLevelItem(root);
    root->setExpanded(true);
    tree->setCurrentItem(root);
    if (last) {
        tree->scrollToItem(last); // opens its branch
    }
    return root;
}

QTreeWidgetItem *fillGoodsTypes(QTreeWidget *tree, const QSqlDatabase &db)
{
    return fill(tree, QString::fromUtf8(GoodsTypeRootCaption), readGoodsTypes(db),
                GoodsTypeTopLength);
}

QString keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString codeOf(const QTreeWidgetItem *item)
{
    return keyOf(item).mid(1);
}

bool isRoot(const QTreeWidgetItem *item)
{
    return item && !item->parent() && keyOf(item) == QLatin1String("C");
}

QTreeWidgetItem *find(QTreeWidget *tree, const QString &code)
{
    const QString key = QStringLiteral("C") + code;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (keyOf(*it).compare(key, Qt::CaseInsensitive) == 0) {
            return *it;
        }
    }
    return nullptr;
}

} // namespace codetree
