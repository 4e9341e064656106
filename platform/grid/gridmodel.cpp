/*
 * Holds the texts, colours and column settings that a Grid shows, with rows counted from 0 and the
 * captions kept apart in the columns. The grid's own texts lie in one flat list, row after row, so
 * cell (row, col) is at row * m_cols + col, and each change of shape must keep list, counts and
 * colours in step. Instead of own rows a source may supply them; then m_cells stays empty, m_rows
 * mirrors the source's count and texts cannot be written. Bulk fills and a changed row count drop
 * the source first. Changes are wrapped in the begin and end calls that Qt views rely on to keep
 * their indexes right.
 */
#include "platform/grid/gridmodel.h"

#include "platform/colors.h"
#include "platform/numbers.h"

namespace {
// Packs a cell into one hash key, row in the upper 32 bits and column in the lower: row 2, column
// 3 gives 0x0000000200000003. keyRow and keyCol take it apart again.
quint64 cellKey(int row, int col)
{
    return (quint64(quint32(row)) << 32) | quint32(col);
}

int keyRow(quint64 key)
{
    return int(key >> 32);
}

int keyCol(quint64 key)
{
    return int(key & 0xFFFFFFFFu);
}

// Keeps the colour settings of the cells that survive a change of shape, moved to their new
// place; `moved` gives the new row and column of a cell, or -1 for a dropped one.
template <typename Key, typename Moved> void remapColors(QHash<Key, QColor> &colors, Moved moved)
{
    if (colors.isEmpty()) {
        return;
    }
    // Built apart from the old table, because a cell moved in place could overwrite the colour of
    // one not yet visited.
    QHash<Key, QColor> kept;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it) {
        const Key key = moved(it.key());
        // The key with all bits set stands for a dropped cell. No real cell has it, as rows and
        // columns are never negative.
        if (key != Key(-1)) {
            kept.insert(key, it.value());
        }
    }
    colors.swap(kept);
}

const QColor &stripeColor()
{
    static const QColor color = windowsColor(0xFDF4EE);
    return color;
}
} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QString GridModel::displayText(const QString &text, const Column &column) const
{
    // A tick column shows no text; the delegate draws its state from the check role instead.
    if (column.editor == GridEditor::CheckBox) {
        return {};
    }
    if (column.format.isEmpty() || text.isEmpty()) {
        return text;
    }
    // What the one number rule refuses ("1e3", "inf", "1.2.3") is shown as typed: the cell never
    // shows a figure the save would not take.
    return isNumberText(text) ? formatNumber(numericValue(text), column.format) : text;
}

// The index must be valid, since the column is looked up without a check. Text, number and tick
// all come from the same stored string, read anew for each role.
QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    const int col = index.column();
    const Column &column = m_columns.at(col);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(text(row, col), column);
    case Qt::EditRole:
        return text(row, col);
    case Qt::CheckStateRole:
        if (column.editor != GridEditor::CheckBox) {
            return {};
        }
        // setData writes "-1" for a tick, but any text with a number other than 0 shows as ticked.
        return numericValue(text(row, col)) != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        // Only the horizontal part of the column's setting counts; the text is always centred
        // vertically. With no horizontal part set, each cell decides by its own text, so one
        // column can hold both left and right aligned cells.
        Qt::Alignment horizontal = column.alignment & Qt::AlignHorizontal_Mask;
        if (!horizontal) {
            horizontal = isNumberText(text(row, col)) ? Qt::AlignRight : Qt::AlignLeft;
        }
        return int(horizontal | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        // The order of the three lookups is the order of precedence: cell colour, row colour,
        // stripes. The empty checks spare the usual grid without own colours a hash lookup for
        // each painted cell.
        if (!m_cellBackground.isEmpty()) {
            const auto it = m_cellBackground.constFind(cellKey(row, col));
            if (it != m_cellBackground.cend()) {
                return *it;
            }
        }
        if (!m_rowBackground.isEmpty()) {
            const auto it = m_rowBackground.constFind(row);
            if (it != m_rowBackground.cend()) {
                return *it;
            }
        }
        if (m_striped) {
            // Model row m is grid row m + 1: even grid rows are tinted.
            return row % 2 == 1 ? stripeColor() : QColor(Qt::white);
        }
        return {};
    }
    case Qt::ForegroundRole: {
        if (!m_cellForeground.isEmpty()) {
            const auto it = m_cellForeground.constFind(cellKey(row, col));
            if (it != m_cellForeground.cend()) {
                return *it;
            }
        }
        return column.foreground.isValid() ? QVariant(column.foreground) : QVariant();
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid()) {
        return false;
    }
    if (role == Qt::CheckStateRole) {
        const bool ticked = value.toInt() == Qt::Checked;
        // Unticking stores an empty text rather than "0".
        setText(index.row(), index.column(), ticked ? QStringLiteral("-1") : QString());
        return true;
    }
    if (role != Qt::EditRole && role != Qt::DisplayRole) {
        return false;
    }
    setText(index.row(), index.column(), value.toString());
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row header counts as the grid does, so model row 0 is labelled 1.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    if (section < 0 || section >= m_cols) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return m_columns.at(section).caption;
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column &column = m_columns.at(index.column());
    if (column.editable) {
        // A tick column is made checkable instead of editable, so the view does not open an editor
        // for it and the delegate's editorEvent turns the tick over.
        flags |=
            column.editor == GridEditor::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return flags;
}

// Refuses a range that does not lie wholly within the rows, and any removal while a source
// supplies them.
bool GridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (m_source || parent.isValid() || row < 0 || count <= 0 || row + count > m_rows) {
        return false;
    }
    beginRemoveRows({}, row, row + count - 1);
    // The rows lie together in the flat list, so one cut removes them: with 4 columns, removing
    // row 2 takes out entries 8 to 11.
    const qsizetype first = qsizetype(row) * m_cols;
    m_cells.remove(first, qsizetype(count) * m_cols);
    m_rows -= count;
    // Gives a row's new number, or -1 if it goes. Removing 2 rows from row 3 leaves row 2 alone,
    // drops 3 and 4, and makes row 5 row 3.
    const auto shift = [row, count](int r) {
        return r < row ? r : r < row + count ? -1 : r - count;
    };
    const auto moveCell = [&shift](quint64 key) {
        const int r = shift(keyRow(key));
        return r < 0 ? quint64(-1) : cellKey(r, keyCol(key));
    };
    remapColors(m_cellBackground, moveCell);
    remapColors(m_cellForeground, moveCell);
    remapColors(m_rowBackground, shift);
    endRemoveRows();
    return true;
}

// Row and column must lie within the grid, as the list is indexed without a check.
void GridModel::setText(int row, int col, const QString &text)
{
    if (m_source) {
        return; // the source's rows are read-only
    }
    QString &cell = m_cells[qsizetype(row) * m_cols + col];
    // An unchanged text sends no signal, so writing the same value again costs no repaint.
    if (cell == text) {
        return;
    }
    cell = text;
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
}

// Changes the columns first and the rows after, so the second step already works with the new
// width. Negative sizes count as 0.
void GridModel::resize(int rows, int cols)
{
    rows = qMax(rows, 0);
    cols = qMax(cols, 0);
    if (m_source && rows != m_rows) {
        // A new row count means own rows, starting from none, so the rows added below are all
        // empty. With an unchanged count the source stays and only the columns change.
        dropSource();
    }
    // Rows of a source keep no cells here.
    const int cellRows = m_source ? 0 : m_rows;
    if (cols != m_cols) {
        if (cols > m_cols) {
            beginInsertColumns({}, m_cols, cols - 1);
        } else {
            beginRemoveColumns({}, cols, m_cols - 1);
        }
        const int kept = qMin(cols, m_cols);
        // The position of a cell depends on the column count, so the texts move to a new list.
        // Going from 3 to 5 columns, cell (1, 0) moves from entry 3 to entry 5, and the new
        // columns stay empty.
        QList<QString> cells(qsizetype(cellRows) * cols);
        for (int r = 0; r < cellRows; ++r) {
            for (int c = 0; c < kept; ++c) {
                cells[qsizetype(r) * cols + c] = std::move(m_cells[qsizetype(r) * m_cols + c]);
            }
        }
        m_cells.swap(cells);
        m_columns.resize(cols);
        for (int c = kept; c < cols; ++c) {
            m_columns[c].editable = m_newColumnsEditable;
        }
        // Has to be worked out before m_cols is overwritten, to pick the end call that matches the
        // begin call above.
        const bool inserted = cols > m_cols;
        m_cols = cols;
        // Row colours need no such step, as they do not depend on columns.
        const auto dropCell = [cols](quint64 key) {
            return keyCol(key) < cols ? key : quint64(-1);
        };
        remapColors(m_cellBackground, dropCell);
        remapColors(m_cellForeground, dropCell);
        if (inserted) {
            endInsertColumns();
        } else {
            endRemoveColumns();
        }
    }
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_cells.resize(qsizetype(rows) * m_cols);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        // removeRows shifts texts and colours and sends its own signals. No source is left here,
        // as a differing row count has dropped it above.
        removeRows(rows, m_rows - rows);
    }
}

// Replaces all rows or adds to the end. Replacing also forgets the cell and row colours, while
// appending keeps them.
void GridModel::setRowTexts(const QList<QStringList> &rows, bool append)
{
    if (m_source) {
        // Dropping the source leaves no rows, so an append over a source starts at row 0.
        dropSource();
    }
    // Qt needs a last row not before the first, which an empty append could not give. An empty
    // replacement goes on and empties the grid.
    if (rows.isEmpty() && append) {
        return;
    }
    const int first = append ? m_rows : 0;
    if (append) {
        beginInsertRows({}, first, first + int(rows.size()) - 1);
    } else {
        beginResetModel();
        m_cells.clear();
        m_cellBackground.clear();
        m_cellForeground.clear();
        m_rowBackground.clear();
    }
    m_cells.reserve((first + rows.size()) * m_cols);
    for (const QStringList &row : rows) {
        // Each row must fill exactly m_cols entries or the rows after it would shift: with 5
        // columns, a row of 3 texts gets 2 empty ones and a row of 7 loses its last 2.
        const int given = int(qMin(row.size(), qsizetype(m_cols)));
        for (int c = 0; c < given; ++c) {
            m_cells.append(row.at(c));
        }
        m_cells.resize(m_cells.size() + (m_cols - given));
    }
    m_rows = first + int(rows.size());
    if (append) {
        endInsertRows();
    } else {
        endResetModel();
    }
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_source && m_source->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_source) {
        // m_rows does not change here; the new rows count only once sourceGrew is called.
        m_source->fetchMore();
    }
}

// A full reset, since old and new rows have nothing in common: own texts and cell and row colours
// go, while columns and their settings stay. Null leaves the grid without rows.
void GridModel::setSource(GridRowSource *source)
{
    beginResetModel();
    m_source = source;
    m_sourceResetting = false;
    m_cells.clear();
    m_cellBackground.clear();
    m_cellForeground.clear();
    m_rowBackground.clear();
    m_rows = source ? source->rowCount() : 0;
    endResetModel();
}

void GridModel::dropSource()
{
    setSource(nullptr);
}

// Opens a reset that sourceReset closes. The flag keeps a repeated announcement from opening a
// second one.
void GridModel::sourceAboutToReset()
{
    if (m_source && !m_sourceResetting) {
        m_sourceResetting = true;
        beginResetModel();
    }
}

void GridModel::sourceReset()
{
    if (!m_source) {
        return;
    }
    // The source may skip the announcement; the reset is then opened here, so that begin and end
    // still pair up.
    if (!m_sourceResetting) {
        beginResetModel();
    }
    m_sourceResetting = false;
    m_cellBackground.clear();
    m_cellForeground.clear();
    m_rowBackground.clear();
    m_rows = m_source->rowCount();
    endResetModel();
}

void GridModel::sourceGrew()
{
    // During an announced reset growth is ignored, because sourceReset reads the full count
    // anyway.
    if (!m_source || m_sourceResetting) {
        return;
    }
    const int count = m_source->rowCount();
    // Fewer rows than known is no growth, so everything is read anew. Otherwise only the new ones
    // are announced: from 100 to 150 these are model rows 100 to 149.
    if (count < m_rows) {
        sourceReset();
    } else if (count > m_rows) {
        beginInsertRows({}, m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    }
}

// Rows and colours stay. Over a source there are no own cells, so no text changes.
void GridModel::clearTexts()
{
    for (QString &cell : m_cells) {
        cell.clear();
    }
    if (m_rows > 0 && m_cols > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    }
}

void GridModel::setAllEditable(bool editable)
{
    // Remembered for the columns that resize adds later, which would otherwise not follow the
    // setting.
    m_newColumnsEditable = editable;
    for (Column &column : m_columns) {
        column.editable = editable;
    }
}

// Tells the views to read a column's caption and cells again after its settings were changed.
void GridModel::columnChanged(int col)
{
    emit headerDataChanged(Qt::Horizontal, col, col);
    if (m_rows > 0) {
        emit dataChanged(index(0, col), index(m_rows - 1, col));
    }
}

void GridModel::setCellColor(int role, int row, int col, const QColor &color)
{
    // Any role other than the background is taken as the foreground.
    QHash<quint64, QColor> &colors =
        role == Qt::BackgroundRole ? m_cellBackground : m_cellForeground;
    if (color.isValid()) {
        colors.insert(cellKey(row, col), color);
    } else {
        colors.remove(cellKey(row, col));
    }
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at, {role});
}

void GridModel::setRowBackground(int row, const QColor &color)
{
    if (color.isValid()) {
        m_rowBackground.insert(row, color);
    } else {
        m_rowBackground.remove(row);
    }
    // Without columns there is no cell whose index the signal could carry.
    if (m_cols > 0) {
        emit dataChanged(index(row, 0), index(row, m_cols - 1), {Qt::BackgroundRole});
    }
}

void GridModel::clearBackgrounds()
{
    m_cellBackground.clear();
    m_rowBackground.clear();
    if (m_rows > 0 && m_cols > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1), {Qt::BackgroundRole});
    }
}

void GridModel::setStriped(bool striped)
{
    // Setting the same state again would only repaint the whole grid.
    if (striped == m_striped) {
        return;
    }
    m_striped = striped;
    if (m_rows > 0 && m_cols > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1), {Qt::BackgroundRole});
    }
}
