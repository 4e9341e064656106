/*
 * Shows a table whose rows are counted from 1, with row 0 standing for the column captions, while
 * the model below counts data rows from 0; the methods here translate between the two. An edit
 * passes through edit, which lets beforeEdit refuse it, editorOpened, which records the editor and
 * its cell, commitData, which marks it as written, and closeEditor, which then emits afterEdit.
 * Enter is handled in two halves, the press being kept from the window and the release moving on
 * to the next cell to edit.
 */
#include "platform/grid/grid.h"

#include "platform/grid/griddelegate.h"
#include "platform/grid/gridmodel.h"
#include "platform/numbers.h"
#include "platform/twips.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The rows of a row source that autoSizeCols measures: the first screen and some more.
constexpr int SourceRowsSized = 500;

bool isEnter(int key)
{
    // Qt names the main Enter key Key_Return and the one on the keypad Key_Enter.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

QString Grid::cellText(const QVariant &value)
{
    if (value.isNull()) {
        return {};
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 gives "0.3", not
        // 0.30000000000000004. Numbers from 1e15 up come out in exponent form.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

namespace {
// Widths of cell texts as the sum of their characters' advances, each character measured once:
// measuring every text whole costs microseconds a text, far too slow for lists of thousands.
class TextWidths
{
public:
    explicit TextWidths(const QFont &font) : m_metrics(font) {}

    int width(const QString &text)
    {
        qreal sum = 0;
        for (QChar c : text) {
            // Half of a surrogate pair has no width of its own, so a text with such a character is
            // measured whole and the sum so far is dropped.
            if (c.isSurrogate()) {
                return qCeil(m_metrics.horizontalAdvance(text));
            }
            auto it = m_advances.constFind(c.unicode());
            if (it == m_advances.cend()) {
                it = m_advances.insert(c.unicode(), m_metrics.horizontalAdvance(c));
            }
            sum += *it;
        }
        // Rounded up once at the end; rounding each character would add up to a pixel for every
        // one of them.
        return qCeil(sum);
    }

private:
    QFontMetricsF m_metrics;
    QHash<char16_t, qreal> m_advances;
};
} // namespace

Grid::Grid(QWidget *parent)
    : QTableView(parent), m_model(new GridModel(this)), m_delegate(new GridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->hide();
    // Qt raises a section set smaller than the minimum up to it, so the style's own minimum would
    // overrule small heights and widths set by the caller.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &at) { emit cellClicked(at.row() + 1, at.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &at) { emit cellDoubleClicked(at.row() + 1, at.column()); });
}

Grid::~Grid() = default;

int Grid::rows() const
{
    // The caption row counts too, so a grid without data has 1 row and the last data row is rows()
    // - 1.
    return m_model->rowCount() + 1;
}

void Grid::setRows(int rows)
{
    // Asking for 11 rows keeps 10 data rows; 0 or a negative number counts as 1, which leaves the
    // captions alone.
    m_model->resize(qMax(rows, 1) - 1, m_model->columnCount());
}

int Grid::cols() const
{
    return m_model->columnCount();
}

void Grid::setCols(int cols)
{
    m_model->resize(m_model->rowCount(), cols);
}

bool Grid::isDataCell(int row, int col) const
{
    return row >= 1 && row < rows() && col >= 0 && col < cols();
}

// Gives the stored text, not the one a column format displays; a cell outside the grid gives an
// empty text.
QString Grid::textMatrix(int row, int col) const
{
    if (row == 0 && col >= 0 && col < cols()) {
        return m_model->column(col).caption;
    }
    return isDataCell(row, col) ? m_model->text(row - 1, col) : QString();
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    if (row == 0 && col >= 0 && col < cols()) {
        m_model->changeColumn(col, [&text](GridModel::Column &c) { c.caption = text; });
    } else if (isDataCell(row, col)) {
        m_model->setText(row - 1, col, text);
    }
}

double Grid::valueMatrix(int row, int col) const
{
    return numericValue(textMatrix(row, col));
}

void Grid::setData(const QList<QStringList> &rows)
{
    m_model->setRowTexts(rows, false);
}

void Grid::appendRows(const QList<QStringList> &rows)
{
    m_model->setRowTexts(rows, true);
}

int Grid::addRow(const QStringList &cells)
{
    appendRows({cells});
    // With 3 data rows before the call, rows() is now 5 and the new row is number 4.
    return rows() - 1;
}

void Grid::removeRow(int row)
{
    if (row >= 1 && row < rows()) {
        m_model->removeRows(row - 1, 1);
    }
}

void Grid::clear()
{
    m_model->clearTexts();
}

void Grid::setRowSource(GridRowSource *source)
{
    m_model->setSource(source);
}

GridRowSource *Grid::rowSource() const
{
    return m_model->source();
}

void Grid::rowSourceAboutToReset()
{
    m_model->sourceAboutToReset();
}

void Grid::rowSourceReset()
{
    m_model->sourceReset();
}

void Grid::rowSourceGrew()
{
    m_model->sourceGrew();
}

// The query must have been executed already; it is read from its current position to the end, and
// all its rows are held in memory before the grid changes.
void Grid::loadFromQuery(QSqlQuery &query, const QStringList &captions)
{
    const QSqlRecord record = query.record();
    const int count = record.count();
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        row.reserve(count);
        for (int c = 0; c < count; ++c) {
            row.append(cellText(query.value(c)));
        }
        rows.append(std::move(row));
    }
    // The columns must exist before their captions are set, since setTextMatrix ignores a column
    // outside the grid.
    setCols(count);
    for (int c = 0; c < count; ++c) {
        // A column beyond the given captions is headed by its field name.
        setTextMatrix(0, c, c < captions.size() ? captions.at(c) : record.fieldName(c));
    }
    setData(rows);
}

int Grid::row() const
{
    const QModelIndex at = currentIndex();
    // 0, the caption row, also stands for having no current cell.
    return at.isValid() ? at.row() + 1 : 0;
}

int Grid::col() const
{
    const QModelIndex at = currentIndex();
    return at.isValid() ? at.column() : m_headerCol;
}

void Grid::setCurrentCell(int row, int col)
{
    if (col < 0 || col >= cols() || row < 0 || row >= rows()) {
        return;
    }
    if (row == 0) {
        // Stored before the current cell is given up: that call runs currentChanged, which reports
        // the column through col(), and col() reads m_headerCol once no cell is current.
        m_headerCol = col;
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::Clear);
        return;
    }
    // Making a cell current does not scroll; opening its editor does.
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    setCurrentIndex(m_model->index(row - 1, col));
    setAutoScroll(scroll);
}

QModelIndex Grid::cellIndex(int row, int col) const
{
    return isDataCell(row, col) ? m_model->index(row - 1, col) : QModelIndex();
}

void Grid::setCellBackground(int row, int col, const QColor &color)
{
    if (isDataCell(row, col)) {
        m_model->setCellColor(Qt::BackgroundRole, row - 1, col, color);
    }
}

void Grid::setRowBackground(int row, const QColor &color)
{
    if (row >= 1 && row < rows()) {
        m_model->setRowBackground(row - 1, color);
    }
}

void Grid::setCellForeground(int row, int col, const QColor &color)
{
    if (isDataCell(row, col)) {
        m_model->setCellColor(Qt::ForegroundRole, row - 1, col, color);
    }
}

void Grid::setColForeground(int col, const QColor &color)
{
    if (col >= 0 && col < cols()) {
        m_model->changeColumn(col, [&color](GridModel::Column &c) { c.foreground = color; });
    }
}

void Grid::clearBackgrounds()
{
    m_model->clearBackgrounds();
}

void Grid::setStriped(bool striped)
{
    m_model->setStriped(striped);
}

void Grid::setRowHeightTwips(int row, int twips)
{
    if (row == 0) {
        // The captions are drawn by the horizontal header, which is no row of the view, so its
        // height is fixed as a widget's.
        horizontalHeader()->setFixedHeight(twipsToPixels(twips));
    } else if (row >= 1 && row < rows()) {
        setRowHeight(row - 1, twipsToPixels(twips));
    }
}

int Grid::rowHeightTwips(int row) const
{
    if (row == 0) {
        const QHeaderView *header = horizontalHeader();
        // setFixedHeight also sets the minimum height, so a positive one is the height given by
        // setRowHeightTwips; until then the header's own hint counts.
        const int fixed = header->minimumHeight();
        return pixelsToTwips(fixed > 0 ? fixed : header->sizeHint().height());
    }
    return row < rows() ? pixelsToTwips(rowHeight(row - 1)) : 0;
}

void Grid::setDefaultRowHeightTwips(int twips)
{
    // One relayout instead of a signal per row: instant on 100,000 rows.
    {
        const QSignalBlocker quiet(verticalHeader());
        verticalHeader()->setDefaultSectionSize(twipsToPixels(twips));
    }
    // With the header's signals blocked the view has not heard of the new height, so its scroll
    // ranges and its picture are renewed by hand.
    updateGeometries();
    viewport()->update();
}

void Grid::setColWidthTwips(int col, int twips)
{
    setColumnWidth(col, twipsToPixels(twips));
}

int Grid::colWidthTwips(int col) const
{
    return pixelsToTwips(columnWidth(col));
}

void Grid::setColHidden(int col, bool hidden)
{
    setColumnHidden(col, hidden);
}

bool Grid::isColHidden(int col) const
{
    return isColumnHidden(col);
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col >= 0 && col < cols()) {
        m_model->changeColumn(col, [alignment](GridModel::Column &c) { c.alignment = alignment; });
    }
}

void Grid::setColFormat(int col, const QString &pattern)
{
    if (col >= 0 && col < cols()) {
        m_model->changeColumn(col, [&pattern](GridModel::Column &c) { c.format = pattern; });
    }
}

void Grid::autoSizeCols(int first, int last)
{
    // A negative or too large last column means up to the end, so (0, -1) covers the whole grid.
    if (last < 0 || last >= cols()) {
        last = cols() - 1;
    }
    TextWidths widths(font());
    // Qt's delegates keep the focus margin plus one pixel free on both sides of a text; 4 more are
    // added here. A focus margin of 3 gives 2 * (3 + 1) + 4 = 12.
    const int margin =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // With a row source, a wider text beyond the first 500 rows does not widen its column.
    const int sized =
        m_model->source() ? qMin(m_model->rowCount(), SourceRowsSized) : m_model->rowCount();
    for (int c = qMax(first, 0); c <= last; ++c) {
        if (isColumnHidden(c)) {
            continue;
        }
        int width = horizontalHeader()->sectionSizeHint(c);
        if (colEditor(c) == Editor::CheckBox) {
            width = qMax(width, m_delegate->sizeHint(option, m_model->index(0, c)).width());
        } else {
            const bool formatted = !m_model->column(c).format.isEmpty();
            for (int r = 0; r < sized; ++r) {
                const QString text = m_model->text(r, c);
                if (text.isEmpty()) {
                    continue;
                }
                // The model is asked for the displayed text only where a format can make it differ
                // from the stored one, which spares that step for plain columns.
                const QString shown =
                    formatted ? m_model->data(m_model->index(r, c), Qt::DisplayRole).toString()
                              : text;
                width = qMax(width, widths.width(shown) + margin);
            }
        }
        // The width is the largest of heading, measured contents and minimum. value gives 0 for a
        // column past the end of the list, so a column without a minimum is not affected.
        setColumnWidth(c, qMax(width, m_minColWidths.value(c)));
    }
}

void Grid::setColMinWidthTwips(int col, int twips)
{
    if (col < 0) {
        return;
    }
    // The list grows only as far as the highest column given; columns skipped on the way hold 0,
    // which is no minimum. The value counts at the next autoSizeCols and does not resize the
    // column now.
    if (m_minColWidths.size() <= col) {
        m_minColWidths.resize(col + 1);
    }
    m_minColWidths[col] = twipsToPixels(twips);
}

void Grid::setEditable(bool editable)
{
    m_model->setAllEditable(editable);
}

void Grid::setColEditable(int col, bool editable)
{
    if (col >= 0 && col < cols()) {
        m_model->changeColumn(col, [editable](GridModel::Column &c) { c.editable = editable; });
    }
}

bool Grid::isColEditable(int col) const
{
    return col >= 0 && col < cols() && m_model->column(col).editable;
}

void Grid::setColEditor(int col, Editor editor, const QStringList &items)
{
    if (col >= 0 && col < cols()) {
        m_model->changeColumn(col, [editor, &items](GridModel::Column &c) {
            c.editor = editor;
            c.items = items;
        });
    }
}

Grid::Editor Grid::colEditor(int col) const
{
    return col >= 0 && col < cols() ? m_model->column(col).editor : Editor::Text;
}

bool Grid::startEditing()
{
    const QModelIndex at = currentIndex();
    if (!at.isValid()) {
        return false;
    }
    if (m_editor) {
        if (m_editIndex == at) {
            return true;
        }
        // An editor open on another cell is written and closed first, so its afterEdit goes out
        // before the new cell's beforeEdit.
        commitEditing();
    }
    scrollTo(at);
    // AllEditTriggers opens the cell whatever edit triggers are set, but a cell that is not
    // editable or a refusal from beforeEdit still gives false.
    return edit(at, AllEditTriggers, nullptr);
}

bool Grid::isEditing() const
{
    return state() == EditingState && m_editor;
}

void Grid::commitEditing()
{
    // The local pointer is needed because closeEditor clears m_editor. Writing comes before
    // closing: closed first, the text would be lost and afterEdit would not be emitted.
    if (QWidget *editor = m_editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Grid::setEnterMovesRight(bool on)
{
    m_enterMovesRight = on;
}

bool Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The view also calls edit for events that open nothing, such as a single click when only a
    // double click is a trigger. These conditions keep beforeEdit to attempts that can open an
    // editor.
    const bool opens = index.isValid() && state() != EditingState &&
                       (index.flags() & Qt::ItemIsEditable) &&
                       (trigger == AllEditTriggers || (trigger & editTriggers()));
    if (opens) {
        bool cancel = false;
        emit beforeEdit(index.row() + 1, index.column(), &cancel);
        if (cancel) {
            return false;
        }
    }
    return QTableView::edit(index, trigger, event);
}

void Grid::commitData(QWidget *editor)
{
    QTableView::commitData(editor);
    if (editor == m_editor) {
        // Tells closeEditor that a text was written; an editor closed without this, as by Escape,
        // ends without afterEdit.
        m_committed = true;
    }
}

void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor != m_editor || !m_editor) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Cell and flag are copied before the members are cleared, because a handler of afterEdit may
    // open another editor and fill those members again.
    const int r = m_editIndex.row() + 1;
    const int c = m_editIndex.column();
    const bool committed = m_committed;
    m_editor = nullptr;
    m_editIndex = QPersistentModelIndex();
    m_committed = false;
    // After-edit runs with the editor gone, so that it may move the cursor and open another
    // cell; then the move the closing key asked for (Tab).
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (committed) {
        emit afterEdit(r, c);
    }
    if (hint != QAbstractItemDelegate::NoHint) {
        // Without an editor the base class only carries out the move. It starts from the current
        // cell, so a cursor moved by afterEdit is the one that Tab takes further.
        QTableView::closeEditor(nullptr, hint);
    }
}

void Grid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Sent after the base class has dealt with the change, in the grid's own counting; without a
    // current cell it reports row 0 and the remembered header column.
    emit currentCellChanged(row(), col());
}

void Grid::keyboardSearch(const QString &)
{
    // Typing never jumps to a row that begins with the typed text.
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    if (isEditing()) {
        // A key an open editor passed on: Enter stays here, arrows move as in the grid.
        if (isEnter(event->key())) {
            event->accept();
        } else {
            QTableView::keyPressEvent(event);
        }
        return;
    }
    // Cleared at each press outside an editor, so a flag left from an earlier Enter cannot move
    // the cursor when this key is released.
    m_enterCommitted = false;
    // Sent before the view acts on the key, so for an arrow key a handler still finds the cell the
    // cursor is about to leave.
    emit keyDown(event->key(), event->modifiers());
    if (isEnter(event->key())) {
        // Enter belongs to the grid (see keyUp): it never reaches the window.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::keyReleaseEvent(QKeyEvent *event)
{
    // A held key produces repeated releases; skipping them leaves one keyUp, for the real release.
    if (isEditing() || event->isAutoRepeat()) {
        QTableView::keyReleaseEvent(event);
        return;
    }
    // Sent before the move to the right, so a handler of Enter still finds the cell just edited as
    // the current one.
    emit keyUp(event->key(), event->modifiers());
    if (isEnter(event->key()) && m_enterCommitted) {
        m_enterCommitted = false;
        if (m_enterMovesRight) {
            moveRightAndEdit();
        }
    }
    event->accept();
}

void Grid::moveRightAndEdit()
{
    const QModelIndex at = currentIndex();
    if (!at.isValid()) {
        return;
    }
    int r = at.row();
    int c = at.column();
    for (;;) {
        // Past the last column the search goes on at column 0 of the next row: with 4 columns, it
        // goes from column 3 of one row to column 0 of the row below. When the rows run out the
        // cursor stays where it was.
        if (++c >= cols()) {
            c = 0;
            if (++r >= m_model->rowCount()) {
                return;
            }
        }
        const GridModel::Column &column = m_model->column(c);
        // Hidden, read-only and tick columns are passed over, as none of them offers a text to
        // type into.
        if (!isColumnHidden(c) && column.editable && column.editor != Editor::CheckBox) {
            break;
        }
    }
    // r counts the model's rows from 0, so 1 is added for the grid's numbering. setCurrentCell
    // does not scroll; startEditing brings the cell into view.
    setCurrentCell(r + 1, c);
    startEditing();
}

// Must run for each new editor: isEditing, commitEditing and closeEditor know the open editor and
// its cell only from here. Clearing the flag keeps an earlier commit from counting for this
// editor.
void Grid::editorOpened(QWidget *editor, const QModelIndex &index)
{
    m_committed = false;
    m_editor = editor;
    m_editIndex = index;
}

void Grid::cellButtonPressed(QWidget *editor)
{
    // A button of an editor that is no longer the open one is ignored.
    if (editor != m_editor) {
        return;
    }
    // Read before commitEditing, which clears m_editIndex on closing.
    const int r = m_editIndex.row() + 1;
    const int c = m_editIndex.column();
    commitEditing();
    // Signalled once the editor is gone, so that a picker opened from it writes final texts.
    QMetaObject::invokeMethod(
        this, [this, r, c] { emit cellButtonClicked(r, c); }, Qt::QueuedConnection);
}

// Changes a tick without opening an editor, yet with the same beforeEdit and afterEdit as a typed
// change, so one pair of handlers serves both.
void Grid::toggleTick(const QModelIndex &index)
{
    const int r = index.row() + 1;
    const int c = index.column();
    bool cancel = false;
    emit beforeEdit(r, c, &cancel);
    if (cancel) {
        return;
    }
    // A value other than 0 counts as ticked and is emptied; 0 becomes "-1". A stored "1" is
    // therefore cleared too, and ticking the cell again writes "-1".
    m_model->setText(index.row(), c, valueMatrix(r, c) != 0 ? QString() : QStringLiteral("-1"));
    emit afterEdit(r, c);
}
