/*
 * Shows a code tree beside a grid and keeps the two in step: selecting a node runs the list
 * procedure for its code and refills the grid. Adding, changing and deleting take their target
 * from the tree's current node, not from a grid row. Code that rebuilds the tree blocks its
 * signals and then selects a node through select(), so the grid is filled once, at the end.
 * createBody() must have run before the tree and grid are used.
 */
#include "catalogs/catalogtreewindow.h"

#include "catalogs/frames.h"
#include "core/codetree.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"
#include "platform/twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace catalogs {

CatalogTreeWindow::CatalogTreeWindow(ListWindowConfig list, TreeValues tree, QWidget *parent)
    : CatalogListWindow(std::move(list), parent), m_tree(std::move(tree))
{
}

QWidget *CatalogTreeWindow::createBody()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    m_dtv = new QTreeWidget(splitter);
    m_dtv->setObjectName(QStringLiteral("Dtv"));
    m_dtv->setHeaderHidden(true);
    m_dtv->setUniformRowHeights(true);
    // The current node can become null, as when the tree is emptied; there is nothing to list
    // then.
    connect(m_dtv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (node) {
            listFG();
        }
    });

    m_fg = new Grid(splitter);
    m_fg->setObjectName(QStringLiteral("FG"));
    m_fg->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fg->setCols(int(config().columns.size()));
    for (int col = 0; col < config().columns.size(); ++col) {
        m_fg->setTextMatrix(0, col, config().columns.at(col).caption);
    }
    // fitColumns() sets the width of the last column too, so the header must not stretch it.
    m_fg->horizontalHeader()->setStretchLastSection(false);
    m_fg->setStriped(true);
    m_fg->setRowHeightTwips(0, 368);
    m_fg->setDefaultRowHeightTwips(368);
    m_fg->viewport()->installEventFilter(this); // its size is the columns' to share

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({220, 560});
    return splitter;
}

QTreeWidgetItem *CatalogTreeWindow::selectedNode() const
{
    return m_dtv ? m_dtv->currentItem() : nullptr;
}

QString CatalogTreeWindow::currentCode() const
{
    return codetree::codeOf(selectedNode());
}

void CatalogTreeWindow::select(QTreeWidgetItem *node)
{
    {
        // Blocked so that the change does not fill the grid through the signal as well. The
        // explicit call below also covers a node that was current already, for which no signal
        // would come.
        const QSignalBlocker quiet(m_dtv);
        m_dtv->setCurrentItem(node);
    }
    m_dtv->scrollToItem(node);
    listFG();
}

void CatalogTreeWindow::refreshList()
{
    if (!m_dtv) {
        return;
    }
    // Codes are remembered rather than items, since the rebuild replaces the items these pointers
    // would refer to.
    const QString code = currentCode();
    QStringList open; // parents before their children
    for (QTreeWidgetItemIterator it(m_dtv); *it; ++it) {
        if ((*it)->isExpanded()) {
            open.append(codetree::codeOf(*it));
        }
    }
    listDtv();
    // Holds through the expanding and the selection below. The blocker inside select() restores
    // this blocked state when it ends, not an unblocked one.
    const QSignalBlocker quiet(m_dtv);
    for (const QString &branch : std::as_const(open)) {
        codetree::expand(codetree::find(m_dtv, branch));
    }
    QTreeWidgetItem *node = codetree::find(m_dtv, code);
    codetree::expand(node); // a child just added under it shows
    // A node that has gone from the table is replaced by the root as the selection.
    select(node ? node : m_dtv->topLevelItem(0));
}

void CatalogTreeWindow::listDtv()
{
    // Without this, clearing and refilling the tree could fill the grid for passing nodes. Callers
    // must select a node afterwards. A failed read is reported here and not passed on, so the
    // caller carries on with whatever the tree holds.
    const QSignalBlocker quiet(m_dtv);
    const QSqlDatabase db = sql::mainConnection();
    try {
        codetree::fill(
            m_dtv, rootCaption(db, m_tree.rootCaption),
            {m_tree.table.table, m_tree.table.codeColumn, m_tree.nameColumn, m_tree.topLength});
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
}

void CatalogTreeWindow::listFG()
{
    const QString code = currentCode();
    // Declared outside the try block, so after a failure the grid still gets the rows read so far,
    // or none, instead of keeping another node's rows.
    QList<QStringList> lines;
    try {
        QSqlQuery rows = fetchRows(searchIndex(), searchText());
        const QSqlRecord record = rows.record();
        // Positions are looked up once for the whole result. A configured column the procedure
        // does not return gets -1 and shows as empty cells.
        const int idField = record.indexOf(config().idColumn);
        QList<int> fields;
        for (const ListColumn &column : config().columns) {
            fields.append(record.indexOf(column.field));
        }
        const int searched = searchColumn().isEmpty() ? -1 : record.indexOf(searchColumn());
        while (rows.next()) {
            // Done before the node's own row is skipped, so its value is offered by the search box
            // as well.
            if (searched >= 0) {
                addSearchText(rows.value(searched).toString());
            }
            // Codes are compared without case. At the root the code is empty, so rows that have a
            // code all stay.
            if (rows.value(idField).toString().compare(code, Qt::CaseInsensitive) == 0) {
                continue; // the node itself is the tree's, not the grid's
            }
            QStringList cells;
            for (int field : std::as_const(fields)) {
                cells.append(field >= 0 ? rows.value(field).toString() : QString());
            }
            lines.append(cells);
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    m_fg->setData(lines);
    fitColumns(); // a new fill lays the columns out afresh
}

QSqlQuery CatalogTreeWindow::fetchRows(int searchIndex, const QString &searchText)
{
    // The arguments go by position: the selected node's code, the search field's index as text,
    // then the search text.
    return sql::callProcedure(sql::mainConnection(), config().listProcedure,
                              {currentCode(), QString::number(searchIndex), searchText});
}

void CatalogTreeWindow::openEditWindow(const QString &command)
{
    QTreeWidgetItem *node = selectedNode();
    const bool root = !node || codetree::isRoot(node);
    if (command == QLatin1String("ADD")) {
        // currentCode() is empty at the root, but goods types need "C" there, hence rootCode. With
        // no node selected, adding goes to the root too.
        runEditWindow(config().editWindow, root ? m_tree.rootCode : currentCode(), command, this);
        return;
    }
    if (root) {
        msg::warn(m_tree.editRootMessage, QStringLiteral("提示"), this);
        return;
    }
    runEditWindow(config().editWindow, currentCode(), command, this);
}

void CatalogTreeWindow::deleteCurrent()
{
    QTreeWidgetItem *node = selectedNode();
    if (!node || codetree::isRoot(node)) {
        msg::warn(m_tree.deleteRootMessage, QStringLiteral("提示"), this);
        return;
    }
    const QString bang = QStringLiteral("提示!");
    try {
        // The tree may not have read this node's children yet, so they are read before being
        // counted.
        codetree::readChildren(node);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        return;
    }
    // An early answer from the tree, which spares the user the question. The check that decides is
    // the one made under the lock below.
    if (node->childCount() > 0) {
        msg::warn(m_tree.hasChildrenMessage, bang, this);
        return;
    }
    if (msg::show(m_tree.deleteQuestion, bang, msg::Icon::Question, msg::Yes | msg::No, msg::No,
                  this) != msg::Yes) {
        return;
    }
    const QString code = currentCode();
    const QSqlDatabase db = sql::mainConnection();
    bool hasChildren = false;
    int removed = 0;
    try {
        sql::Transaction transaction(db);
        // Another operator may have added a child since the tree was built; taking the
        // table's allocation lock keeps one from being added until the row is gone.
        sql::lockForAllocation(db, m_tree.table.table);
        // Asked again of the table itself, under the lock. If children have appeared, nothing is
        // removed and the transaction is left uncommitted.
        hasChildren = hasTreeChildren(db, m_tree.table, code);
        if (!hasChildren) {
            removed = RecordStore(m_tree.table.table, m_tree.table.codeColumn).remove(db, code);
            transaction.commit();
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Deleting, this);
        return;
    }
    // Reported after the try block, where the transaction object is already gone, so it does not
    // stay open while a message box waits for the user.
    if (hasChildren) {
        msg::warn(m_tree.hasChildrenMessage, bang, this);
        refreshList(); // shows the children
        return;
    }
    // No row was removed, so the node was already gone. The tree is rebuilt below all the same,
    // which clears it from view.
    if (removed == 0) {
        msg::warn(CatalogEditWindow::recordGoneMessage(), QStringLiteral("提示"), this);
    }
    // refreshList() would look for the deleted node again; here the root is selected directly, and
    // the open branches are not restored.
    listDtv();
    select(m_dtv->topLevelItem(0));
}

bool CatalogTreeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The columns share the viewport's width, so each resize lays them out again. The event is
    // still passed to the base class.
    if (watched == m_fg->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
    }
    return CatalogListWindow::eventFilter(watched, event);
}

void CatalogTreeWindow::fitColumns()
{
    const int width = m_fg->viewport()->width();
    const QList<int> &quarters = m_tree.columnQuarters;
    for (int col = 0; col < quarters.size() && col < m_fg->cols(); ++col) {
        // Multiplied before dividing to lose less in rounding: 803 pixels at 3 quarters give 602,
        // while 803 / 4 * 3 would give 600. With quarters 1, 1, 2 a width of 800 gives 200, 200
        // and 400, the last then reduced by 168 twips.
        int pixels = width * quarters.at(col) / 4;
        if (col == quarters.size() - 1) {
            pixels -= twipsToPixels(168);
        }
        // The floor of 20 pixels keeps a column visible, and its width positive, when the grid is
        // very narrow.
        m_fg->setColumnWidth(col, std::max(pixels, 20));
    }
}

} // namespace catalogs
