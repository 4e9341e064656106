/*
 * Shows the documents of one kind in a searchable list and carries out the toolbar commands on the
 * selected row. The kind and the list description are turned into the base window's configuration,
 * and the base supplies the report and viewer that createBody then wires up. A command starts from
 * currentRow(), which reads the loaded records and not the database, so what it refuses here is a
 * first filter. Deletions and audits go through a DocumentStore made for that one call, and its
 * answer decides the message and whether the list is loaded again.
 */
#include "core/documents/documentlistwindow.h"

#include "core/daterangebar.h"
#include "core/documents/documenteditwindow.h"
#include "core/documents/documentstore.h"
#include "core/documents/printedform.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "platform/sql/sql.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace documents {
namespace {

// Rows count as audited when the listed text equals this exactly, so the list procedure has to
// return the same text.
const QString Audited = QStringLiteral("已审");

frames::ListWindowConfig listConfig(const DocumentKind &k, const DocumentList &list)
{
    frames::ListWindowConfig l;
    l.name = list.window;
    l.caption = list.caption;
    l.menuKey = k.menuKey;
    l.table = k.headerTable;
    l.idColumn = k.header.id;
    l.listProcedure = list.procedure;
    l.templateFile = list.listTemplate;
    l.searchFields = list.searchFields;
    l.searchFieldStartsEmpty = list.searchFieldStartsEmpty;
    // Every bar has 审核 and 反审 under their rights; 重打 and 设置 as the list says.
    l.toolBar = list.reprint  ? frames::ToolBar::Document
                : list.design ? frames::ToolBar::Ten
                              : frames::ToolBar::Nine;
    l.audit = true;
    l.editWindow = k.editWindow;
    return l;
}

} // namespace

// The kind is copied, not moved, because kind.ownList() is an argument of the same call and
// arguments are evaluated in no fixed order.
DocumentListWindow::DocumentListWindow(DocumentKind kind, QWidget *parent)
    : DocumentListWindow(kind, kind.ownList(), parent)
{
}

// The base is constructed before the members, so listConfig reads both parameters while they are
// still whole; they are moved from afterwards.
DocumentListWindow::DocumentListWindow(DocumentKind kind, DocumentList list, QWidget *parent)
    : frames::CatalogListWindow(listConfig(kind, list), parent), m_kind(std::move(kind)),
      m_list(std::move(list))
{
}

// Keeps the two date edits that listCall and the BeforePostRecord handler read later.
void DocumentListWindow::addSearchBarLead(QWidget *panel, QHBoxLayout *row)
{
    const DateRangeBar dates = addDateRangeBar(row, panel, QStringLiteral("日  期"));
    m_start = dates.start;
    m_end = dates.end;
}

QWidget *DocumentListWindow::createBody()
{
    QWidget *body = frames::CatalogListWindow::createBody();
    report::Report *r = report();
    // The record set carries the number and audit text whatever the template declares: the
    // buttons read them from the selected row.
    report::ReportTemplate t = r->reportTemplate();
    for (const QString &column : {m_kind.header.number, m_kind.header.check}) {
        // A field the template already declares keeps its declared type.
        if (t.fieldIndex(column) < 0) {
            t.fields.append({column, report::FieldType::Text});
        }
    }
    // t is a copy of the template, so the added fields reach the report through this call.
    r->setReportTemplate(t);
    // The dates are read when a record is posted, not when the handler is connected, so the report
    // carries the range chosen at that time.
    connect(r, &report::Report::BeforePostRecord, this, [this, r] {
        r->setFieldDate(QStringLiteral("FristDate"), m_start->date());
        r->setFieldDate(QStringLiteral("LastDate"), m_end->date());
    });
    connect(r, &report::Report::SectionFormat, this, [this, r](report::FormattedSection *section) {
        if (section->isDetail() && m_list.paintsAudit) {
            const bool audited = r->fieldAsText(m_kind.header.check) == Audited;
            // Black is set explicitly, so an unaudited row does not depend on the colour left by
            // the row before it.
            section->setTextColor(m_kind.header.check, audited ? Qt::red : Qt::black);
        }
    });
    connect(viewer(), &report::ReportViewer::recordDoubleClicked, this,
            &DocumentListWindow::previewChosenRow);
    connect(viewer(), &report::ReportViewer::recordEntered, this,
            &DocumentListWindow::previewChosenRow);
    return body;
}

// The parameters are positional: first date, last date, search field index as text, search text.
// Without dates the index moves up to first place.
std::optional<frames::CatalogListWindow::ListCall>
DocumentListWindow::listCall(int searchIndex, const QString &searchText) const
{
    if (m_list.procedure.isEmpty()) {
        return std::nullopt;
    }
    if (!m_list.hasDates) {
        // The dates only reach the report's FristDate and LastDate.
        return ListCall{m_list.procedure, {QString::number(searchIndex), searchText}};
    }
    return ListCall{m_list.procedure,
                    {m_start->date(), m_end->date(), QString::number(searchIndex), searchText}};
}

// With no viewer, no selection or an index past the loaded records this gives a default Row.
// Callers recognise that by id 0 or by the empty number.
DocumentListWindow::Row DocumentListWindow::currentRow() const
{
    const int record = viewer() ? viewer()->currentRecord() : -1;
    const report::Report *r = report();
    if (record < 0 || record >= r->recordCount()) {
        return {};
    }
    return {r->value(record, r->fieldIndex(m_kind.header.id)).toLongLong(),
            r->value(record, r->fieldIndex(m_kind.header.number)).toString().trimmed(),
            r->value(record, r->fieldIndex(m_kind.header.check)).toString() == Audited,
            r->value(record, r->fieldIndex(m_kind.header.check)).toString()};
}

// An audited row stops EDIT alone, and then only for kinds that do not open audited documents
// read-only. Other commands go on whatever the row's state.
void DocumentListWindow::openEditWindow(const QString &command)
{
    const Row row = currentRow();
    if (command == QLatin1String("EDIT") && row.audited && !m_kind.auditedOpensReadOnly) {
        msg::warn(m_kind.auditedNoEdit, QStringLiteral("提示"), this);
        return;
    }
    // The row's audit text goes with it (Get_Check): an audited document opens to be read.
    const bool changing = command == QLatin1String("EDIT");
    runDocumentEditWindow(m_kind, row.id, command, this, row.auditText,
                          openingButtonStates(m_kind, !changing));
    if (changing && m_list.refreshAfterChange) {
        refreshList();
    }
}

// The row is read once, before the question, so the id removed is that of the row the operator was
// asked about.
void DocumentListWindow::deleteCurrent()
{
    const Row row = currentRow();
    if (row.id == 0) {
        return;
    }
    if (row.audited) {
        msg::warn(m_kind.auditedNoDelete, QStringLiteral("提示"), this);
        return;
    }
    if (!msg::ask(QStringLiteral("确认要删除记录吗?"), QStringLiteral("提示"), msg::Icon::Question,
                  this, msg::No)) {
        return;
    }
    std::optional<Refusal> refusal;
    try {
        refusal = DocumentStore(m_kind, sql::mainConnection()).remove(row.id);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Deleting, this);
        return;
    }
    if (refusal) {
        msg::warn(refusal->message, QStringLiteral("提示"), this);
        // A record already gone still leads to the reload, which takes its row off the list;
        // another refusal leaves the list as it is. The two are told apart by the message text, so
        // the store has to build that refusal from recordGoneMessage().
        if (refusal->message != DocumentStore::recordGoneMessage()) {
            return;
        }
    }
    refreshList();
}

void DocumentListWindow::audit(bool audited)
{
    const Row row = currentRow();
    if (row.id == 0) {
        return;
    }
    std::optional<Refusal> refusal;
    AuditResult result = AuditResult::Gone;
    try {
        result = DocumentStore(m_kind, sql::mainConnection()).setAudited(row.id, audited, &refusal);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, audited ? msg::Doing::Auditing : msg::Doing::Unauditing, this);
        return;
    }
    switch (result) {
    case AuditResult::Done:
        msg::warn(audited ? QStringLiteral("提示:审核成功") : QStringLiteral("提示:反审成功"),
                  QStringLiteral("提示"), this);
        break;
    case AuditResult::AlreadyDone:
        // Nothing changed: no success to report.
        msg::info(audited ? QStringLiteral("提示：该记录已经审核，无需再审核。")
                          : QStringLiteral("提示：该记录尚未审核，无需反审。"),
                  QStringLiteral("提示"), this);
        break;
    case AuditResult::Gone:
        msg::warn(DocumentStore::recordGoneMessage(), QStringLiteral("提示"), this);
        break;
    case AuditResult::Refused:
        // The optional holds a value here: setAudited was given its address and fills it before
        // returning Refused.
        msg::warn(refusal->message, QStringLiteral("提示"), this);
        return;
    }
    // Reached after AlreadyDone and Gone as well, since the list may then have shown a state the
    // database no longer has.
    refreshList();
    // The row just audited stays current: a 删除 that follows acts on it, not on row 1.
    selectRecordId(row.id);
}

// Record index and viewer row are different numbers, hence rowOfRecord. An id that the reloaded
// list does not contain leaves the selection alone.
void DocumentListWindow::selectRecordId(qint64 id)
{
    const report::Report *r = report();
    const int idField = r->fieldIndex(m_kind.header.id);
    for (int record = 0; viewer() && idField >= 0 && record < r->recordCount(); ++record) {
        if (r->value(record, idField).toLongLong() == id) {
            viewer()->setCurrentRow(viewer()->rowOfRecord(record));
            return;
        }
    }
}

void DocumentListWindow::reprint(const QString &number)
{
    if (m_kind.formTemplate.isEmpty()) {
        return; // a header-only document has no printed form
    }
    PrintedForm form(m_kind, number, this);
    form.preview();
}

void DocumentListWindow::previewChosenRow()
{
    // A preview of the row chosen is a preview, whichever way it was asked for: the operator
    // needs the preview right the 预览 button follows. A list without 重打 offers no printed
    // form of its rows (the quotations').
    if (!rights().preview || !m_list.reprint) {
        return;
    }
    const QString number = currentRow().number;
    // With no row chosen nothing happens, whereas the 重打 button reports it.
    if (!number.isEmpty()) {
        reprint(number);
    }
}

void DocumentListWindow::auditCurrent(bool audited)
{
    audit(audited);
}

// M_PRINTTWO is the one key handled; others do nothing here.
void DocumentListWindow::otherButton(const QString &key)
{
    if (key == QLatin1String("M_PRINTTWO")) {
        const QString number = currentRow().number;
        if (number.isEmpty()) {
            msg::error(QStringLiteral("提示：请选择相应的订单再进行重打"),
                       QStringLiteral("操作提示"), this);
            return;
        }
        reprint(number);
    }
}

} // namespace documents
