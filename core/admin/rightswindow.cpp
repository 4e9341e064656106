/*
 * Edits the rights of the operators in three panes: operators, menu groups, and a grid with one
 * row per menu entry and one tick column per right. Clicking an operator loads its groups, and
 * clicking a group first saves the grid and then loads that group's entries. m_gridUser holds the
 * operator whose rows the grid shows, with 0 for none, and saving goes by it instead of by the
 * selection. Tree nodes carry their id or code as a key behind a one-letter prefix, which the
 * readers cut off.
 */
#include "core/admin/rightswindow.h"

#include "core/admin/addoperatordialog.h"
#include "core/admin/dialogframe.h"
#include "core/admin/operatorpropertiesdialog.h"
#include "core/admin/operators.h"
#include "core/admin/setoperatorpassworddialog.h"
#include "core/session.h"
#include "platform/colors.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Tick = QStringLiteral("√");
// The key is kept in the item's data, apart from the visible text, so captions can change without
// affecting lookups.
constexpr int KeyRole = Qt::UserRole;

QString keyOf(const QTreeWidgetItem *item)
{
    // No item gives an empty key, which selectedOperator() turns into 0.
    return item ? item->data(0, KeyRole).toString() : QString();
}

// A null parent makes a top-level node. The item belongs to the tree either way and is deleted
// with it, so pointers to it end at the next clear().
QTreeWidgetItem *addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key,
                         const QString &text)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    return item;
}

QTreeWidget *makeTree(const char *name, const QString &heading)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderLabel(heading);
    tree->setColumnCount(1);
    return tree;
}

} // namespace

RightsWindow::RightsWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("File_Right"));
    setWindowTitle(QStringLiteral("帐户权限"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (parent) {
        setWindowIcon(parent->windowIcon());
    }

    m_utv = makeTree("utv", QStringLiteral("帐户列表"));
    m_utv->setContextMenuPolicy(Qt::CustomContextMenu);
    m_mtv = makeTree("mtv", QStringLiteral("功能模块"));

    m_fg = new Grid;
    m_fg->setObjectName(QStringLiteral("FG"));
    m_fg->setCols(FirstTickCol + RightsCount);
    m_fg->setRows(1);
    // The loop below reads one caption for each grid column by its index, so a further right needs
    // a further caption here, in the position its digit has in the rights string.
    const QString headers[] = {QString(),
                               QStringLiteral("功能模块"),
                               QStringLiteral("浏览"),
                               QStringLiteral("新增"),
                               QStringLiteral("修改"),
                               QStringLiteral("删除"),
                               QStringLiteral("导出"),
                               QStringLiteral("打印"),
                               QStringLiteral("审核"),
                               QStringLiteral("反审"),
                               QStringLiteral("设置")};
    for (int col = 0; col < m_fg->cols(); ++col) {
        m_fg->setTextMatrix(0, col, headers[col]);
        m_fg->setColWidthTwips(col, col == 0 ? 900 : col == 1 ? 2100 : 600);
        if (col >= FirstTickCol) {
            m_fg->setColForeground(col, windowsColor(255));
            m_fg->setColAlignment(col, Qt::AlignCenter);
        }
    }
    // Column 0 holds the menu key of the row. It is hidden from the user, but saveGrid() reads it
    // back to know which rights row to write.
    m_fg->setColHidden(0, true);
    stripeGridRows(m_fg);

    // The column boxes stand over the tick columns they choose.
    m_boxRow = new QWidget;
    for (int i = 0; i < RightsCount; ++i) {
        auto *box = new QCheckBox(m_boxRow);
        box->setObjectName(QStringLiteral("Ck_col(%1)").arg(i));
        // With the boxes ticked from the start, the three column buttons act on the whole grid
        // until the user excludes a column.
        box->setChecked(true);
        m_ckCol[i] = box;
    }
    // The boxes are positioned by hand and no layout manages them, so the row would not get a
    // height from its contents.
    m_boxRow->setFixedHeight(m_ckCol[0]->sizeHint().height());
    // Together with the header's filter and the sectionResized signal this moves the boxes
    // whenever the window or a column changes its size.
    m_boxRow->installEventFilter(this);
    m_fg->horizontalHeader()->installEventFilter(this);
    connect(m_fg->horizontalHeader(), &QHeaderView::sectionResized, this,
            &RightsWindow::placeColumnBoxes);

    auto *buttons = new QHBoxLayout;
    QPushButton *selectAll = admin::addButton(buttons, "CMD_All_select", QStringLiteral("全选"));
    QPushButton *clearAll = admin::addButton(buttons, "CMD_All_clear", QStringLiteral("全清"));
    QPushButton *invert = admin::addButton(buttons, "CMD_unAll_select", QStringLiteral("反选"));
    buttons->addStretch();
    QPushButton *ok = admin::addButton(buttons, "CMD_OK", QStringLiteral("确  定(&O)"));
    QPushButton *quit = admin::addButton(buttons, "MyButton1", QStringLiteral("退  出(&X)"));

    auto *rightsSide = new QVBoxLayout;
    rightsSide->addWidget(m_boxRow);
    rightsSide->addWidget(m_fg, 1);
    auto *panes = new QHBoxLayout;
    panes->addWidget(m_utv, 2);
    panes->addWidget(m_mtv, 3);
    panes->addLayout(rightsSide, 8);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    // The pop-up menu of the operator tree; never shown as a menu bar.
    m_accnum = new QMenu(QStringLiteral("帐户操作(&A)"), this);
    m_accnum->setObjectName(QStringLiteral("M_Accnum"));
    const auto addAction = [this](const char *name, const QString &caption) {
        QAction *action = m_accnum->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    m_changePW = addAction("M_ChangePW", QStringLiteral("修改密码"));
    m_line = m_accnum->addSeparator();
    m_line->setObjectName(QStringLiteral("M_AccnumLine"));
    m_add = addAction("M_Accnum_Add", QStringLiteral("新增"));
    m_del = addAction("M_Accnum_Del", QStringLiteral("删除"));
    m_attr = addAction("M_Accnum_Attr", QStringLiteral("属性"));

    connect(m_utv, &QTreeWidget::itemClicked, this, &RightsWindow::operatorClicked);
    connect(m_utv, &QTreeWidget::itemDoubleClicked, this, &RightsWindow::operatorDoubleClicked);
    connect(m_utv, &QWidget::customContextMenuRequested, this, &RightsWindow::showAccountMenu);
    connect(m_mtv, &QTreeWidget::itemClicked, this, &RightsWindow::menuClicked);
    connect(m_fg, &Grid::cellDoubleClicked, this, &RightsWindow::gridDoubleClicked);
    connect(selectAll, &QPushButton::clicked, this,
            [this] { applyToColumns(ColumnAction::Select); });
    connect(clearAll, &QPushButton::clicked, this, [this] { applyToColumns(ColumnAction::Clear); });
    connect(invert, &QPushButton::clicked, this, [this] { applyToColumns(ColumnAction::Invert); });
    connect(ok, &QPushButton::clicked, this, &RightsWindow::saveAndConfirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_changePW, &QAction::triggered, this, &RightsWindow::changePassword);
    connect(m_add, &QAction::triggered, this, &RightsWindow::addOperator);
    connect(m_del, &QAction::triggered, this, &RightsWindow::deleteOperator);
    connect(m_attr, &QAction::triggered, this, &RightsWindow::showProperties);

    resize(900, 520);
    // Ends with the root node selected, so the window opens without a chosen operator.
    listOperators();
}

QString RightsWindow::cellForFlag(const QString &flag)
{
    // Anything but 1 becomes a blank cell, including the empty text that mid() returns past the
    // end of a short rights string. Saving such a row writes 0 in the missing places.
    return flag == QLatin1String("1") ? Tick : QString();
}

QString RightsWindow::flagForCell(const QString &cell)
{
    // Any text in the cell counts as a tick, not just the Tick character.
    return cell.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
}

void RightsWindow::listOperators()
{
    m_utv->clear();
    // The root's key is the bare letter, while an operator with id 12 gets C12. Nodes are told
    // apart by having a parent, not by their key.
    QTreeWidgetItem *root = addNode(m_utv, nullptr, QStringLiteral("C"), QStringLiteral("操作员"));
    try {
        for (const operators::Operator &op : operators::list(sql::mainConnection())) {
            addNode(m_utv, root, QStringLiteral("C%1").arg(op.id), op.account);
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this, admin::MessageTitle);
    }
    root->setExpanded(true);
    // Rebuilding the tree drops the earlier selection, so code that needs the operator's id must
    // read it before calling this method. The grid is not touched here and can still be saved
    // through m_gridUser.
    m_utv->setCurrentItem(root);
}

QTreeWidgetItem *RightsWindow::selectedOperatorNode() const
{
    QTreeWidgetItem *item = m_utv->currentItem();
    // The root has no parent and is not an operator, so it counts as no selection.
    return item && item->parent() ? item : nullptr;
}

int RightsWindow::selectedOperator() const
{
    // C12 loses its first letter and gives 12. Without an operator the text is empty and converts
    // to 0, which callers take as none, so 0 cannot serve as a real id.
    return keyOf(selectedOperatorNode()).mid(1).toInt();
}

void RightsWindow::operatorClicked(QTreeWidgetItem *item)
{
    if (!item || !item->parent()) {
        return;
    }
    const int id = keyOf(item).mid(1).toInt();
    m_mtv->clear();
    // Also resets m_gridUser, so the next click on a menu group cannot write the previous
    // operator's rows.
    emptyGrid();
    try {
        const QSqlDatabase db = sql::mainConnection();
        // Has to come before groups(), which lists existing rights rows: a menu entry without a
        // row for this operator would otherwise be absent from the tree.
        operators::fillMissingRights(db, id);
        QTreeWidgetItem *root =
            addNode(m_mtv, nullptr, QStringLiteral("M"), QStringLiteral("功能模块"));
        for (const operators::RightsEntry &group : operators::groups(db, id)) {
            // A group with code 0102 gets the key M0102. The root's key is M alone, so a click on
            // it gives an empty code, and entries() then returns the entries of all groups.
            addNode(m_mtv, root, QStringLiteral("M") + group.menuKeys, group.menuName);
        }
        root->setExpanded(true);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this, admin::MessageTitle);
    }
}

void RightsWindow::operatorDoubleClicked(QTreeWidgetItem *item)
{
    if (!item) {
        return;
    }
    if (!item->parent()) {
        m_fg->setEnabled(false);
        return;
    }
    m_fg->setEnabled(true);
    showProperties();
}

void RightsWindow::menuClicked(QTreeWidgetItem *item)
{
    const int id = selectedOperator();
    if (!item || id == 0) {
        return;
    }
    if (!saveGrid()) {
        // After a failed save the grid keeps its rows, so the user's ticks are not lost and can be
        // saved again.
        return;
    }
    const QString code = keyOf(item).mid(1);
    emptyGrid();
    try {
        for (const operators::RightsEntry &e :
             operators::entries(sql::mainConnection(), id, code)) {
            QStringList cells{e.menuKey, e.menuName};
            for (int position = 0; position < RightsCount; ++position) {
                // One character of the rights string fills one tick column: 110000000 puts ticks
                // in the first two and leaves the others blank.
                cells.append(cellForFlag(e.rights.mid(position, 1)));
            }
            m_fg->addRow(cells);
        }
        // Set only after the rows have been added. Until then the grid has no owner and saveGrid()
        // would skip it.
        m_gridUser = id;
    } catch (const sql::Error &e) {
        // Removes rows that were added before the error, so that part of a group is not taken for
        // the whole.
        emptyGrid();
        msg::showDatabaseFailure(e, msg::Doing::Reading, this, admin::MessageTitle);
    }
    stripeGridRows(m_fg);
}

void RightsWindow::gridDoubleClicked(int row, int col)
{
    // Only tick cells below the header can be toggled; the key and name columns stay as they were
    // read.
    if (row < 1 || col < FirstTickCol) {
        return;
    }
    m_fg->setTextMatrix(row, col, m_fg->textMatrix(row, col).isEmpty() ? Tick : QString());
}

void RightsWindow::applyToColumns(ColumnAction action)
{
    for (int i = 0; i < RightsCount; ++i) {
        if (!m_ckCol[i]->isChecked()) {
            continue;
        }
        const int col = FirstTickCol + i;
        for (int row = 1; row < m_fg->rows(); ++row) {
            // Select ticks each cell, Invert ticks those that are empty now and blanks the others,
            // and Clear meets neither condition and so blanks them all. Nothing is stored until
            // saveGrid() runs.
            const bool ticked =
                action == ColumnAction::Select ||
                (action == ColumnAction::Invert && m_fg->textMatrix(row, col).isEmpty());
            m_fg->setTextMatrix(row, col, ticked ? Tick : QString());
        }
    }
    m_fg->setCurrentCell(0, 0);
}

bool RightsWindow::saveGrid()
{
    // The rows belong to the operator they were read for, whichever node is selected now.
    if (m_gridUser == 0 || m_fg->rows() <= 1) {
        // Having nothing to save counts as success, so that menuClicked() can go on to load the
        // first group.
        return true;
    }
    QList<QPair<QString, QString>> rights;
    for (int row = 1; row < m_fg->rows(); ++row) {
        QString rightsString;
        for (int col = FirstTickCol; col < FirstTickCol + RightsCount; ++col) {
            // The digits follow the column order that menuClicked() used for reading. With nine
            // columns, ticks in the first and third give 101000000.
            rightsString += flagForCell(m_fg->textMatrix(row, col));
        }
        // Pairs the hidden key with the string in the order saveRights() expects, key first. Every
        // row is written, whether it was changed or not.
        rights.append({m_fg->textMatrix(row, 0), rightsString});
    }
    try {
        operators::saveRights(sql::mainConnection(), m_gridUser, rights);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, this, admin::MessageTitle);
        return false;
    }
    return true;
}

void RightsWindow::saveAndConfirm()
{
    if (saveGrid()) {
        msg::warn(QStringLiteral("提示：权限修改成功!"), admin::MessageTitle, this);
    }
}

void RightsWindow::emptyGrid()
{
    // The rows and their owner are cleared together: an owner left behind would be credited with
    // the next rows if reading them failed midway.
    m_fg->setRows(1);
    m_gridUser = 0;
}

void RightsWindow::showAccountMenu(const QPoint &pos)
{
    // The current node decides, not the clicked point. On the root only the entry for adding an
    // operator remains, as the others need someone to act on.
    const bool onOperator = selectedOperatorNode() != nullptr;
    m_changePW->setVisible(onOperator);
    m_line->setVisible(onOperator);
    m_del->setVisible(onOperator);
    m_attr->setVisible(onOperator);
    if (m_utv->currentItem()) {
        m_accnum->popup(m_utv->viewport()->mapToGlobal(pos));
    }
}

void RightsWindow::changePassword()
{
    if (const int id = selectedOperator()) {
        SetOperatorPasswordDialog dialog(id, this);
        msg::exec(&dialog);
    }
}

void RightsWindow::showProperties()
{
    if (const int id = selectedOperator()) {
        OperatorPropertiesDialog dialog(id, this);
        msg::exec(&dialog);
    }
}

void RightsWindow::addOperator()
{
    // The dialog gets listOperators() as a callback, so the tree can be rebuilt while the dialog
    // is still open.
    AddOperatorDialog dialog([this] { listOperators(); }, this);
    msg::exec(&dialog);
}

void RightsWindow::deleteOperator()
{
    QTreeWidgetItem *node = selectedOperatorNode();
    if (!node) {
        return;
    }
    // Read now because listOperators() below deletes the node.
    const int id = keyOf(node).mid(1).toInt();
    // The operator who is signed in is refused before the question is asked, so the running
    // session keeps its own row.
    if (id == session().currentUserId) {
        msg::error(QStringLiteral("提示:不能删除当前登录的操作员!"), admin::MessageTitle, this);
        return;
    }
    if (!msg::ask(QStringLiteral("提示:确认要删除操作员") + node->text(0) + QStringLiteral("吗?"),
                  admin::MessageTitle, msg::Icon::Question, this, msg::No)) {
        return;
    }
    try {
        operators::remove(sql::mainConnection(), id);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Deleting, this, admin::MessageTitle);
    }
    // Runs after a failed delete too, so the tree shows what the database holds. From here on node
    // points to a deleted item and must not be used.
    listOperators();
    // The groups and the grid may still show the deleted operator. Clearing them also sets
    // m_gridUser to 0, so a later save does not go to its id.
    m_mtv->clear();
    emptyGrid();
}

bool RightsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        placeColumnBoxes();
    }
    // The filter only watches: passing the event on lets the header and the box row handle it as
    // usual.
    return QDialog::eventFilter(watched, event);
}

void RightsWindow::placeColumnBoxes()
{
    // The header and the box row share the grid's left edge.
    const int left = m_fg->mapTo(this, QPoint(0, 0)).x() - m_boxRow->mapTo(this, QPoint(0, 0)).x() +
                     m_fg->frameWidth() +
                     (m_fg->verticalHeader()->isVisible() ? m_fg->verticalHeader()->width() : 0);
    for (int i = 0; i < RightsCount; ++i) {
        const int col = FirstTickCol + i;
        QCheckBox *box = m_ckCol[i];
        // Centres the box over its column. With left at 1, a column at 80 that is 40 wide and a
        // box 16 wide, x is 1 + 80 + 12 = 93.
        const int x = left + m_fg->columnViewportPosition(col) +
                      (m_fg->columnWidth(col) - box->sizeHint().width()) / 2;
        box->move(x, 0);
        box->resize(box->sizeHint());
    }
}
