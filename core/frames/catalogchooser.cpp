/*
 * Keeps a text box, a drop-down grid of catalog rows and a picked id in step. A listing reads the
 * table into m_rows and the grid in the same order, so grid row r is m_rows[r - 1]; a pick turns
 * that row into m_id, m_pickedText and m_record, hides the panel and emits picked. The event
 * filter on the box decides what keys do: filterWhileTyping is tested first, then typeAhead, then
 * the plain way that opens the whole list. Text typed by hand changes no id; storedId settles at
 * save time which row the box names.
 */
#include "core/frames/catalogchooser.h"

#include "core/displaytext.h"
#include "core/rights.h"
#include "core/shell/quickadd.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/keyrouting.h"
#include "platform/sql/sql.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace frames {
namespace {

// The width in twips of a visible column for which the layout gives none, and of hidden columns.
// RowTwips likewise serves when no layout is set.
constexpr int TextColumnTwips = 2350;
constexpr int RowTwips = 300;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that move between or inside the boxes, or only modify others: they open nothing.
bool opensNothing(int key)
{
    // Up and Down are left out on purpose: they open the list or lead into it. Enter falls to the
    // default branch and opens nothing either, so releasing an Enter that was pressed in another
    // box does not drop this list down.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return isEnter(key);
    }
}

QPushButton *panelButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // In a dialog an auto-default button would be pressed by Enter, which here belongs to the box
    // and the grid.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The window given should be the top-level window the chooser sits in: the panel becomes its
// child, while placePanel works out the position in coordinates of window(), and the two agree
// only when they are the same widget.
CatalogChooser::CatalogChooser(ChooserConfig config, QWidget *window)
    : QWidget(window), m_config(std::move(config))
{
    setObjectName(m_config.name + QStringLiteral("Chooser"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_box = new QLineEdit(this);
    m_box->setObjectName(m_config.box);
    m_button = new QToolButton(this);
    m_button->setObjectName(m_config.button.isEmpty() ? QStringLiteral("CMD_") + m_config.name
                                                      : m_config.button);
    m_button->setText(QStringLiteral("…"));
    // Tab passes over the button to the next box, and a click on it leaves the focus where it was.
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_box, 1);
    row->addWidget(m_button);
    setFocusProxy(m_box);
    m_box->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_panel->isVisible()) {
            hidePanel();
        } else {
            showPanel();
        }
    });

    // The panel drops down over the boxes below, so it belongs to the window, not the row.
    const DropDownLayout &sized = m_config.layout;
    auto *frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("P_") + m_config.name);
    // A panel of a given size holds its list and buttons edge to edge, as they were measured.
    frame->setFrameShape(sized.isSet() ? QFrame::NoFrame : QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    // Without this the panel, being a child of the window, would appear together with it.
    frame->hide();
    m_panel = frame;
    auto *panelLayout = new QVBoxLayout(frame);
    if (sized.isSet()) {
        panelLayout->setContentsMargins(0, 0, 0, 0);
        panelLayout->setSpacing(0);
    } else {
        panelLayout->setContentsMargins(2, 2, 2, 2);
    }
    m_grid = new Grid(frame);
    m_grid->setObjectName(QStringLiteral("FG_") + m_config.name);
    m_grid->setEditable(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The default column is written back into m_config because fill walks the same list; the cells
    // of a row and the columns of the grid must stay equal in number.
    if (m_config.columns.isEmpty()) {
        m_config.columns.append({m_config.textColumn, m_config.caption});
    }
    // Grid column 0 is the hidden id, so configured column i stands at grid column i + 1.
    m_grid->setCols(int(m_config.columns.size()) + 1);
    m_grid->setColHidden(0, true);
    // Counts visible columns only, as the layout's widths leave the hidden ones out. With columns
    // visible, hidden, visible and widths 1000 and 1500, grid column 1 gets 1000, column 2 the
    // default 2350 and column 3 gets 1500; a width missing from the list becomes 2350.
    int shown = 0;
    for (int c = 1; c < m_grid->cols(); ++c) {
        const ChooserColumn &column = m_config.columns.at(c - 1);
        m_grid->setColHidden(c, column.hidden);
        m_grid->setColWidthTwips(c, column.hidden
                                        ? TextColumnTwips
                                        : sized.columnWidths.value(shown++, TextColumnTwips));
        m_grid->setColAlignment(c, Qt::AlignCenter);
        m_grid->setTextMatrix(0, c, column.caption);
    }
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setStretchLastSection(!sized.isSet());
    m_grid->setDefaultRowHeightTwips(rowTwips());
    m_grid->setRowHeightTwips(0, rowTwips());
    if (sized.isSet()) {
        m_grid->setFixedHeight(twipsToPixels(sized.listHeight));
        panelLayout->addWidget(m_grid);
    } else {
        panelLayout->addWidget(m_grid, 1);
    }
    auto *buttons = new QHBoxLayout;
    QPushButton *add = panelButton(
        m_config.addButton.isEmpty()
            ? QStringLiteral("CMD_") + m_config.name + QStringLiteral("_ADD")
            : m_config.addButton,
        m_config.addCaption.isEmpty() ? QStringLiteral("新  增") : m_config.addCaption, frame);
    m_add = add;
    QPushButton *clear =
        panelButton(m_config.clearButton.isEmpty()
                        ? QStringLiteral("CMD_") + m_config.name + QStringLiteral("_Clear")
                        : m_config.clearButton,
                    QStringLiteral("置  空"), frame);
    if (sized.isSet()) {
        // One row under the list: the add button its left half, the clear button its right.
        buttons->setSpacing(0);
        for (QPushButton *button : {add, clear}) {
            button->setFixedHeight(twipsToPixels(sized.buttonRowHeight));
            // The Ignored policy keeps the captions from influencing the widths, so the equal
            // stretch factors below give exact halves.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        }
    }
    buttons->addWidget(add, 1);
    buttons->addWidget(clear, 1);
    panelLayout->addLayout(buttons);
    if (sized.isSet()) {
        panelLayout->addStretch();
    }
    if (m_config.addAction) {
        connect(add, &QPushButton::clicked, this, [this] {
            // The action may be set and yet empty; calling an empty std::function throws
            // std::bad_function_call.
            if (*m_config.addAction) {
                (*m_config.addAction)();
            }
        });
    } else {
        connect(add, &QPushButton::clicked, this, &CatalogChooser::quickAdd);
    }
    // Inert leaves the button visible but unconnected. With Absent it is hidden, and as the layout
    // gives hidden widgets no place, the add button takes the whole row.
    switch (m_config.clear) {
    case ChooserConfig::Clear::DropsPick:
        connect(clear, &QPushButton::clicked, this, &CatalogChooser::clearPick);
        break;
    case ChooserConfig::Clear::ClosesPanel:
        connect(clear, &QPushButton::clicked, this, [this] {
            hidePanel();
            // Hiding a panel that holds the focus lets Qt pass it to some next widget, so it is
            // put back into the box explicitly.
            m_box->setFocus();
        });
        break;
    case ChooserConfig::Clear::Inert:
        break;
    case ChooserConfig::Clear::Absent:
        clear->hide();
        break;
    }
    connect(m_grid, &Grid::cellDoubleClicked, this,
            [this](int row, int) { pickRow(row, PickRoute::GridDoubleClick); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &CatalogChooser::hidePanel);
    connect(m_grid, &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (isEnter(key)) {
            m_box->setFocus(); // before the pick, so that a window may move the focus on
            pickRow(m_grid->row(), PickRoute::GridEnter);
        } else if (key == Qt::Key_Escape) {
            hidePanel();
            m_box->setFocus();
        }
    });
    // A panel left open while the operator works elsewhere in the window closes, unless the
    // chooser keeps it open until it is answered.
    if (m_config.closesOnFocusLoss) {
        // now is null when the whole application loses the focus, and the panel then stays open.
        // The box and its button count as inside through isAncestorOf, so typing in the box while
        // the list is open does not close it.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (m_panel->isVisible() && now && !m_panel->isAncestorOf(now) && now != m_panel &&
                !isAncestorOf(now)) {
                hidePanel();
            }
        });
    }
}

QString CatalogChooser::text() const
{
    return m_box->text();
}

void CatalogChooser::setText(const QString &text)
{
    // m_id and m_pickedText stay as they are. storedId passes over the earlier pick while the
    // texts differ and honours it again if the same text returns.
    m_box->setText(text);
}

// Emits nothing and leaves m_route alone, so a window can load a stored record without setting off
// its picked handler. m_record is emptied because the id did not come from a listed row; pickRow
// fills it afterwards.
void CatalogChooser::setPicked(qint64 id, const QString &text)
{
    m_id = id;
    m_pickedText = text;
    m_record = QSqlRecord();
    m_box->setText(text);
}

std::optional<qint64> CatalogChooser::storedId(const QSqlDatabase &db) const
{
    const QString typed = m_box->text().trimmed();
    const QString table = sql::quoteName(m_config.table);
    const QString id = sql::quoteName(m_config.idColumn);
    // The pick goes first because texts may repeat. With two rows "Gold" under ids 3 and 7, a
    // picked 7 is returned as 7, while "Gold" typed by hand gives 3, the lowest id. The query
    // makes sure that the picked row has not been deleted since; if it has, the text decides.
    if (m_id != 0 && typed == m_pickedText.trimmed() &&
        !sql::scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, id), {m_id})
             .isNull()) {
        return m_id;
    }
    const QVariant found =
        sql::scalar(db,
                    QStringLiteral("SELECT %2 FROM %1 WHERE TRIM(%3) = ? ORDER BY %2")
                        .arg(table, id, sql::quoteName(m_config.textColumn)),
                    {typed});
    if (found.isNull()) {
        return std::nullopt;
    }
    return found.toLongLong();
}

// Reads the whole table and filters here, without case, on the text column alone. An empty holding
// lets every row through.
void CatalogChooser::fill(const QString &holding)
{
    m_rows.clear();
    QList<QStringList> cells;
    try {
        // orderBy goes in unquoted since it may name several columns, so a name that needs quotes
        // must bring them along.
        QSqlQuery rows =
            sql::exec(sql::mainConnection(),
                      QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                          .arg(sql::quoteName(m_config.table),
                               m_config.orderBy.isEmpty() ? sql::quoteName(m_config.idColumn)
                                                          : m_config.orderBy));
        while (rows.next()) {
            const QSqlRecord record = rows.record();
            if (!holding.isEmpty() && !nullToText(record.value(m_config.textColumn), QString())
                                           .contains(holding, Qt::CaseInsensitive)) {
                continue;
            }
            // m_rows and cells grow together; a row added to one alone would make pickRow return
            // the wrong record.
            m_rows.append(record);
            QStringList row{record.value(m_config.idColumn).toString()};
            for (const ChooserColumn &column : std::as_const(m_config.columns)) {
                row.append(nullToText(record.value(column.column), QString()));
            }
            cells.append(row);
        }
    } catch (const sql::Error &e) {
        // The code goes on after the message, so the grid is rebuilt to match m_rows and shows no
        // rows of an earlier listing.
        msg::showDatabaseFailure(e, msg::Doing::Reading, window());
    }
    // One row remains, the heading. Clearing the backgrounds removes the mark that listAsTyped put
    // on the first row.
    m_grid->setRows(1);
    m_grid->clearBackgrounds();
    m_grid->setData(cells);
    m_grid->setDefaultRowHeightTwips(rowTwips());
    m_grid->setRowHeightTwips(0, rowTwips());
    if (!cells.isEmpty()) {
        // Makes the first data row current, so Enter in the grid picks it without any movement
        // first.
        m_grid->setCurrentCell(1, 1);
    }
}

int CatalogChooser::rowTwips() const
{
    return m_config.layout.isSet() ? m_config.layout.rowHeight : RowTwips;
}

void CatalogChooser::placePanel()
{
    QWidget *window = this->window();
    const DropDownLayout &sized = m_config.layout;
    // Without a layout the panel is at least as wide as the chooser, and wider where the first
    // column plus 40 pixels asks for it.
    const int width = sized.isSet() ? twipsToPixels(sized.width)
                                    : qMax(this->width(), m_grid->columnWidth(1) + 40);
    const int height = sized.isSet() ? twipsToPixels(sized.height) : qMin(220, window->height());
    const int above = m_box->mapTo(window, QPoint(0, 0)).y() - height;
    QPoint at = m_box->mapTo(window, QPoint(0, m_box->height() + twipsToPixels(sized.gapBelowBox)));
    // In a window 600 high, a box at y 450 with height 25 and no gap puts a 220 high panel at 475;
    // it would end at 695, so it goes up to 450 - 220 = 230. The lower bound 0 keeps its top edge
    // inside the window.
    if (sized.opensUpward || at.y() + height > window->height()) {
        at.setY(qMax(0, above)); // upward, or no room below
    }
    // Shifts the panel left when it would pass the right edge: 300 wide in a window of 800, it
    // starts at 500 at the furthest.
    at.setX(qMin(at.x(), qMax(0, window->width() - width)));
    m_panel->setGeometry(QRect(at, QSize(width, height)));
}

void CatalogChooser::showPanel()
{
    // Lists every row, whatever the box holds.
    fill();
    if (!m_config.addRightKey.isEmpty()) {
        // Starts as refused, so a failed rights query leaves the add button disabled.
        bool allowed = false;
        try {
            allowed = hasRight(QStringLiteral("F_ADD"), m_config.addRightKey);
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, window());
        }
        m_add->setEnabled(allowed);
    }
    placePanel();
    m_panel->show();
    // The panel is a sibling of the window's other widgets and must be stacked above those created
    // after it.
    m_panel->raise();
    m_grid->setFocus();
}

void CatalogChooser::hidePanel()
{
    m_panel->hide();
}

void CatalogChooser::pickRow(int row, PickRoute route)
{
    // Row 0 is the heading. With three rows listed, 1 to 3 are valid and row 3 is m_rows[2].
    if (row < 1 || row > m_rows.size()) {
        return;
    }
    m_route = route;
    const QSqlRecord record = m_rows.at(row - 1);
    setPicked(record.value(m_config.idColumn).toLongLong(),
              nullToText(record.value(m_config.textColumn), QString()));
    // Must follow setPicked, which empties m_record. The panel is hidden and the route stored
    // before the signal, so a handler finds the final state and may move the focus on.
    m_record = record;
    hidePanel();
    emit picked();
}

// Clearing emits picked as well; a handler tells it by pickedId() being 0 or by the route Cleared.
// The focus is set before the signal, so the handler may still move it.
void CatalogChooser::clearPick()
{
    m_route = PickRoute::Cleared;
    setPicked(0, QString());
    hidePanel();
    m_box->setFocus();
    emit picked();
}

void CatalogChooser::quickAdd()
{
    hidePanel();
    const windows::QuickAddResult added =
        windows::quickAdd(m_config.editWindow, m_config.quickAddRefresh, window());
    // When nothing was added, or pickAdded is off, the earlier pick and the box text stay as they
    // were.
    if (added.added() && m_config.pickAdded) {
        // The row just added is what the operator meant to choose.
        m_route = PickRoute::QuickAdd;
        setPicked(added.id.toLongLong(), added.text);
        emit picked();
    }
    // Comes after the signal, unlike in clearPick: the box takes the focus even if a handler of
    // picked has just moved it.
    m_box->setFocus();
}

bool CatalogChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::Hide) {
        // The panel belongs to the window, not to the page: it goes with the box it serves.
        hidePanel();
    }
    // This block returns on every path, so with filterWhileTyping set neither typeAhead nor
    // listsOnTabIn has any effect.
    if (watched == m_box && m_config.filterWhileTyping) {
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event)->key())) {
            // The window leaves Enter in this box to it: the first row listed is picked; an
            // open list with no row keeps the focus and the text, so the clerk sees that
            // nothing matched; with no list open the focus moves on as Tab moves it.
            if (m_panel->isVisible() && !m_rows.isEmpty()) {
                pickRow(1, PickRoute::BoxEnter);
            } else if (!m_panel->isVisible()) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(window(), &tab);
            }
            return true;
        }
        // Handled on release because the box then already holds the typed character. Auto-repeat
        // is skipped, so a key held down lists once, when it is let go.
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->isAutoRepeat() || isEnter(key->key())) {
                return QWidget::eventFilter(watched, event);
            }
            if (key->key() == Qt::Key_Escape) {
                hidePanel();
            } else if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                // The first row is already marked as Enter's choice, so either arrow moves past it
                // to row 2, or stays on row 1 when it is the only one. The mark is removed as the
                // grid's own current row takes over. With the panel closed the arrows do nothing
                // in this mode.
                if (m_panel->isVisible() && !m_rows.isEmpty()) {
                    m_grid->setCellBackground(1, 1, QColor());
                    m_grid->setCurrentCell(m_rows.size() >= 2 ? 2 : 1, 1);
                    m_grid->setFocus();
                }
            } else if (!opensNothing(key->key())) {
                listAsTyped();
            }
        }
        if (event->type() == QEvent::FocusIn && tabbedIn(static_cast<QFocusEvent *>(event))) {
            listAsTyped(); // as if the Tab that brought the focus had been typed here
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_box && event->type() == QEvent::KeyRelease && m_config.typeAhead) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat()) {
            typedAhead(key->key());
        }
    } else if (watched == m_box && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat() && !opensNothing(key->key())) {
            // showPanel hands the focus to the grid, so an open panel with the focus in the box
            // means the operator came back to it; then only Up and Down lead into the list again.
            if (!m_panel->isVisible()) {
                showPanel();
            } else if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                m_grid->setFocus();
            }
        }
    } else if (watched == m_box && event->type() == QEvent::FocusIn && m_config.listsOnTabIn &&
               !m_panel->isVisible() && tabbedIn(static_cast<QFocusEvent *>(event))) {
        // The Tab that brought the focus counts as a key typed here; handed over once the
        // focus has settled in the box.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because the call is queued: by now the focus may have left the box
                // or the panel may be open.
                if (m_box->hasFocus() && !m_panel->isVisible()) {
                    showPanel();
                }
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

bool CatalogChooser::tabbedIn(const QFocusEvent *focus)
{
    // Tab itself, not Enter moving on as Tab does: that Enter picks nothing where it arrives.
    const Qt::FocusReason reason = focus->reason();
    const int key = keys::lastPressed();
    return (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
           (key == Qt::Key_Tab || key == Qt::Key_Backtab);
}

void CatalogChooser::listAsTyped()
{
    fill(m_box->text().trimmed());
    if (!m_rows.isEmpty()) {
        // The focus stays in the box, so a background colour shows which row Enter will take.
        m_grid->setCellBackground(1, 1, palette().color(QPalette::Highlight));
    }
    placePanel();
    m_panel->show();
    m_panel->raise();
}

void CatalogChooser::typedAhead(int key)
{
    if (key == Qt::Key_Escape) {
        hidePanel();
        return;
    }
    // opensNothing also counts Enter, which here has to pass on to the pick below.
    if (!isEnter(key) && opensNothing(key)) {
        return;
    }
    // Lists afresh before acting, so Enter and the arrows work on the text as it now stands, even
    // with the panel closed. For "go" the rows Gold and Mango remain of Gold, Silver and Mango:
    // Enter picks Gold, Down goes to Mango.
    fill(m_box->text().trimmed());
    placePanel();
    m_panel->show();
    m_panel->raise();
    // With no match the empty panel stays open, and the text and the focus stay in the box.
    if (m_rows.isEmpty()) {
        return;
    }
    if (isEnter(key)) {
        pickRow(1, PickRoute::BoxEnter);
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        m_grid->setCurrentCell(m_rows.size() >= 2 ? 2 : 1, 1);
        m_grid->setFocus();
    }
}

} // namespace frames
