/*
 * Fills a read-only box from a catalog table whose rows drop down in a pop-up beneath it. The
 * arrow button, or a key released in the box, reads the rows afresh and opens the list. Picking a
 * row or clearing sets the kept id and the box's text together, so the two stay in step, and hides
 * the panel. One event filter serves both the grid and the box and tells them apart by the watched
 * object.
 */
#include "goods/dropdownpanel.h"

#include "core/frames/recordstore.h"
#include "core/shell/quickadd.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/sql/sql.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

DropDownPanel::DropDownPanel(Catalog catalog, QLineEdit *box, QWidget *window)
    : QFrame(window), m_catalog(std::move(catalog)), m_box(box)
{
    // Read from the member, because the `catalog` parameter has already been moved from.
    const QString noun = m_catalog.noun;
    setObjectName(QStringLiteral("P_") + noun);
    // A pop-up over the window, so that the rows are not cut off by its edge; a click beside
    // it closes it.
    setWindowFlags(Qt::Popup);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    hide();

    // A child of the window and not of the panel, so it stays on view while the panel is hidden.
    m_button = new QToolButton(window);
    m_button->setObjectName(QStringLiteral("CMD_") + noun);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, &DropDownPanel::toggle);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("FG_") + noun);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setCols(2);
    m_grid->setTextMatrix(0, 1, m_catalog.caption);
    // Column 0 carries the id that pick() reads back; only the name is shown.
    m_grid->setColHidden(0, true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setRowHeightTwips(0, 300);
    m_grid->setDefaultRowHeightTwips(300);
    m_grid->installEventFilter(this);
    connect(m_grid, &Grid::cellDoubleClicked, this, [this](int row) {
        // Row 0 is the caption, so a double click there picks nothing.
        if (row > 0) {
            pick(row, false);
        }
    });
    layout->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    auto *clear = new QPushButton(QStringLiteral("置  空"), this);
    clear->setObjectName(QStringLiteral("CMD_") + noun + QStringLiteral("_Clear"));
    auto *add = new QPushButton(QStringLiteral("新  增"), this);
    add->setObjectName(QStringLiteral("CMD_") + noun + QStringLiteral("_ADD"));
    for (QPushButton *b : {clear, add}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(clear, &QPushButton::clicked, this, &DropDownPanel::clearChoice);
    connect(add, &QPushButton::clicked, this, &DropDownPanel::quickAdd);

    // A name is picked, never typed; a key typed in the box opens the list.
    m_box->setReadOnly(true);
    m_box->setFocusPolicy(Qt::StrongFocus);
    m_box->installEventFilter(this);
}

void DropDownPanel::toggle()
{
    if (isVisible()) {
        hide();
        return;
    }
    showRows();
}

void DropDownPanel::showRows()
{
    // The rows are gathered before the grid is touched: when the read fails, the grid keeps what
    // it had and the panel does not open.
    QList<QStringList> rows;
    try {
        const QString id = m_catalog.noun + QStringLiteral("_ID");
        // Table and column names cannot be bound as parameters, so they are quoted into the text.
        // The columns follow from the noun: a noun X reads X_ID and X_Name, in the order of X_ID.
        QSqlQuery read = sql::exec(
            sql::mainConnection(),
            QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                .arg(sql::quoteName(id), sql::quoteName(m_catalog.noun + QStringLiteral("_Name")),
                     sql::quoteName(m_catalog.table)));
        while (read.next()) {
            rows.append({read.value(0).toString(), read.value(1).toString()});
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, window());
        return;
    }
    // Cuts the grid back to its caption row, or the rows of the last opening would stay above the
    // new ones.
    m_grid->setRows(1);
    m_grid->appendRows(rows);
    placeUnderBox();
    show();
    raise();
    // An empty table leaves only the caption row and nothing to select. The current cell goes in
    // column 1 because column 0 is hidden.
    if (m_grid->rows() > 1) {
        m_grid->setCurrentCell(1, 1);
    }
    m_grid->setFocus();
}

void DropDownPanel::placeUnderBox()
{
    // A pop-up is a top-level window, so its place is given in screen coordinates.
    const QPoint at = m_box->mapToGlobal(QPoint(0, m_box->height()));
    // As wide as the box and its button together, but at least 220: 150 + 20 gives 220, 300 + 20
    // gives 320.
    setGeometry(at.x(), at.y(), std::max(m_box->width() + m_button->width(), 220), 240);
}

// Callers pass a row above 0. An id that does not read as a number becomes 0, the same value
// clearChoice() leaves.
void DropDownPanel::pick(int row, bool byEnter)
{
    m_id = m_grid->textMatrix(row, 0).trimmed().toInt();
    m_box->setText(m_grid->textMatrix(row, 1));
    hide();
    // Enter returns the focus to the box; a double click leaves the next move to whoever listens
    // to the signal.
    if (byEnter) {
        m_box->setFocus();
    } else {
        emit pickedByDoubleClick();
    }
}

void DropDownPanel::clearChoice()
{
    m_id = 0;
    m_box->clear();
    hide();
    m_box->setFocus();
}

void DropDownPanel::quickAdd()
{
    // The pop-up goes first, so that it does not hold the input over the edit window. The list is
    // not reloaded here, as showRows() reads the table at each opening.
    hide();
    windows::quickAdd(m_catalog.editWindow, windows::ListRefresh::Suppressed, window());
}

bool DropDownPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With no data row current, Enter falls through to the ordinary handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_grid->row() > 0) {
            pick(m_grid->row(), true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            hide();
            m_box->setFocus();
            return true;
        }
    }
    // Enter and Esc in the grid act on the press and hand the focus to the box, which then gets
    // the release. If those keys were not passed over here, the list would open again at once.
    if (watched == m_box && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter and Tab move on (their release reaches the box they moved to), Esc hides the
        // panels, and a modifier alone types nothing.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
            key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Shift ||
            key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) {
            return false;
        }
        if (isVisible()) {
            // With the list already open, Up and Down move the focus into it, and other keys leave
            // it as it is.
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                m_grid->setFocus();
            }
        } else {
            showRows();
        }
    }
    return QFrame::eventFilter(watched, event);
}
