// The report object: a template, its detail record set, parameters and sub-reports, and the
// events through which the owning window fills and formats it. One object serves the viewer
// on screen, the preview, the printer, PDF and the Excel export; each of them runs the report
// afresh (Initialize, FetchRecord, then groups and sums).
#pragma once

#include "platform/report/recordtable.h"
#include "platform/report/reporttemplate.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWidget;

namespace report {

// One line of the grid as the report is laid out: a record's detail row, the header or footer
// of a group, or the total row.
struct Band
{
    enum Kind : quint8 { Detail, GroupHeader, GroupFooter, Total };
    Kind kind = Detail;
    qint16 group = -1; // group of a header or footer (0 is the outermost)
    int record = -1;   // the detail's record; a header's first record, a footer's last one
    int row = -1;      // evaluated cells of a group or total row, in Report::preparedRow
};

// What SectionFormat hands to the window: one section about to be drawn, with the text and
// colour of each of its cells or boxes, found by name without case. For the detail row the
// names are the columns' cell names (a column's field name finds it too).
class FormattedSection
{
public:
    enum Kind {
        ReportHeader,
        PageHeader,
        Detail,
        GroupHeader,
        GroupFooter,
        Total,
        ReportFooter,
        PageFooter
    };

    Kind kind() const { return m_kind; }
    bool isDetail() const { return m_kind == Detail; } // the detail grid's content row
    int group() const { return m_group; }
    int record() const { return m_record; }

    int count() const { return int(m_names.size()); }
    int indexOf(const QString &name) const; // -1 when the section has no such cell or box
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    QString name(int i) const { return m_names.at(i); }
    QString text(int i) const { return m_texts.at(i); }
    QVariant value(int i) const { return m_values.at(i); }
    QColor textColor(int i) const { return m_colors.at(i); }
    QString text(const QString &name) const;
    QVariant value(const QString &name) const;
    QColor textColor(const QString &name) const;
    // Ignored for a name the section lacks, so a window need not test its template first.
    void setTextColor(const QString &name, const QColor &color);
    void setText(const QString &name, const QString &text);

private:
    friend class Report;
    void add(const QString &name, const QString &alias, const QVariant &value, const QString &text,
             const QColor &color);
    void reserve(qsizetype count);

    Kind m_kind = Detail;
    int m_group = -1;
    int m_record = -1;
    QStringList m_names;
    QStringList m_aliases;
    QList<QVariant> m_values;
    QStringList m_texts;
    QList<QColor> m_colors;
};

// The cells of a group or total row, evaluated when the report was laid out (parameters as
// GroupBegin left them, sums over the group's records whatever pages they fall on).
struct PreparedRow
{
    QList<QVariant> values;
    QStringList texts;
};

class Report;

// Where a report reads its records from after its fetch has handed it the first of them: the
// rest of a result set (fillReportFromRecordset).
class RecordSource
{
public:
    virtual ~RecordSource() = default;
    // Appends and posts up to `count` more records; false once none is left. Throws
    // std::exception when the rows cannot be read to their end.
    virtual bool read(Report &report, int count) = 0;
};

// One summary of the total row that a list read as it is scrolled asks of where its records
// come from (Report::setSummarySource).
struct SummaryRequest
{
    QString field;
    SummaryFunction function = SummaryFunction::Sum;
};

class Report : public QObject
{
    Q_OBJECT
    // 1 while a section is being formatted for any output, so SectionFormat colours apply on
    // screen, in the preview, on paper and in PDF alike; 0 otherwise.
    Q_PROPERTY(int state READ state)

public:
    enum class Output { None, Screen, Preview, Print, Export };

    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // Template. A missing or unreadable file leaves an empty template and returns false, with
    // the reason in *error.
    bool loadFromFile(const QString &path, QString *error = nullptr);
    bool saveToFile(const QString &path, QString *error = nullptr) const;
    QString fileName() const { return m_fileName; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    void setReportTemplate(const ReportTemplate &t);

    // Detail record set. Field names compare without case; a name the template lacks reads
    // empty (0, false) and is not set.
    int fieldCount() const { return int(m_template.fields.size()); }
    int fieldIndex(const QString &name) const;
    QString fieldName(int field) const { return m_template.fields.at(field).name; }
    FieldType fieldType(int field) const { return m_template.fields.at(field).type; }
    int recordCount() const { return m_records.count(); }
    int currentRecord() const { return m_current; }
    void setCurrentRecord(int record);
    // A new empty record becomes the current one; post() raises BeforePostRecord for it, keeps
    // it and raises ProcessRecord. Appending again posts the previous record first.
    void append();
    void post();
    void clearRecords();
    // The value converted to the field's type (null when it does not convert).
    void setFieldValue(int field, const QVariant &value);
    QVariant fieldValue(int field) const;
    QVariant value(int record, int field) const;
    // The records themselves, for outputs that read many of them.
    const RecordTable &records() const { return m_records; }

    QVariant field(const QString &name) const;
    QString fieldAsText(const QString &name) const;
    int fieldAsInteger(const QString &name) const;
    double fieldAsFloat(const QString &name) const;
    bool fieldAsBoolean(const QString &name) const;
    QDateTime fieldAsDateTime(const QString &name) const;
    void setField(const QString &name, const QVariant &value);
    void setFieldText(const QString &name, const QString &text) { setField(name, text); }
    void setFieldInteger(const QString &name, int value) { setField(name, value); }
    void setFieldFloat(const QString &name, double value) { setField(name, value); }
    void setFieldBoolean(const QString &name, bool value) { setField(name, value); }
    void setFieldDate(const QString &name, const QDateTime &value) { setField(name, value); }
    void setFieldDate(const QString &name, const QDate &value) { setField(name, value); }

    // Parameters by name (without case); one the template does not declare is added.
    void setParameter(const QString &name, const QVariant &value);
    QVariant parameter(const QString &name) const;

    // Attaches `subReport` to the sub-report slot `controlName` of the report header or
    // footer; false when the template has no such slot. The sub-report is not owned.
    bool attachSubReport(const QString &controlName, Report *subReport);
    Report *subReport(const QString &controlName) const;

    // Runs the report afresh for an output: Initialize, the records cleared, FetchRecord,
    // sub-reports run, then groups (GroupBegin) and sums laid out. An exception thrown by a
    // handler is shown under "提示" and the report keeps what was fetched.
    void run(Output output);
    bool isRunning() const { return m_running; }
    Output output() const { return m_output; } // of the run in progress or the last one
    int state() const { return m_formatting > 0 ? 1 : 0; }

    // Hands the report the rest of its records, from its FetchRecord handler. A run for the
    // screen reads the first of them now and the others a slice at a time from the event
    // loop, or sooner as the viewer asks (readMore), laying out bands as they come; group and
    // total rows follow their records, and search texts collected by ProcessRecord too. Any
    // other run reads them all now. The source goes with the records.
    void readOn(std::unique_ptr<RecordSource> source);
    // Records are still to be read for the screen.
    bool isReading() const { return m_source != nullptr; }
    // Reads up to `count` more records (-1: all) and lays them out.
    void readMore(int count);
    // Reads and lays out every record left: whatever needs them all calls it first.
    void finishReading();
    // Whether a run for the screen reads on from the event loop after its first records (the
    // default) or only as the viewer asks: a list of a million rows is never read whole when
    // nobody scrolls to its end.
    void setReadsInBackground(bool on) { m_readsInBackground = on; }
    bool readsInBackground() const { return m_readsInBackground; }
    // Where such a list works out the summaries of its total row over every record its fetch
    // gives (the engine's sums): it answers through `reply`, at once or later from the event
    // loop, with one value per request in order, or none when it cannot. The total row then
    // shows below the records read so far, and the report's own sums replace it once every
    // record is read. Without a source, or when it gives none, the rest is read in the
    // background so that the total row comes. Not for grouped templates, whose group rows need
    // their records.
    using SummaryReply = std::function<void(const QList<QVariant> &)>;
    using SummarySource = std::function<void(const QList<SummaryRequest> &, SummaryReply reply)>;
    void setSummarySource(SummarySource source) { m_summarySource = std::move(source); }
    static constexpr int FirstBatch = 500;   // records read for the first screen
    static constexpr int SliceRecords = 250; // records read between looks at the clock
    static constexpr int SliceTime = 15;     // milliseconds of reading per turn of the loop

    // The laid-out grid of the last run.
    const QList<Band> &bands() const { return m_bands; }
    const PreparedRow &preparedRow(int row) const { return m_rows.at(row); }
    // The section of a band or a free section, formatted: values, texts, colours, then
    // SectionFormat raised with the band's record current.
    FormattedSection formatBand(int band);
    FormattedSection formatSection(FormattedSection::Kind kind, int record, int page,
                                   int pageCount);
    // The value of a name for placeholders: field of `record`, parameter, or one of the system
    // variables PageNumber, PageCount, Date, DateTime, Time, RecordCount, Title.
    QVariant resolve(const QString &name, int record, int page = 0, int pageCount = 0) const;
    // A summary over the records [from, to) of a field.
    QVariant summary(int field, SummaryFunction function, int from, int to) const;

    // Outputs. Each runs the report afresh. The preview and the print dialog are modal and
    // go through the dialog seam; the export asks for its file and options first (unless a
    // file is given and showOptions is false) and opens the file when done if asked.
    void printPreview(QWidget *parent = nullptr);
    bool print(bool showPrintDialog = true, QWidget *parent = nullptr);
    bool exportPdf(const QString &fileName);
    bool exportExcel(const QString &fileName = {}, bool showOptions = true,
                     bool openWhenDone = true, QWidget *parent = nullptr);

signals:
    void Initialize();
    void FetchRecord();
    void BeforePostRecord();
    void ProcessRecord();
    void GroupBegin(int group);
    void SectionFormat(report::FormattedSection *section);

    // For views of the record set: a run is about to replace the records, and has.
    void recordsAboutToReset();
    void recordsReset();
    // Records read after the run were laid out as `count` bands from `first` on: at the end,
    // or just above the total row when it shows ahead of its records.
    void bandsAppended(int first, int count);
    // The last record has been read and the group and total rows laid out.
    void readingFinished();

private:
    void rebuildIndexes();
    void dropRecords();
    void layOut();
    int groupEnd(int record, int group);
    bool readRecords(int count);
    void readFor(int milliseconds);
    void showRead(int current);
    PreparedRow evaluateRow(const GridRow &row, int record, int from, int to,
                            const QList<QVariant> *summaries = nullptr);
    void showTotalAhead();
    void placeTotalAhead(const QList<QVariant> &given, qsizetype wanted);
    bool readsOnItsOwn() const { return m_readsInBackground || m_readingForTotal; }
    QVariant boxValue(const Box &box, int record, int page, int pageCount) const;
    bool guarded(const std::function<void()> &handler);
    void formatting(FormattedSection &section, int record);

    ReportTemplate m_template;
    QString m_fileName;
    QHash<QString, int> m_fieldIndex;        // lower-case name -> field
    mutable QHash<QString, int> m_spellings; // name as the handlers spell it -> field
    QList<int> m_columnField;                // field of each column, -1 when none
    FormattedSection m_detail;               // a detail row's names and colours
    RecordTable m_records;
    int m_current = -1;
    bool m_editing = false;

    QStringList m_parameterNames;
    QList<QVariant> m_parameterValues;
    QList<std::optional<FieldType>> m_parameterTypes; // none: not declared, kept as set
    QHash<QString, QPointer<Report>> m_subReports;    // lower-case slot name

    std::unique_ptr<RecordSource> m_source; // the records left to read
    QTimer *m_readTimer = nullptr;
    bool m_readingNow = false;
    bool m_readsInBackground = true;
    bool m_readingForTotal = false; // read on in the background after all, for the total row
    SummarySource m_summarySource;
    bool m_totalAhead = false; // the last band is a total row shown ahead of its records
    int m_runSerial = 0;

    QList<Band> m_bands;
    QList<PreparedRow> m_rows;
    // How far the records are laid out: the group levels that break at each record, the
    // records laid out (one more once the groups and the total are closed), where the open
    // groups began, and the search for the end of the group a record opens.
    struct EndSearch
    {
        int record = -1;
        int group = -1;
        int next = 0;
    };
    bool m_layoutStarted = false;
    std::vector<quint8> m_breakAt;
    int m_laidOut = 0;
    QList<int> m_groupFields;
    QList<int> m_openedAt;
    EndSearch m_endSearch;
    mutable QHash<quint64, QVariant> m_summaries; // report-wide sums of free boxes
    Output m_output = Output::None;
    bool m_running = false;
    int m_formatting = 0;
};

// The template file `name`, its name resolved without case: the one the user saved
// ($XDG_DATA_HOME/norlo/Report/) when there is one, else the one the program folder ships
// (Report/ there).
QString templateFile(const QString &name);
// Where a template read from `path` is saved: a template of the program folder (read-only)
// goes to the user's Report folder under its own name, where it shadows the shipped one; any
// other file is saved where it is.
QString templateSaveFile(const QString &path);

} // namespace report
