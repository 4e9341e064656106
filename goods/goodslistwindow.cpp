/*
 * Shows the goods in a grid beside a tree of goods types and fills the grid from the chosen node
 * or from the search bar. Both ways end in uShowGrid(), which replaces the rows and then sets the
 * buttons. A click on a row stores its id as the current record, and changing and deleting act on
 * that id until the focus leaves the grid for another box of the window. The tree is refilled with
 * its signals blocked, so a refresh runs one query for the grid and not one for each change of
 * node.
 */
#include "goods/goodslistwindow.h"

#include "core/codetree.h"
#include "core/frames/editwindow.h"
#include "core/frames/listfeed.h"
#include "core/frames/recordstore.h"
#include "goods/goods.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString ChooseGoods = QStringLiteral("请选择相应的商品资料再修改");
const QString RootCaption = QStringLiteral("货品类型");

} // namespace

GoodsListWindow::GoodsListWindow(QWidget *parent)
    : frames::CatalogListWindow(goods::goodsListConfig(), parent)
{
}

QSize GoodsListWindow::sizeHint() const
{
    return {1100, 600}; // fourteen columns beside the tree
}

QWidget *GoodsListWindow::createBody()
{
    // The search bar as this window has it: ComLei, the text box TxtID, CMD_Search running
    // the search (never the tree's fill).
    QComboBox *field = searchFieldBox();
    field->setObjectName(QStringLiteral("ComLei"));
    // A typed field name is no longer one of the listed fields, so the index becomes -1.
    // textEdited is not emitted when a program sets the text.
    connect(field->lineEdit(), &QLineEdit::textEdited, this, [this] { m_searchField = -1; });
    QComboBox *collected = searchTextBox();
    // The frame's text box stays in place but hidden, and the new line edit takes its position in
    // the row.
    collected->hide();
    m_text = new QLineEdit(collected->parentWidget());
    m_text->setObjectName(QStringLiteral("TxtID"));
    m_text->setMinimumWidth(200);
    if (auto *row = qobject_cast<QHBoxLayout *>(collected->parentWidget()->layout())) {
        row->insertWidget(row->indexOf(collected), m_text);
    }
    if (auto *search = findChild<QToolButton *>(QStringLiteral("CMD_Search"))) {
        // Removes every connection from this button's click to this window, so the frame's own
        // search does not run beside the new one.
        disconnect(search, &QToolButton::clicked, this, nullptr);
        connect(search, &QToolButton::clicked, this, [this] { uShowGrid(1); });
    }

    // The toolbar takes no focus: 修改 and 删除 act on the row the grid still holds.
    if (auto *top = findChild<QToolBar *>(QStringLiteral("Tb_Top"))) {
        for (QToolButton *b : top->findChildren<QToolButton *>()) {
            // A button that took the focus would make eventFilter() reset the chosen id to 0
            // before the command could use it.
            b->setFocusPolicy(Qt::NoFocus);
        }
    }

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    m_dtv = new QTreeWidget(splitter);
    m_dtv->setObjectName(QStringLiteral("Dtv"));
    m_dtv->setHeaderHidden(true);
    m_dtv->setUniformRowHeights(true);
    m_dtv->setMinimumWidth(160);
    connect(m_dtv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        // The signal also comes with a null node when the tree loses its current item; there is
        // nothing to show then.
        if (node) {
            uShowGrid(0);
        }
    });

    m_fg = new Grid(splitter);
    m_fg->setObjectName(QStringLiteral("FG"));
    m_fg->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QList<frames::ListColumn> &columns = config().columns;
    m_fg->setCols(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        m_fg->setTextMatrix(0, c, columns.at(c).caption);
        // Turns the stored pixels back into twips: 49 * 15 = 735.
        m_fg->setColWidthTwips(c, columns.at(c).width * 15);
        m_fg->setColAlignment(c, Qt::AlignCenter);
        if (!columns.at(c).format.isEmpty()) {
            m_fg->setColFormat(c, columns.at(c).format);
        }
    }
    m_fg->horizontalHeader()->setStretchLastSection(false);
    m_fg->setStriped(true);
    m_fg->setRowHeightTwips(0, 360);
    m_fg->setDefaultRowHeightTwips(360);
    m_fg->installEventFilter(this);
    // The fields are listed in the order of the columns, so that each value lands under its own
    // caption.
    QStringList fields;
    for (const frames::ListColumn &column : columns) {
        fields.append(column.field);
    }
    m_feed = new frames::ListFeed(
        m_fg, fields, [](int, const QVariant &value) { return value.toString(); }, this);
    connect(m_fg, &Grid::cellClicked, this, [this](int row) { chooseRow(row); });
    // A double-click chooses the row first and then opens it; without the edit right it only
    // chooses.
    connect(m_fg, &Grid::cellDoubleClicked, this, [this](int row) {
        chooseRow(row);
        if (currentGoodsId() <= 0) {
            msg::error(ChooseGoods, QStringLiteral("出错提示"), this);
        } else if (rights().edit) {
            openEditWindow(QStringLiteral("EDIT"));
        }
    });

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 4);
    splitter->setSizes({200, 620});
    // The signals are blocked during this fill, so no query for the grid runs while the body is
    // being built.
    listDtv();
    return splitter;
}

void GoodsListWindow::listDtv()
{
    // The blocker is released on every way out of the function, also after an error.
    const QSignalBlocker quiet(m_dtv);
    try {
        codetree::fill(m_dtv, RootCaption, codetree::goodsTypes());
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
}

// Returns an empty code both for the root and for no node at all, so the callers treat the two
// alike.
QString GoodsListWindow::selectedCode() const
{
    QTreeWidgetItem *node = m_dtv ? m_dtv->currentItem() : nullptr;
    return !node || codetree::isRoot(node) ? QString() : codetree::codeOf(node);
}

QSqlQuery GoodsListWindow::fetchByNode()
{
    const QString code = selectedCode();
    // A node coded 0102 passes "0" and "0102"; the root or no node passes "-1" and an empty code.
    return sql::callListProcedure(
        sql::mainConnection(), QStringLiteral("P001_GoodsFind_On_Type"),
        {code.isEmpty() ? QStringLiteral("-1") : QStringLiteral("0"), code});
}

// Ignores the field and the text handed in by the frame, since searching has its own way through
// uShowGrid(1).
QSqlQuery GoodsListWindow::fetchRows(int, const QString &)
{
    return fetchByNode();
}

// A flag of 0 fetches by the tree's node, any other value by the search bar.
void GoodsListWindow::uShowGrid(int searchFlag)
{
    // The first rows now, the rest as the grid scrolls or in the background; the columns
    // sized to the first rows.
    bool hasRows = false;
    try {
        m_feed->show([this, searchFlag] {
            return searchFlag != 0
                       ? sql::callListProcedure(
                             sql::mainConnection(), QStringLiteral("P001_GoodsFind_On_Name"),
                             {QString::number(m_searchField), m_text->text().trimmed()})
                       : fetchByNode();
        });
        // Row 0 holds the captions, so a grid with one goods has 2 rows. After an error the flag
        // stays false, which disables changing and deleting.
        hasRows = m_fg->rows() > 1;
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    m_fg->autoSizeCols();
    updateButtons(hasRows);
}

void GoodsListWindow::updateButtons(bool hasRows)
{
    // Kept for chooseRow() and deleteCurrent(), which update the buttons without fetching rows.
    m_hasRows = hasRows;
    const bool chosen = hasRows && currentGoodsId() >= 1;
    button(QStringLiteral("M_ADD"))->setEnabled(rights().add);
    button(QStringLiteral("M_EDIT"))->setEnabled(chosen && rights().edit);
    button(QStringLiteral("M_DEL"))->setEnabled(chosen && rights().del);
}

// The header, a row without an id and a repeated caption leave the former choice as it is.
void GoodsListWindow::chooseRow(int row)
{
    const QString id = m_fg->textMatrix(row, 0).trimmed();
    if (row < 1 || id.isEmpty() || id == QLatin1String("序号")) {
        return;
    }
    setCurrentRecordId(id.toInt());
    updateButtons(m_hasRows);
}

void GoodsListWindow::refreshList()
{
    if (!m_dtv) {
        return;
    }
    // The code is read before the refill because the old nodes do not survive it. If the type is
    // gone, the root is selected.
    const QString code = selectedCode();
    listDtv();
    QTreeWidgetItem *node = codetree::find(m_dtv, code);
    {
        const QSignalBlocker quiet(m_dtv);
        m_dtv->setCurrentItem(node ? node : m_dtv->topLevelItem(0));
    }
    if (node) {
        m_dtv->scrollToItem(node);
    }
    uShowGrid(0);
}

bool GoodsListWindow::hasChosenGoods()
{
    if (currentGoodsId() > 0) {
        return true;
    }
    msg::error(ChooseGoods, QStringLiteral("出错提示"), this);
    return false;
}

void GoodsListWindow::openEditWindow(const QString &command)
{
    // Only changing needs a chosen goods; adding goes straight to the frame.
    if (command == QLatin1String("EDIT") && !hasChosenGoods()) {
        return;
    }
    frames::CatalogListWindow::openEditWindow(command);
}

void GoodsListWindow::deleteCurrent()
{
    if (!hasChosenGoods()) {
        return;
    }
    frames::CatalogListWindow::deleteCurrent();
    // The choice is dropped whatever came of the deletion, so a second one needs a new click on a
    // row.
    setCurrentRecordId(0);
    updateButtons(m_hasRows);
}

void GoodsListWindow::searchFieldChosen(int index)
{
    m_searchField = index; // the search runs on CMD_Search
}

bool GoodsListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the grid for another box of the window forgets the goods chosen; a message box,
    // a dialog over the window or its frame taking the focus does not.
    if (watched == m_fg && event->type() == QEvent::FocusOut) {
        // Qt has already set the new focus widget when FocusOut arrives, so this is the box that
        // takes over. It is null when the focus leaves the application.
        QWidget *now = QApplication::focusWidget();
        if (now && now != m_fg && isAncestorOf(now)) {
            setCurrentRecordId(0);
        }
    }
    return frames::CatalogListWindow::eventFilter(watched, event);
}
