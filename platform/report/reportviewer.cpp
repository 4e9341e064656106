/*
 * Shows a report's bands as rows of a table view and keeps the view's current row and the report's
 * current record in step. A table model between the two copies the band and column counts at each
 * reset and fetches texts, colours and alignments from the report on demand. The report drives the
 * viewer by signals: about to reset, reset, bands appended, reading finished. A reset must come as
 * a pair, since the model answers nothing in between. In the other direction, a row made current,
 * double-clicked or entered is turned into a record number, set on the report and then announced.
 */
#include "platform/report/reportviewer.h"

#include "platform/report/report.h"
#include "platform/report/values.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QCache>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace report {

// The report's bands as table rows. A row is formatted (SectionFormat raised) when the view
// first asks for it and kept in a small cache, so only the rows on screen cost anything.
class ReportTableModel : public QAbstractTableModel
{
public:
    explicit ReportTableModel(QObject *parent) : QAbstractTableModel(parent)
    {
        // Rows are inserted with the default cost of 1, so this limit counts rows: at most 2048
        // stay formatted.
        m_cache.setMaxCost(2048);
    }

    // The report is swapped between the two halves of a reset, so counts and caches are taken
    // afresh from the new one. Null leaves a table of no rows and no columns.
    void setReport(Report *report)
    {
        beginReset();
        m_report = report;
        endReset();
    }

    // Kept apart from endReset() because the report signals once before and once after it replaces
    // its records. Each call needs its endReset(): until then data() returns nothing and
    // canFetchMore() refuses.
    void beginReset()
    {
        beginResetModel();
        m_resetting = true;
    }

    void endReset()
    {
        m_cache.clear();
        // The keys are addresses of rows inside the template, so entries must not outlive a change
        // of report or template.
        m_places.clear();
        m_rows = m_report ? int(m_report->bands().size()) : 0;
        m_columns = m_report ? int(m_report->reportTemplate().grid.columns.size()) : 0;
        // Cleared before endResetModel(), because that call makes the view ask for data at once
        // and it would get empty cells.
        m_resetting = false;
        endResetModel();
    }

    // Bands laid out after the run (records read in the background) come in at the end, or
    // above a total row shown ahead of them; the rows below move down.
    void insertBands(int first, int count)
    {
        beginInsertRows({}, first, first + count - 1);
        // The cache is keyed by row number, and from `first` on the numbers now mean other bands.
        // With 101 rows and 50 inserted at row 100, the total row moves from 100 to 150 and is
        // formatted again there.
        for (int row = first; row < m_rows; ++row) {
            m_cache.remove(row);
        }
        m_rows += count;
        endInsertRows();
    }

    // The last row's cells changed in place (the report's own sums replaced a total row
    // shown ahead of its records).
    void lastRowChanged()
    {
        if (m_rows > 0 && m_columns > 0) {
            m_cache.remove(m_rows - 1);
            emit dataChanged(index(m_rows - 1, 0), index(m_rows - 1, m_columns - 1));
        }
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }

    // Scrolled to the end while records are still being read: the next of them now.
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_report && !m_resetting && !m_fetchHeld &&
               m_report->isReading();
    }

    // While held, the view reaching its end reads nothing more by itself.
    void holdFetch(bool held) { m_fetchHeld = held; }

    // Inserts nothing itself: the new rows come in when the report raises bandsAppended, which
    // leads to insertBands().
    void fetchMore(const QModelIndex &parent) override
    {
        if (canFetchMore(parent)) {
            m_report->readMore(Report::FirstBatch);
        }
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }

    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The template row behind a group or total band. Null means a detail band, and callers use it
    // as that test. The pointer leads into the report's template and is not owned.
    const GridRow *gridRow(const Band &band) const
    {
        const Grid &grid = m_report->reportTemplate().grid;
        switch (band.kind) {
        case Band::GroupHeader:
            return &grid.groups.at(band.group).header;
        case Band::GroupFooter:
            return &grid.groups.at(band.group).footer;
        case Band::Total:
            return &grid.total;
        case Band::Detail:
            break;
        }
        return nullptr;
    }

    // Placement depends on the template row alone, so bands that share one share the result: a
    // thousand headers of one group are placed once.
    const QList<Grid::CellPlace> &places(const GridRow *row) const
    {
        auto it = m_places.find(row);
        if (it == m_places.end()) {
            it = m_places.insert(row, m_report->reportTemplate().grid.placeCells(*row));
        }
        return *it;
    }

private:
    // One formatted table row. The three lists run parallel, with an entry for each template
    // column, hidden ones included.
    struct Row
    {
        QStringList texts;
        QList<QColor> colors;
        QList<int> alignments;
    };
    const Row *formatted(int row) const;

    QPointer<Report> m_report;
    int m_rows = 0;
    int m_columns = 0;
    bool m_resetting = false;
    bool m_fetchHeld = false;
    mutable QCache<int, Row> m_cache;
    mutable QHash<const GridRow *, QList<Grid::CellPlace>> m_places;
};

// The row returned belongs to the cache, and a later insert may evict and delete it. Read it at
// once, as data() does, and do not keep the pointer.
const ReportTableModel::Row *ReportTableModel::formatted(int index) const
{
    if (Row *cached = m_cache.object(index)) {
        return cached;
    }
    const Band band = m_report->bands().at(index);
    const FormattedSection fs = m_report->formatBand(index);
    const QList<Column> &columns = m_report->reportTemplate().grid.columns;
    auto *row = new Row;
    row->texts.resize(columns.size());
    row->colors.resize(columns.size());
    row->alignments.resize(columns.size());
    if (band.kind == Band::Detail) {
        // In a detail band the cell number is the column number.
        for (int c = 0; c < int(columns.size()); ++c) {
            row->texts[c] = fs.text(c);
            row->colors[c] = fs.textColor(c);
            row->alignments[c] = int(columns.at(c).alignment & Qt::AlignHorizontal_Mask);
        }
    } else {
        const GridRow *gridRow = this->gridRow(band);
        // Cells are numbered by their order in the template row but stored under the first column
        // they cover. Cell 1 over columns 3 to 5 goes into entry 3; entries 4 and 5 stay empty,
        // hidden beneath the span.
        for (const Grid::CellPlace &place : places(gridRow)) {
            row->texts[place.first] = fs.text(place.cell);
            row->colors[place.first] = fs.textColor(place.cell);
            row->alignments[place.first] =
                int(m_report->reportTemplate().grid.cellAlignment(gridRow->cells.at(place.cell)));
        }
    }
    // The cache takes ownership. A cost of 1 is below the limit, so the new row itself is not
    // dropped and can still be returned.
    m_cache.insert(index, row);
    return row;
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    // While a run replaces the records the view may still paint: it gets nothing.
    if (!m_report || m_resetting || m_report->isRunning() || !index.isValid() ||
        index.row() >= m_report->bands().size() || index.column() >= m_columns) {
        return {};
    }
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return formatted(index.row())->texts.at(c);
    case Qt::TextAlignmentRole:
        return formatted(index.row())->alignments.at(c) | Qt::AlignVCenter;
    case Qt::ForegroundRole: {
        const QColor color = formatted(index.row())->colors.at(c);
        // An invalid colour yields an empty value, which leaves the view's own text colour in
        // place.
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::BackgroundRole: {
        const Band &band = m_report->bands().at(index.row());
        if (const GridRow *row = gridRow(band)) {
            return QBrush(row->backColor.isValid() ? row->backColor : QColor(0xF4, 0xF4, 0xF4));
        }
        const QColor alt = m_report->reportTemplate().grid.altBackColor;
        // Parity is taken from the record, not the table row, so group rows in between do not
        // upset the striping. Records count from 0: 1, 3, 5 are shaded.
        return alt.isValid() && band.record % 2 == 1 ? QVariant(QBrush(alt)) : QVariant();
    }
    case Qt::FontRole: {
        if (const GridRow *row = gridRow(m_report->bands().at(index.row()))) {
            QFont font;
            // Only the weight is set here; family and size come from the view's font, which
            // applyLayout() sets.
            font.setBold(row->font.bold);
            return font;
        }
        return {};
    }
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_report || section >= m_columns) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return m_report->reportTemplate().grid.columns.at(section).caption;
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    return {};
}

ReportViewer::ReportViewer(QWidget *parent)
    : QWidget(parent), m_view(new QTableView(this)), m_model(new ReportTableModel(this))
{
    setObjectName(QStringLiteral("GR"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets applyLayout() set row heights below the style's own minimum.
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->horizontalHeader()->setHighlightSections(false);
    // Must follow setModel(), which gives the view a new selection model. Later reports reset the
    // same model, so this connection lasts.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { rowChanged(current.row()); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        const int record = recordOfRow(index.row());
        if (record < 0) {
            return;
        }
        // The report is moved to the record before the signal goes out, so a listener that reads
        // the report finds it there.
        m_report->setCurrentRecord(record);
        m_lastRecord = record;
        emit recordDoubleClicked(record);
    });
    m_view->installEventFilter(this);
}

bool ReportViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int record = recordOfRow(m_view->currentIndex().row());
            if (record >= 0) {
                m_report->setCurrentRecord(record);
                m_lastRecord = record;
                emit recordEntered(record);
            }
            // The key is consumed even on a row without a record.
            return true;
        }
        const bool control = static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier;
        if (key == Qt::Key_End && control && m_model->canFetchMore({})) {
            // Each Ctrl+End reads the next batch and shows the last row current, even when
            // it was current already (a total row shown ahead of its records stays the
            // last); the view reaching its end then reads no further batch by itself, which
            // would push that row out of sight again.
            m_model->fetchMore({});
            m_view->doItemsLayout(); // the scroll range takes in the rows just read
            const QModelIndex current = m_view->currentIndex();
            m_model->holdFetch(true);
            m_view->setCurrentIndex(
                m_model->index(m_model->rowCount() - 1, std::max(0, current.column())));
            m_view->scrollToBottom();
            m_model->holdFetch(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ReportViewer::~ReportViewer() = default;

// Also runs with null when the report is destroyed. The last record is forgotten so that the first
// one chosen in the new report is announced even if its number is the same. Nothing is fetched
// here; start() does that.
void ReportViewer::setReport(Report *report)
{
    if (m_report) {
        disconnect(m_report, nullptr, this, nullptr);
    }
    m_report = report;
    m_lastRecord = -1;
    m_model->setReport(report);
    if (report) {
        connect(report, &Report::recordsAboutToReset, this, &ReportViewer::aboutToReset);
        connect(report, &Report::recordsReset, this, &ReportViewer::reset);
        connect(report, &Report::bandsAppended, this, &ReportViewer::appended);
        connect(report, &Report::readingFinished, this, [this] {
            // With fewer rows than the report has bands, the model's last row would not be the
            // report's last, so it is left alone.
            if (m_model->rowCount() == int(m_report->bands().size())) {
                m_model->lastRowChanged();
            }
        });
        connect(report, &QObject::destroyed, this, [this] { setReport(nullptr); });
    }
    applyLayout();
}

Report *ReportViewer::report() const
{
    return m_report;
}

void ReportViewer::start()
{
    if (m_report) {
        m_report->run(Report::Output::Screen);
    }
}

// Row, key value and whether a record was current are noted first, because neither the old records
// nor the view's current row outlast the reset. reset() uses them to find the place again.
void ReportViewer::aboutToReset()
{
    m_keptRow = m_view->currentIndex().row();
    const int record = recordOfRow(m_keptRow);
    const int keyField = m_report ? m_report->fieldIndex(m_keyField) : -1;
    m_keptKey = record >= 0 && keyField >= 0 ? m_report->value(record, keyField) : QVariant();
    m_hadRecord = m_lastRecord >= 0;
    m_model->beginReset();
}

void ReportViewer::reset()
{
    // Row counts must be current before spans are laid and a row is selected.
    m_model->endReset();
    applyLayout();
    if (m_report && m_model->rowCount() > 0) {
        if (m_report->output() == Report::Output::Screen) {
            // A fetch for the screen starts again at the first record, and says so.
            m_lastRecord = -1;
            setCurrentRow(std::max(0, rowOfRecord(0)));
        } else {
            // A fetch for a preview, print or export keeps the record the user chose.
            const int row = m_keyField.isEmpty() ? std::clamp(m_keptRow, 0, m_model->rowCount() - 1)
                                                 : rowOfRecord(recordOfKey(m_keptKey));
            // Silences only the signal; rowChanged() still sets the record on the report.
            m_silent = true;
            setCurrentRow(row);
            m_silent = false;
        }
    }
    // Reached with an empty list, a lost key or a row that carries no record. Listeners hear -1
    // only if they had a record before.
    if (currentRecord() < 0) {
        m_view->selectionModel()->clear();
        m_lastRecord = -1;
        if (m_hadRecord) {
            emit currentRecordChanged(-1);
        }
    }
}

// Searches from the first record, so of several with an equal key the first wins. A null key
// matches nothing.
int ReportViewer::recordOfKey(const QVariant &key) const
{
    const int field = m_report ? m_report->fieldIndex(m_keyField) : -1;
    if (field < 0 || !key.isValid() || key.isNull()) {
        return -1;
    }
    for (int record = 0; record < m_report->recordCount(); ++record) {
        if (m_report->value(record, field) == key) {
            return record;
        }
    }
    return -1;
}

void ReportViewer::appended(int first, int count)
{
    const int rows = m_model->rowCount();
    if (first > rows || rows + count != int(m_report->bands().size())) {
        return; // a view of another run
    }
    m_model->insertBands(first, count);
    // `rows` is the count before the insertion, so this runs to the new end and covers the rows
    // that moved down too.
    applySpans(first, rows + count);
}

// A row without a record leaves the report's current record and the last announced one as they
// were.
void ReportViewer::rowChanged(int row)
{
    const int record = recordOfRow(row);
    if (!m_report || record < 0) {
        return;
    }
    m_report->setCurrentRecord(record);
    if (m_silent || record == m_lastRecord) {
        m_lastRecord = record;
        return;
    }
    m_lastRecord = record;
    emit currentRecordChanged(record);
}

void ReportViewer::applyLayout()
{
    // Spans are tied to row numbers, so those of the previous bands must go before new ones are
    // set.
    m_view->clearSpans();
    if (!m_report) {
        return;
    }
    const ReportTemplate &t = m_report->reportTemplate();
    const Grid &grid = t.grid;
    // On screen the desktop's own font, in the template's size.
    QFont font = this->font();
    const double size = grid.font.size > 0 ? grid.font.size : t.font.size;
    if (size > 0) {
        font.setPointSizeF(size);
    }
    m_view->setFont(font);
    m_view->verticalHeader()->setDefaultSectionSize(int(grid.rowHeight));
    m_view->horizontalHeader()->setFixedHeight(
        std::max(int(grid.titles.height), m_view->horizontalHeader()->sizeHint().height()));
    // Widths the user dragged stay until the template's columns change.
    QByteArray columns;
    for (const Column &c : grid.columns) {
        // Builds a signature of width, visibility and caption: a visible column of width 80 titled
        // Name adds "80+Name". A change in any of them sets all widths again.
        columns += QByteArray::number(c.width) + (c.visible ? "+" : "-") + c.caption.toUtf8();
    }
    if (columns != m_appliedColumns) {
        m_appliedColumns = columns;
        for (int c = 0; c < int(grid.columns.size()); ++c) {
            m_view->setColumnWidth(c, int(grid.columns.at(c).width));
            m_view->setColumnHidden(c, !grid.columns.at(c).visible);
        }
    }
    applySpans(0, int(m_report->bands().size()));
}

// Group and total rows whose cells span columns.
void ReportViewer::applySpans(int from, int to)
{
    const QList<Band> &bands = m_report->bands();
    for (int r = from; r < to; ++r) {
        if (const GridRow *row = m_model->gridRow(bands.at(r))) {
            for (const Grid::CellPlace &place : m_model->places(row)) {
                // A cell over one column needs no span. One over columns 2 to 4 gets a span of 3,
                // hidden columns counted.
                if (place.last > place.first) {
                    m_view->setSpan(r, place.first, 1, place.last - place.first + 1);
                }
            }
        }
    }
}

int ReportViewer::currentRecord() const
{
    return recordOfRow(m_view->currentIndex().row());
}

// Gives -1 for a row out of range, including the -1 of an invalid index, so callers can pass the
// view's current row unchecked.
int ReportViewer::recordOfRow(int row) const
{
    if (!m_report || row < 0 || row >= m_report->bands().size()) {
        return -1;
    }
    return m_report->bands().at(row).record;
}

int ReportViewer::rowOfRecord(int record) const
{
    if (!m_report) {
        return -1;
    }
    const QList<Band> &bands = m_report->bands();
    for (int r = 0; r < int(bands.size()); ++r) {
        if (bands.at(r).kind == Band::Detail && bands.at(r).record == record) {
            return r;
        }
    }
    return -1;
}

// Selecting the row also makes it current, which runs rowChanged(). A row out of range, such as
// the -1 of a failed search, is ignored.
void ReportViewer::setCurrentRow(int row)
{
    if (row >= 0 && row < m_model->rowCount()) {
        m_view->selectRow(row);
        m_view->scrollTo(m_model->index(row, 0));
    }
}

} // namespace report
