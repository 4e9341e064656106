#include "core/codetree.h"

#include "platform/failures.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace codetree {
namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int ReadRole = Qt::UserRole + 1; // the node's children have been read

// The tree's source and connection, kept by the tree so that any node can read its children.
class Reader : public QObject
{
public:
    Reader(QTreeWidget *tree, const Source &source)
        : QObject(tree), source(source), db(sql::mainConnection())
    {
        setObjectName(QStringLiteral("codetreeReader"));
    }

    Source source;
    QSqlDatabase db;
};

Reader *readerOf(const QTreeWidget *tree)
{
    return tree ? static_cast<Reader *>(tree->findChild<QObject *>(QStringLiteral("codetreeReader"),
                                                                   Qt::FindDirectChildrenOnly))
                : nullptr;
}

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

QTreeWidgetItem *newNode(const QString &code, const QString &name, const QIcon &icon)
{
    auto *item = new QTreeWidgetItem({name.trimmed()});
    item->setData(0, KeyRole, QStringLiteral("C") + code);
    item->setIcon(0, icon);
    return item;
}

// Whether a code lies in the three-character steps below a code of that length.
bool inStepsBelow(const QString &code, qsizetype length)
{
    return code.size() > length && (code.size() - length) % 3 == 0;
}

QString past(const QString &prefix)
{
    return sql::prefixBounds(prefix).at(1).toString();
}

// The children of the node of that code: the codes in its steps whose nearest ancestor that is
// there is the node. Each child is one look-up of the code's index that also tells whether it
// has descendants; the child's branch is then stepped over, so no descendant is read.
QList<QTreeWidgetItem *> readAligned(const Reader &reader, const QString &code, const QIcon &icon)
{
    const Source &source = reader.source;
    const QString column = sql::quoteName(source.codeColumn);
    const QString statement =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 > ? AND %1 < ? "
                       "ORDER BY %1 LIMIT 2")
            .arg(column, sql::quoteName(source.nameColumn), sql::quoteName(source.table));
    const qsizetype length = code.isEmpty() ? source.topLength - 3 : code.size();
    const QString end = past(code);
    QList<QTreeWidgetItem *> children;
    QString cursor = code;
    for (;;) {
        QSqlQuery rows = sql::exec(reader.db, statement, {cursor, end});
        if (!rows.next()) {
            break;
        }
        const QString child = rows.value(0).toString();
        if (!inStepsBelow(child, length)) {
            cursor = child; // the root's, out of step
            continue;
        }
        auto *item = newNode(child, rows.value(1).toString(), icon);
        const bool below =
            rows.next() && rows.value(0).toString().startsWith(child, Qt::CaseInsensitive);
        item->setChildIndicatorPolicy(below ? QTreeWidgetItem::ShowIndicator
                                            : QTreeWidgetItem::DontShowIndicator);
        children.append(item);
        cursor = past(child);
    }
    return children;
}

} // namespace

QString outOfStepStatement(const Source &source)
{
    const QString column = sql::quoteName(source.codeColumn);
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE LENGTH(%1) > %4 AND (LENGTH(%1) - %4) % 3 "
                          "<> 0 ORDER BY %1")
        .arg(column, sql::quoteName(source.nameColumn), sql::quoteName(source.table))
        .arg(source.topLength);
}

namespace {

// The codes out of the three-character steps from the top (typed in by hand): hung under the
// root, each under its nearest ancestor among them. Read through the table's partial index of
// them, whatever the table's size.
QList<QTreeWidgetItem *> readOutOfStep(const Reader &reader, const QIcon &icon)
{
    const Source &source = reader.source;
    QSqlQuery rows = sql::exec(reader.db, outOfStepStatement(source));
    QList<QTreeWidgetItem *> tops;
    QHash<QString, QTreeWidgetItem *> byCode; // key: upper-case code, as codes compare
    while (rows.next()) {
        const QString code = rows.value(0).toString();
        QTreeWidgetItem *item = newNode(code, rows.value(1).toString(), icon);
        item->setData(0, ReadRole, true);
        QTreeWidgetItem *parent = nullptr;
        for (QString up = code.chopped(3); up.size() >= source.topLength && !parent; up.chop(3)) {
            parent = byCode.value(up.toUpper());
        }
        if (parent) {
            parent->addChild(item);
        } else {
            tops.append(item);
        }
        byCode.insert(code.toUpper(), item);
    }
    return tops;
}

void showFailure(QTreeWidget *tree, const sql::Error &e)
{
    msg::showDatabaseFailure(e, msg::Doing::Reading, tree);
}

} // namespace

Source goodsTypes()
{
    return {QStringLiteral("T001_GoodsType"), QStringLiteral("GoodsType_ID"),
            QStringLiteral("GoodsType_Name"), GoodsTypeTopLength};
}

void readChildren(QTreeWidgetItem *item)
{
    QTreeWidget *tree = item ? item->treeWidget() : nullptr;
    const Reader *reader = readerOf(tree);
    if (!reader || item->data(0, ReadRole).toBool()) {
        return;
    }
    const QIcon icon = nodeIcon(tree->style());
    QList<QTreeWidgetItem *> children = readAligned(*reader, codeOf(item), icon);
    if (isRoot(item)) {
        children.append(readOutOfStep(*reader, icon));
        std::stable_sort(children.begin(), children.end(),
                         [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
                             return keyOf(a).compare(keyOf(b), Qt::CaseInsensitive) < 0;
                         });
    }
    item->setData(0, ReadRole, true);
    item->addChildren(children);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void expand(QTreeWidgetItem *item)
{
    if (!item) {
        return;
    }
    try {
        readChildren(item);
    } catch (const sql::Error &e) {
        showFailure(item->treeWidget(), e);
    }
    item->setExpanded(true);
}

QTreeWidgetItem *fill(QTreeWidget *tree, const QString &rootCaption, const Source &source)
{
    delete readerOf(tree);
    const Reader *reader = new Reader(tree, source);
    if (!tree->property("codetreeOnDemand").toBool()) {
        tree->setProperty("codetreeOnDemand", true);
        QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [tree](QTreeWidgetItem *item) {
            try {
                readChildren(item);
            } catch (const sql::Error &e) {
                showFailure(tree, e);
            }
        });
    }
    tree->clear();
    auto *root = new QTreeWidgetItem({rootCaption});
    root->setData(0, KeyRole, QStringLiteral("C"));
    root->setIcon(0, tree->style()->standardIcon(QStyle::SP_DirHomeIcon));
    tree->addTopLevelItem(root);
    tree->setCurrentItem(root);
    readChildren(root);
    root->setExpanded(true);
    const QString column = sql::quoteName(source.codeColumn);
    QSqlQuery last = sql::exec(reader->db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 DESC "
                                                          "LIMIT 1")
                                               .arg(column, sql::quoteName(source.table)));
    if (last.next()) {
        if (QTreeWidgetItem *item = find(tree, last.value(0).toString().trimmed());
            item && item != root) {
            tree->scrollToItem(item); // opens its branch
        }
    }
    return root;
}

QTreeWidgetItem *fillGoodsTypes(QTreeWidget *tree)
{
    return fill(tree, QString::fromUtf8(GoodsTypeRootCaption), goodsTypes());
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
    QTreeWidgetItem *node = tree ? tree->topLevelItem(0) : nullptr;
    if (!isRoot(node)) {
        return nullptr;
    }
    try {
        // Down the branch whose code begins the one sought, in the same three-character steps.
        while (node && codeOf(node).compare(code, Qt::CaseInsensitive) != 0) {
            readChildren(node);
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; i < node->childCount() && !next; ++i) {
                const QString child = codeOf(node->child(i));
                if (code.startsWith(child, Qt::CaseInsensitive) &&
                    (code.size() - child.size()) % 3 == 0) {
                    next = node->child(i);
                }
            }
            node = next;
        }
    } catch (const sql::Error &e) {
        showFailure(tree, e);
        return nullptr;
    }
    return node;
}

} // namespace codetree
