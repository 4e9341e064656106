/*
 * Runs a report from template to output. A template is installed first, which builds the field and
 * column indexes; run() then lets signal handlers or a RecordSource supply records, and layOut()
 * turns them into m_bands, the order of rows, and m_rows, the evaluated cells of header, footer
 * and total rows. Detail rows and page sections are formatted only when asked for, and
 * SectionFormat is raised for each if anyone listens. A source may be read in slices after the
 * run, each slice followed by another layOut() that goes on where the last one stopped. m_current,
 * m_source, m_running and m_readingNow are shared by these steps, and the two flags keep runs and
 * reads from nesting.
 */
#include "platform/report/report.h"

#include "platform/decimalsum.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "platform/report/exportdialog.h"
#include "platform/report/renderer.h"
#include "platform/report/values.h"
#include "platform/report/xlsxexport.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMetaMethod>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <exception>

namespace report {
namespace {

// Kinds not listed fall through to the report footer, so a grid kind such as Detail passed here
// yields the footer's boxes and no error.
const Section &sectionOf(const ReportTemplate &t, FormattedSection::Kind kind)
{
    switch (kind) {
    case FormattedSection::ReportHeader:
        return t.reportHeader;
    case FormattedSection::PageHeader:
        return t.pageHeader;
    case FormattedSection::PageFooter:
        return t.pageFooter;
    default:
        return t.reportFooter;
    }
}

} // namespace

// ---- FormattedSection

int FormattedSection::indexOf(const QString &name) const
{
    // Names win over aliases across the whole section: the aliases are searched only when no name
    // matches. For a detail cell the alias is its field, for other grid cells their column, so a
    // handler can address a cell either way.
    const int i = indexOfName(m_names, name);
    return i >= 0 ? i : indexOfName(m_aliases, name);
}

QString FormattedSection::text(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_texts.at(i) : QString();
}

QVariant FormattedSection::value(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_values.at(i) : QVariant();
}

QColor FormattedSection::textColor(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_colors.at(i) : QColor();
}

void FormattedSection::setTextColor(const QString &name, const QColor &color)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_colors[i] = color;
    }
}

// Changes only what is shown: value() still returns the unformatted value afterwards. A name the
// section does not have is ignored, as in setTextColor.
void FormattedSection::setText(const QString &name, const QString &text)
{
    const int i = indexOf(name);
    if (i >= 0) {
        m_texts[i] = text;
    }
}

void FormattedSection::reserve(qsizetype count)
{
    m_names.reserve(count);
    m_aliases.reserve(count);
    m_values.reserve(count);
    m_texts.reserve(count);
    m_colors.reserve(count);
}

// The five lists run in parallel, and one index from indexOf reads them all, so each add must
// append to every list. Code that replaces a list as a whole, as formatBand does, has to keep its
// length and order.
void FormattedSection::add(const QString &name, const QString &alias, const QVariant &value,
                           const QString &text, const QColor &color)
{
    m_names.append(name);
    m_aliases.append(alias);
    m_values.append(value);
    m_texts.append(text);
    m_colors.append(color);
}

// ---- Report: template

Report::Report(QObject *parent) : QObject(parent) {}

Report::~Report() = default;

// The result of the load is installed whether or not it succeeded, so after a false return the
// earlier template, records and parameter values are gone. m_fileName keeps the path as the caller
// spelled it, not the spelling resolved on disk.
bool Report::loadFromFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    bool ok = false;
    const ReportTemplate t = ReportTemplate::load(
        paths::resolveNoCase(info.absolutePath(), info.fileName()), &ok, error);
    setReportTemplate(t);
    m_fileName = path;
    return ok;
}

bool Report::saveToFile(const QString &path, QString *error) const
{
    return m_template.save(path, error);
}

// Besides the records, this puts the parameters back to the template's own list: values given
// earlier through setParameter are lost and must be set again. Sub-reports already attached stay
// attached. The two signals bracket the change, so a listener can let go of the old rows before
// they disappear.
void Report::setReportTemplate(const ReportTemplate &t)
{
    emit recordsAboutToReset();
    m_template = t;
    rebuildIndexes();
    dropRecords();
    m_parameterNames.clear();
    m_parameterValues.clear();
    m_parameterTypes.clear();
    for (const ParameterDef &p : std::as_const(m_template.parameters)) {
        m_parameterNames.append(p.name);
        m_parameterValues.append(coerce(p.type, p.value));
        m_parameterTypes.append(p.type);
    }
    emit recordsReset();
}

// Everything that holds a field's position is rebuilt here, because those positions mean nothing
// in another template. m_fieldIndex has to be filled before the loop over the columns, which looks
// fields up through it.
void Report::rebuildIndexes()
{
    m_fieldIndex.clear();
    m_spellings.clear();
    for (qsizetype i = 0; i < m_template.fields.size(); ++i) {
        const QString key = m_template.fields.at(i).name.toLower();
        // The first of several fields with the same name wins: with "Amount" at 2 and "AMOUNT" at
        // 5, both give the key "amount" and 2 stays.
        if (!m_fieldIndex.contains(key)) {
            m_fieldIndex.insert(key, int(i));
        }
    }
    QList<FieldType> types;
    for (const FieldDef &f : std::as_const(m_template.fields)) {
        types.append(f.type);
    }
    m_records.setFieldTypes(types);
    // m_columnField spares formatBand a name lookup per cell; a column whose field is unknown
    // holds -1, for which value() returns an empty QVariant. m_detail is the pattern formatBand
    // copies for each detail row: its names, aliases and colours are final, its values and texts
    // only placeholders.
    m_columnField.clear();
    m_detail = FormattedSection();
    m_detail.m_kind = FormattedSection::Detail;
    m_detail.reserve(m_template.grid.columns.size());
    for (const Column &c : std::as_const(m_template.grid.columns)) {
        m_columnField.append(fieldIndex(c.field));
        m_detail.add(c.cellName(), c.field, QVariant(), QString(), QColor());
    }
}

// ---- Report: records

int Report::fieldIndex(const QString &name) const
{
    // Handlers name the same fields on every record in the same spelling: remember each
    // spelling, so the case-blind lookup runs once per spelling, not once per record.
    const auto it = m_spellings.constFind(name);
    // Unknown names are remembered too, as -1, so a handler asking for a missing field on every
    // record also pays for the full lookup once.
    if (it != m_spellings.constEnd()) {
        return *it;
    }
    const int index = m_fieldIndex.value(name.toLower(), -1);
    // The limit keeps the cache from growing without end when names are put together at run time.
    // Past 1024 spellings a new one still resolves, only through the slower lookup each time.
    if (m_spellings.size() < 1024) {
        m_spellings.insert(name, index);
    }
    return index;
}

// -1 stands for no current record. With 3 records, -1 to 2 are taken, and a number outside that
// range leaves the current record as it was.
void Report::setCurrentRecord(int record)
{
    if (record >= -1 && record < recordCount()) {
        m_current = record;
    }
}

// A record still being filled is posted first, so a handler can call append() in a loop without
// post(). The last record has no append() after it: run() and readRecords() post that one.
void Report::append()
{
    if (m_editing) {
        post();
    }
    m_records.append();
    m_current = recordCount() - 1;
    m_editing = true;
}

// BeforePostRecord is raised while the record still counts as being edited, ProcessRecord once it
// no longer does. A handler of either may move the current record, so it is put back after each.
// With no record being edited the call does nothing, which makes the extra post() calls in run()
// and readRecords() harmless.
void Report::post()
{
    if (!m_editing) {
        return;
    }
    const int record = m_current;
    emit BeforePostRecord();
    m_editing = false;
    m_current = record;
    emit ProcessRecord();
    m_current = record;
}

// During a run the reset signals are left out, since run() has already announced the reset and
// reports its end itself; a second pair would nest inside the first.
void Report::clearRecords()
{
    if (!m_running) {
        emit recordsAboutToReset();
    }
    dropRecords();
    if (!m_running) {
        emit recordsReset();
    }
}

// The source goes first and the timer is stopped, so no slice of the old reading lands among new
// records. The group fields and the group-end search are not touched here: layOut() sets them anew
// when it finds m_layoutStarted false.
void Report::dropRecords()
{
    m_source.reset();
    if (m_readTimer) {
        m_readTimer->stop();
    }
    m_layoutStarted = false;
    m_laidOut = 0;
    m_breakAt.clear();
    m_records.clear();
    m_current = -1;
    m_editing = false;
    m_bands.clear();
    m_rows.clear();
    m_summaries.clear();
    m_totalAhead = false;
    m_readingForTotal = false;
}

// Without a current record, or with an unknown field (index -1), the value is dropped without a
// message.
void Report::setFieldValue(int field, const QVariant &value)
{
    if (m_current < 0 || field < 0 || field >= fieldCount()) {
        return;
    }
    // A value already of the field's own type (the usual case in a fetch) goes in as it is.
    static constexpr int Natural[] = {0, QMetaType::QString, QMetaType::Int,      QMetaType::Double,
                                      0, QMetaType::Bool,    QMetaType::QDateTime};
    const int type = value.typeId();
    // The table is indexed by the field's type. An entry of 0 matches only an invalid QVariant, so
    // real values for those types go through coerce. Date-times have an entry but are excluded by
    // the second test, so they too are always coerced.
    if (type == Natural[int(fieldType(field))] && type != QMetaType::QDateTime) {
        m_records.set(m_current, field, value);
        return;
    }
    m_records.set(m_current, field, coerce(fieldType(field), value));
}

QVariant Report::fieldValue(int field) const
{
    return value(m_current, field);
}

// Indexes out of range give an empty QVariant. The lookups by name rely on this: fieldIndex
// returns -1 for an unknown name, and that -1 comes straight here.
QVariant Report::value(int record, int field) const
{
    if (record < 0 || record >= recordCount() || field < 0 || field >= fieldCount()) {
        return {};
    }
    return m_records.value(record, field);
}

QVariant Report::field(const QString &name) const
{
    return fieldValue(fieldIndex(name));
}

QString Report::fieldAsText(const QString &name) const
{
    return plainText(field(name));
}

int Report::fieldAsInteger(const QString &name) const
{
    return coerce(FieldType::Integer, field(name)).toInt();
}

double Report::fieldAsFloat(const QString &name) const
{
    return coerce(FieldType::Float, field(name)).toDouble();
}

bool Report::fieldAsBoolean(const QString &name) const
{
    return coerce(FieldType::Boolean, field(name)).toBool();
}

QDateTime Report::fieldAsDateTime(const QString &name) const
{
    // Kept as a wall-clock value; the windows get it in local time.
    const QDateTime dt = coerce(FieldType::DateTime, field(name)).toDateTime();
    // Only the date and the clock time are carried over, not the time zone they came with: a
    // stored 14:30 comes out as 14:30 local time, where a conversion would shift it by the zone's
    // offset.
    return dt.isValid() ? QDateTime(dt.date(), dt.time()) : QDateTime();
}

void Report::setField(const QString &name, const QVariant &value)
{
    setFieldValue(fieldIndex(name), value);
}

// ---- Report: parameters and sub-reports

void Report::setParameter(const QString &name, const QVariant &value)
{
    // A name the template does not declare is added without a type, and its values are kept
    // exactly as given, now and on later calls. A declared parameter has each new value coerced to
    // its type. The three parameter lists share one index and must grow together.
    const int i = indexOfName(m_parameterNames, name);
    if (i < 0) {
        m_parameterNames.append(name);
        m_parameterValues.append(value);
        m_parameterTypes.append(std::nullopt);
        return;
    }
    const auto type = m_parameterTypes.at(i);
    m_parameterValues[i] = type ? coerce(*type, value) : value;
}

QVariant Report::parameter(const QString &name) const
{
    const int i = indexOfName(m_parameterNames, name);
    return i >= 0 ? m_parameterValues.at(i) : QVariant();
}

// Only boxes in the report header and footer can hold a sub-report, and a report is refused as its
// own. The caller keeps ownership: m_subReports holds QPointers, so one deleted later reads as
// null, and run() skips it. Attaching to the same control again replaces the earlier report.
bool Report::attachSubReport(const QString &controlName, Report *subReport)
{
    for (const Section *s : {&m_template.reportHeader, &m_template.reportFooter}) {
        for (const Box &b : s->boxes) {
            if (b.kind == BoxKind::SubReport &&
                b.name.compare(controlName, Qt::CaseInsensitive) == 0 && subReport != this) {
                m_subReports.insert(controlName.toLower(), subReport);
                return true;
            }
        }
    }
    return false;
}

Report *Report::subReport(const QString &controlName) const
{
    return m_subReports.value(controlName.toLower()).data();
}

// ---- Report: running and laying out

bool Report::guarded(const std::function<void()> &handler)
{
    // A handler's std::exception ends here as a message, so callers carry on past a failing
    // handler and still reset what they changed before the call, such as m_readingNow or
    // m_current.
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        msg::error(QString::fromUtf8(e.what()));
    }
    return false;
}

void Report::run(Output output)
{
    if (m_running || m_readingNow) {
        return; // a handler asking for another run of the same report while it runs or reads
    }
    m_running = true;
    m_output = output;
    emit recordsAboutToReset();
    dropRecords();
    guarded([this] { emit Initialize(); });
    // post() closes the last record the handler appended. If the handler throws, post() is
    // skipped: the record stays as far as it was filled, its post signals are not raised, and the
    // line after this block ends the editing.
    guarded([this] {
        emit FetchRecord();
        post();
    });
    m_editing = false;
    // Sub-reports run once this report's own records are there, so its handlers have had the
    // chance to set them up, and they are read to the end at once rather than in slices. Should
    // one lead back to this report, the m_running test at the top stops the circle.
    for (const QPointer<Report> &sub : std::as_const(m_subReports)) {
        if (sub) {
            sub->run(output);
            sub->finishReading();
        }
    }
    guarded([this] { layOut(); });
    // Laying out moves the current record along, so it is set to the first one here. m_running is
    // cleared before recordsReset, so that a listener may read on or run again, and the new serial
    // makes callbacks still waiting from an earlier run recognisable as stale.
    m_current = recordCount() > 0 ? 0 : -1;
    m_running = false;
    ++m_runSerial;
    emit recordsReset();
    if (m_source && m_readsInBackground) {
        m_readTimer->start();
    } else if (m_source && output == Output::Screen) {
        // The total row after the first screen has been painted: its sums can take the
        // engine a moment over a long list.
        const int serial = m_runSerial;
        // If another run finishes before this fires, the serials differ and the call is dropped.
        QTimer::singleShot(0, this, [this, serial] {
            if (serial == m_runSerial) {
                showTotalAhead();
            }
        });
    }
}

// Puts the total row below a list that is not read to its end yet, with sums supplied by
// m_summarySource. It applies only to a grid without groups and with a visible total row, and only
// once per run, while no run or read is going on.
void Report::showTotalAhead()
{
    const Grid &grid = m_template.grid;
    if (!m_source || m_totalAhead || m_running || m_readingNow || m_readsInBackground) {
        return;
    }
    if (!grid.total.visible || grid.total.cells.isEmpty() || !grid.groups.isEmpty()) {
        return;
    }
    // The requests follow the order of the cells. evaluateRow hands the answers out by position,
    // one per summary cell, so the reply must keep that order and length.
    QList<SummaryRequest> wanted;
    for (const Cell &cell : grid.total.cells) {
        if (cell.kind == BoxKind::Summary) {
            wanted.append({cell.source, cell.function});
        }
    }
    // An empty answer is right only when nothing was asked: a total row of plain texts wants 0
    // sums and is placed at once, while one with two sums gets 0 for 2 and makes placeTotalAhead
    // read the remaining records.
    if (!m_summarySource) {
        placeTotalAhead({}, wanted.size());
        return;
    }
    // An answer may come back after the report has been deleted or run again. The QPointer catches
    // the first case and the serial the second, and either way the answer is dropped.
    const QPointer<Report> self(this);
    const int serial = m_runSerial;
    const qsizetype count = wanted.size();
    guarded([&] {
        m_summarySource(wanted, [self, serial, count](const QList<QVariant> &given) {
            if (self && serial == self->m_runSerial) {
                self->placeTotalAhead(given, count);
            }
        });
    });
}

void Report::placeTotalAhead(const QList<QVariant> &given, qsizetype wanted)
{
    // Read to the end meanwhile, the report's own sums are there already.
    if (!m_source || m_totalAhead || m_running || m_readingNow) {
        return;
    }
    if (given.size() != wanted) {
        // No sums to be had but the report's own: the rest is read for them.
        m_readingForTotal = true;
        m_readTimer->start();
        return;
    }
    const Grid &grid = m_template.grid;
    const int n = recordCount();
    // Record n - 1 serves the cells that show a field; the summary cells take the given sums
    // instead of adding up the n records read so far. The row becomes the last band, which
    // layOut() lifts off and puts back as further records arrive.
    m_rows.append(evaluateRow(grid.total, n - 1, 0, n, &given));
    m_bands.append({Band::Total, -1, n - 1, int(m_rows.size() - 1)});
    m_totalAhead = true;
    emit bandsAppended(int(m_bands.size()) - 1, 1);
}

// Takes over the source and reads its first part at once. In a run for the screen that is
// FirstBatch records, with the rest left to the timer, readMore or finishReading; in other cases
// everything is asked for. A source set earlier is replaced, along with whatever it had not
// delivered.
void Report::readOn(std::unique_ptr<RecordSource> source)
{
    if (!source) {
        return;
    }
    if (m_readingNow) {
        // Rows handed over by a handler while others are read: taken whole, then and there.
        guarded([&] { source->read(*this, INT_MAX); });
        return;
    }
    m_source = std::move(source);
    const bool screen = m_running && m_output == Output::Screen;
    if (screen && !m_readTimer) {
        m_readTimer = new QTimer(this);
        // Single-shot, because readFor starts it again only after a slice has been read and laid
        // out. Slices cannot pile up, and the window handles its events between them.
        m_readTimer->setSingleShot(true);
        m_readTimer->setInterval(0);
        connect(m_readTimer, &QTimer::timeout, this, [this] { readFor(SliceTime); });
    }
    // The run lays out what is read now (outside a run nothing is laid out).
    m_readingNow = true;
    readRecords(screen ? FirstBatch : -1);
    m_readingNow = false;
}

// A negative count means everything. An empty m_source is the sign for the rest of the class that
// no more records come: it is dropped when the source has run out and also when reading fails, and
// layOut() then closes the report over the records it has.
bool Report::readRecords(int count)
{
    bool more = false;
    const bool ok = guarded([&] { more = m_source->read(*this, count < 0 ? INT_MAX : count); });
    post();
    m_editing = false;
    if (!ok || !more) {
        m_source.reset();
    }
    return ok && more;
}

// Outside a run, the records read are laid out and announced right away, and the record the window
// had current is restored afterwards, because reading moves it. A negative count reads all that is
// left.
void Report::readMore(int count)
{
    if (!m_source || m_readingNow) {
        return;
    }
    // Handlers raised while reading and laying out see the records as they stand; a run they
    // ask for waits (see run).
    m_readingNow = true;
    if (m_running) {
        readRecords(count); // the run lays them out
    } else {
        const int current = m_current;
        readRecords(count);
        showRead(current);
    }
    m_readingNow = false;
}

void Report::finishReading()
{
    readMore(-1);
}

void Report::readFor(int milliseconds)
{
    if (!m_source || m_readingNow || m_running) {
        return;
    }
    m_readingNow = true;
    const int current = m_current;
    QElapsedTimer clock;
    clock.start();
    // The clock is looked at only between batches of SliceRecords, so a slice can run over its
    // time by one batch. The layout follows once for all batches together.
    while (m_source && clock.elapsed() < milliseconds) {
        readRecords(SliceRecords);
    }
    showRead(current);
    m_readingNow = false;
    if (m_source && readsOnItsOwn()) {
        m_readTimer->start();
    }
}

void Report::showRead(int current)
{
    // With 50 detail bands and a total shown ahead there are 51 bands. When 200 more records
    // arrive, layOut() makes it 251 and the signal says 200 bands from position 50, above the
    // total row.
    const int before = int(m_bands.size());
    // Bands come in above a total row shown ahead of them.
    const int at = before - (m_totalAhead ? 1 : 0);
    guarded([this] { layOut(); });
    // The records read after the run leave the record the window looks at current.
    m_current = current;
    if (m_bands.size() > before) {
        emit bandsAppended(at, int(m_bands.size()) - before);
    }
    // Sums that boxValue cached while records were still coming in cover only part of the list;
    // emptying the cache makes the next request add up all of it.
    if (!m_source) {
        m_summaries.clear();
        emit readingFinished();
    }
}

// Returns the index just past the group's last record, or -1 while that end may lie in records not
// read yet. A group ends at the next record whose break level is the same or further out. With
// break levels 0, 2, 1, 2, 0 for two groups, the outer group from record 0 ends at 4 and the inner
// one at 2.
int Report::groupEnd(int record, int group)
{
    // The search goes on where the last one stopped when it looks for the same group's end.
    EndSearch &search = m_endSearch;
    // layOut() asks for the same open group after each slice, so keeping the position spares going
    // through a long group from its start every time.
    if (search.record != record || search.group != group) {
        search = {record, group, record + 1};
    }
    const int n = recordCount();
    while (search.next < n && m_breakAt[size_t(search.next)] > group) {
        ++search.next;
    }
    return search.next < n || !m_source ? search.next : -1;
}

// Can be called again and again: each call takes up at m_laidOut and adds bands for what has been
// read since. Footers of the last groups and the final total come only when the source is used up.
void Report::layOut()
{
    const int n = recordCount();
    const Grid &grid = m_template.grid;
    const int groupCount = int(grid.groups.size());
    // A total row shown ahead of its records stays the last band until they are all read,
    // when the report's own sums take its place.
    std::optional<Band> ahead;
    if (m_totalAhead && !m_bands.isEmpty() && m_bands.constLast().kind == Band::Total) {
        ahead = m_bands.takeLast();
    }
    if (!m_layoutStarted) {
        m_layoutStarted = true;
        m_groupFields.clear();
        for (const Group &g : grid.groups) {
            m_groupFields.append(fieldIndex(g.byField));
        }
        m_openedAt = QList<int>(groupCount, 0);
        m_breakAt.clear();
        m_endSearch = {};
    }
    // The outermost group level that starts anew at each record (groupCount: none).
    for (int i = int(m_breakAt.size()); i < n; ++i) {
        // Record 0 opens every group. With two groups, a change in the outer field gives 0, a
        // change in the inner field alone gives 1, and no change gives 2. Fields are compared from
        // the outside in, so an outer change also restarts the inner groups, whatever their fields
        // hold. A group on an unknown field never breaks by itself.
        int level = i == 0 ? 0 : groupCount;
        for (int g = 0; i > 0 && g < groupCount; ++g) {
            if (m_groupFields.at(g) >= 0 && !m_records.same(i, i - 1, m_groupFields.at(g))) {
                level = g;
                break;
            }
        }
        m_breakAt.push_back(quint8(level));
    }
    const auto closeGroups = [&](int downTo, int last) {
        // Inner groups close before outer ones, so footers stand in the reverse order of the
        // headers. Each footer sums from the record where its group opened up to and including
        // last.
        for (int g = groupCount - 1; g >= downTo; --g) {
            const GridRow &footer = grid.groups.at(g).footer;
            if (footer.visible) {
                m_current = last;
                m_rows.append(evaluateRow(footer, last, m_openedAt.at(g), last + 1));
                m_bands.append({Band::GroupFooter, qint16(g), last, int(m_rows.size() - 1)});
            }
        }
    };
    // A group's header sums over the whole group: records are laid out up to the first group
    // whose end has not been read yet.
    int i = m_laidOut;
    for (; i < n; ++i) {
        const int level = m_breakAt[size_t(i)];
        // If 200 records are read and the last group starts at 180, layout stops at 180 until that
        // group's end is known. Records inside a group need no test, because its end was found
        // before it was opened.
        if (level < groupCount && groupEnd(i, level) < 0) {
            break;
        }
        if (i > 0 && level < groupCount) {
            closeGroups(level, i - 1);
        }
        for (int g = level; g < groupCount; ++g) {
            m_openedAt[g] = i;
            // Never -1 here: an inner group ends no later than the outer one, whose end the test
            // above has already found.
            const int end = groupEnd(i, g);
            m_current = i;
            // Raised before the header is evaluated and with the group's first record current, so
            // a parameter set in the handler already shows in the header. It is raised for hidden
            // headers too.
            emit GroupBegin(g);
            const GridRow &header = grid.groups.at(g).header;
            if (header.visible) {
                m_rows.append(evaluateRow(header, i, i, end));
                m_bands.append({Band::GroupHeader, qint16(g), i, int(m_rows.size() - 1)});
            }
        }
        // A detail band holds no row (-1): its cells are formatted from the record when formatBand
        // asks for them, so a long list costs one small entry per record here.
        m_bands.append({Band::Detail, -1, i, -1});
        m_laidOut = i + 1;
    }
    // While records are still to come, the total goes back to the end, now pointing at the newest
    // record. Otherwise it is dropped and the block below adds the final one. Its entry in m_rows
    // stays behind, so the row numbers held by other bands remain valid.
    if (ahead && (m_source || m_laidOut < n)) {
        ahead->record = n - 1;
        m_bands.append(*ahead);
    } else if (ahead) {
        m_totalAhead = false;
    }
    // Happens once: m_laidOut ends at n + 1, so a later call fails this test and does not add the
    // footers and the total again. A report without records gets no total row.
    if (!m_source && m_laidOut == n && n > 0) {
        closeGroups(0, n - 1);
        if (grid.total.visible) {
            m_rows.append(evaluateRow(grid.total, n - 1, 0, n));
            m_bands.append({Band::Total, -1, n - 1, int(m_rows.size() - 1)});
        }
        m_laidOut = n + 1; // closed
    }
}

// Evaluates each cell once, at layout time, into lists that follow the row's cells by index; a
// cell of another kind adds an empty entry to keep them in step. The records from up to, but not
// including, to go into the summaries. Pages are not known yet, so resolve works with its default
// page arguments.
PreparedRow Report::evaluateRow(const GridRow &row, int record, int from, int to,
                                const QList<QVariant> *summaries)
{
    PreparedRow prepared;
    int given = 0;
    for (const Cell &cell : row.cells) {
        QString format = cell.format;
        if (format.isEmpty()) {
            // A cell without a format of its own takes that of its column, so a sum looks like the
            // figures above it.
            const int column = m_template.grid.columnIndex(cell.column);
            if (column >= 0) {
                format = m_template.grid.columns.at(column).format;
            }
        }
        QVariant v;
        QString text;
        switch (cell.kind) {
        case BoxKind::Text:
            text = expandPlaceholders(cell.text,
                                      [&](const QString &name) { return resolve(name, record); });
            v = text;
            break;
        case BoxKind::Field:
            v = value(record, fieldIndex(cell.source));
            break;
        case BoxKind::Parameter:
            v = parameter(cell.source);
            break;
        case BoxKind::SystemVariable:
            v = resolve(cell.source, record);
            break;
        case BoxKind::Summary:
            if (summaries) {
                // As the report's own: a sum over no value is 0, a count a whole number.
                const QVariant s = summaries->value(given++);
                if (cell.function == SummaryFunction::Count) {
                    v = s.toInt();
                } else if (!s.isNull() || cell.function == SummaryFunction::Sum) {
                    v = s.toDouble();
                }
            } else {
                v = summary(fieldIndex(cell.source), cell.function, from, to);
            }
            break;
        default:
            break;
        }
        if (cell.kind != BoxKind::Text) {
            text = formatValue(v, format);
        }
        prepared.values.append(v);
        prepared.texts.append(text);
    }
    return prepared;
}

// Count gives the number of records, empty ones included, while the other functions skip empty
// values. For 10, empty and 20, Count is 3, Sum 30 and Average 15. Over no values at all, Average,
// Min and Max are empty rather than 0.
QVariant Report::summary(int field, SummaryFunction function, int from, int to) const
{
    if (function == SummaryFunction::Count) {
        return std::max(0, to - from);
    }
    if (field < 0 || field >= fieldCount()) {
        return {};
    }
    const bool text = fieldType(field) == FieldType::Text;
    // Sums of money are decimal: a column of cents adds up to cents, never to a binary drift
    // beside them.
    DecimalSum sum;
    double low = 0;
    double high = 0;
    int count = 0;
    for (int i = std::max(0, from); i < std::min(to, recordCount()); ++i) {
        if (m_records.isNull(i, field)) {
            continue;
        }
        double d = 0;
        // Numeric fields are read straight from the store, without making a QVariant per record.
        // Text is converted first, and a text for which coerce returns a null value is left out of
        // both the sum and the count.
        if (fieldType(field) == FieldType::Float || fieldType(field) == FieldType::Integer) {
            d = m_records.number(i, field);
        } else {
            const QVariant v = text ? coerce(FieldType::Float, value(i, field)) : value(i, field);
            if (v.isNull()) {
                continue;
            }
            d = v.toDouble();
        }
        low = count == 0 ? d : std::min(low, d);
        high = count == 0 ? d : std::max(high, d);
        sum.add(d);
        ++count;
    }
    switch (function) {
    case SummaryFunction::Sum:
        return sum.value();
    case SummaryFunction::Average:
        return count > 0 ? QVariant(sum.value() / count) : QVariant();
    case SummaryFunction::Min:
        return count > 0 ? QVariant(low) : QVariant();
    case SummaryFunction::Max:
        return count > 0 ? QVariant(high) : QVariant();
    case SummaryFunction::Count:
        break;
    }
    return {};
}

// Fields come before parameters, and parameters before the built-in names, so a field called
// "Date" hides the current date. Names are compared without regard to case, and an unknown one
// gives an empty QVariant.
QVariant Report::resolve(const QString &name, int record, int page, int pageCount) const
{
    const int f = fieldIndex(name);
    if (f >= 0) {
        return value(record, f);
    }
    const int p = indexOfName(m_parameterNames, name);
    if (p >= 0) {
        return m_parameterValues.at(p);
    }
    const auto is = [&](const char *n) {
        return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    };
    if (is("PageNumber")) {
        return page;
    }
    if (is("PageCount")) {
        return pageCount;
    }
    if (is("Date")) {
        return QDate::currentDate();
    }
    if (is("DateTime")) {
        // Rebuilt from hour, minute and second to drop the milliseconds.
        const QDateTime now = QDateTime::currentDateTime();
        return coerce(FieldType::DateTime,
                      QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                  now.time().second())));
    }
    if (is("Time")) {
        return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    }
    if (is("RecordCount")) {
        return recordCount();
    }
    if (is("Title")) {
        return m_template.title;
    }
    return {};
}

QVariant Report::boxValue(const Box &box, int record, int page, int pageCount) const
{
    switch (box.kind) {
    case BoxKind::Field:
        return value(record, fieldIndex(box.source));
    case BoxKind::Parameter:
        return parameter(box.source);
    case BoxKind::SystemVariable:
        return resolve(box.source, record, page, pageCount);
    case BoxKind::Summary: {
        const int field = fieldIndex(box.source);
        // Page sections are formatted again for each page, so their sums over the whole report are
        // kept. The function takes the low 8 bits and the field the bits above: field 3 starts at
        // 768. The cast to quint32 turns an unknown field, -1, into a positive number before the
        // shift.
        const quint64 key = (quint64(quint32(field)) << 8) | quint64(box.function);
        const auto it = m_summaries.constFind(key);
        if (it != m_summaries.constEnd()) {
            return *it;
        }
        const QVariant v = summary(field, box.function, 0, recordCount());
        m_summaries.insert(key, v);
        return v;
    }
    default:
        return {};
    }
}

void Report::formatting(FormattedSection &section, int record)
{
    static const QMetaMethod sectionFormat = QMetaMethod::fromSignal(&Report::SectionFormat);
    if (!isSignalConnected(sectionFormat)) {
        return; // nothing to raise it for, on every row of every page
    }
    // The record being formatted is made current so that a handler reading field() gets that row's
    // values. The earlier one is put back afterwards, since formatting for display must not move
    // the record the window looks at.
    const int saved = m_current;
    m_current = record;
    ++m_formatting;
    guarded([&] { emit SectionFormat(&section); });
    --m_formatting;
    m_current = saved;
}

FormattedSection Report::formatBand(int index)
{
    const Band band = m_bands.at(index);
    // The names and colours of every detail row are shared; its values and texts are its own.
    FormattedSection fs = band.kind == Band::Detail ? m_detail : FormattedSection();
    fs.m_record = band.record;
    fs.m_group = band.group;
    const Grid &grid = m_template.grid;
    if (band.kind == Band::Detail) {
        QList<QVariant> values;
        QStringList texts;
        values.reserve(grid.columns.size());
        texts.reserve(grid.columns.size());
        for (qsizetype c = 0; c < grid.columns.size(); ++c) {
            values.append(value(band.record, m_columnField.at(c)));
            texts.append(formatValue(values.constLast(), grid.columns.at(c).format));
        }
        // Both lists were built column by column, in the same order as the names copied from
        // m_detail; a different order would put values under the wrong names.
        fs.m_values = std::move(values);
        fs.m_texts = std::move(texts);
    } else {
        const GridRow *row = &grid.total;
        fs.m_kind = FormattedSection::Total;
        if (band.kind == Band::GroupHeader) {
            fs.m_kind = FormattedSection::GroupHeader;
            row = &grid.groups.at(band.group).header;
        } else if (band.kind == Band::GroupFooter) {
            fs.m_kind = FormattedSection::GroupFooter;
            row = &grid.groups.at(band.group).footer;
        }
        // Takes the cells as evaluated during layout; only colours and names come from the
        // template. A parameter changed since then does not show here until the next run.
        const PreparedRow &prepared = m_rows.at(band.row);
        fs.reserve(row->cells.size());
        for (qsizetype i = 0; i < row->cells.size(); ++i) {
            const Cell &cell = row->cells.at(i);
            fs.add(cell.name.isEmpty() ? cell.column : cell.name, cell.column,
                   prepared.values.at(i), prepared.texts.at(i), cell.color);
        }
    }
    formatting(fs, band.record);
    return fs;
}

// Evaluated afresh on each call, unlike the grid's rows, because page and pageCount differ from
// page to page. Boxes have no alias, so handlers find them by name only.
FormattedSection Report::formatSection(FormattedSection::Kind kind, int record, int page,
                                       int pageCount)
{
    FormattedSection fs;
    fs.m_kind = kind;
    fs.m_record = record;
    for (const Box &box : sectionOf(m_template, kind).boxes) {
        QVariant v;
        QString text;
        if (box.kind == BoxKind::Text) {
            text = expandPlaceholders(box.text, [&](const QString &name) {
                return resolve(name, record, page, pageCount);
            });
            v = text;
        } else {
            v = boxValue(box, record, page, pageCount);
            text = formatValue(v, box.format);
        }
        fs.add(box.name, QString(), v, text, box.color);
    }
    formatting(fs, record);
    return fs;
}

// ---- Report: outputs

namespace {
// A text cut at its box is never cut silently: the pages print, and the user hears where they
// are incomplete (a text that does not fit even at the smallest size a text shrinks to).
void tellCutTexts(int count, QWidget *parent)
{
    if (count > 0) {
        msg::warn(QStringLiteral("提示：有 %1 处文字太长，缩到最小的字也放不下它的格子，"
                                 "打印出来不完整。")
                      .arg(count),
                  QStringLiteral("提示"), parent);
    }
}
} // namespace

void Report::printPreview(QWidget *parent)
{
    run(Output::Preview);
    QPrinter printer(QPrinter::HighResolution);
    Renderer::setUp(m_template.page, printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("F_ReportPreview"));
    dialog.setWindowTitle(m_template.title.isEmpty()
                              ? QStringLiteral("打印预览")
                              : m_template.title + QStringLiteral(" - 打印预览"));
    dialog.resize(1000, 760);
    // The preview asks for painting again whenever its layout changes. Only the rendering is
    // repeated then; the records stay those of the one run above.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { Renderer(*this).render(target); });
    msg::exec(&dialog);
}

bool Report::print(bool showPrintDialog, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    Renderer::setUp(m_template.page, printer);
    if (showPrintDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("F_ReportPrint"));
        dialog.setWindowTitle(QStringLiteral("打印"));
        if (msg::exec(&dialog) != QDialog::Accepted) {
            return false;
        }
    }
    // Runs only once the dialog has been accepted, so cancelling costs no fetching and leaves the
    // present records alone. from and to stay 0 unless the user chose a range of pages.
    run(Output::Print);
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    Renderer renderer(*this);
    if (!renderer.render(&printer, from, to)) {
        msg::error(QStringLiteral("提示：打印失败，请检查打印机。"));
        return false;
    }
    tellCutTexts(renderer.cutTexts(), parent);
    return true;
}

bool Report::exportPdf(const QString &fileName)
{
    run(Output::Export);
    // QSaveFile writes to a temporary file and puts it in place at commit(). A return before that
    // leaves a file already at this path as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    bool ok = false;
    int cut = 0;
    {
        // The block ends the writer's life before commit(), so nothing writes to the file after it
        // has been put in place.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Norlo"));
        writer.setTitle(m_template.title);
        Renderer::setUp(m_template.page, writer);
        Renderer renderer(*this);
        ok = renderer.render(&writer);
        cut = renderer.cutTexts();
    }
    if (!ok || !file.commit()) {
        return false;
    }
    tellCutTexts(cut, nullptr);
    return true;
}

bool Report::exportExcel(const QString &fileName, bool showOptions, bool openWhenDone,
                         QWidget *parent)
{
    ExportOptions options;
    options.fileName = fileName;
    options.title =
        parent && !parent->windowTitle().isEmpty() ? parent->windowTitle() : m_template.title;
    options.openWhenDone = openWhenDone;
    // The options dialog goes before a given file name: what the user settles there replaces all
    // the options, openWhenDone included. Without it, only an empty file name brings up a
    // question. The report runs after either dialog, so cancelling leaves its records untouched.
    if (showOptions) {
        ExportDialog dialog(options, parent);
        if (msg::exec(&dialog) != QDialog::Accepted) {
            return false;
        }
        options = dialog.options();
    } else if (fileName.isEmpty()) {
        QFileDialog dialog(parent, QStringLiteral("导出到 Excel"),
                           proposedExportFile(options.title),
                           QStringLiteral("Excel 工作簿 (*.xlsx)"));
        dialog.setObjectName(QStringLiteral("F_ReportExportFile"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        // The list is tested for being empty because constFirst() below requires at least one
        // entry.
        if (msg::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        options.fileName = dialog.selectedFiles().constFirst();
    }
    run(Output::Export);
    QString error;
    if (!writeXlsx(*this, options, &error)) {
        msg::error(msg::fileFailure(QStringLiteral("提示：导出失败，文件没有写好。"), error),
                   QStringLiteral("提示"), parent);
        return false;
    }
    // The export itself has succeeded by now, so failing to open the file brings a warning with
    // its path, and the result is still true.
    if (options.openWhenDone && !::openWithDesktop(options.fileName)) {
        msg::warn(QStringLiteral("提示：文件已经导出，但没能打开它。这台电脑上可能没有能打开 Excel "
                                 "文件的程序，请在文件夹中找到它再打开。\n") +
                      QDir::toNativeSeparators(options.fileName),
                  QStringLiteral("提示"), parent);
    }
    return true;
}

namespace {
QString userTemplateFolder()
{
    return QDir(paths::dataFolder()).filePath(QStringLiteral("Report"));
}
} // namespace

// A template saved by the user goes before the shipped one of the same name. The second path is
// returned without a check, so the caller finds out on loading whether it exists.
QString templateFile(const QString &name)
{
    const QString saved = paths::resolveNoCase(userTemplateFolder(), name);
    if (QFileInfo::exists(saved)) {
        return saved;
    }
    return paths::resolveNoCase(paths::programFile(QStringLiteral("Report")), name);
}

QString templateSaveFile(const QString &path)
{
    const QFileInfo file(path);
    const QString shipped = paths::programFile(QStringLiteral("Report"));
    // Canonical paths are compared so that links or ".." in the path do not hide that it leads to
    // the shipped folder. A path in any other folder is returned unchanged.
    if (QFileInfo(file.absolutePath()).canonicalFilePath() !=
        QFileInfo(shipped).canonicalFilePath()) {
        return path;
    }
    privatefiles::makeFolder(userTemplateFolder()); // a failure shows as the save's own error
    // Saving under the same file name in the user's folder is what makes templateFile pick this
    // copy next time. Matching without regard to case lets a copy already there be written over
    // instead of gaining a twin in another spelling.
    return paths::resolveNoCase(userTemplateFolder(), file.fileName());
}

} // namespace report
