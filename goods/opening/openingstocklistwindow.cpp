/*
 * Lists the opening-stock entries and guards them by their audit flag. Changing and deleting first
 * ask the database for the flag, since the list may be older than the stored entry. The delete
 * checks once more through deleteRefusal(), with the entry locked, before deleteRecord() removes
 * it. auditCurrent() sets or clears the flag in a transaction of its own and then lists the
 * entries again.
 */
#include "goods/opening/openingstocklistwindow.h"

#include "core/frames/editwindow.h"
#include "goods/opening/openingstockeditwindow.h"
#include "goods/opening/openingstockstore.h"
#include "goods/opening/openingwindows.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

namespace opening {
namespace {

const QString Title = QStringLiteral("提示");
const QString DeleteRefused = QStringLiteral("提示：该记录已经审核，不能删除.");

} // namespace

OpeningStockListWindow::OpeningStockListWindow(QWidget *parent)
    : frames::CatalogListWindow(openingStockListConfig(), parent)
{
}

QWidget *OpeningStockListWindow::createBody()
{
    // Connected before the base builds the body, so that sections formatted during the building
    // are coloured too.
    connect(report(), &report::Report::SectionFormat, this, &OpeningStockListWindow::colourAudited);
    return frames::CatalogListWindow::createBody();
}

void OpeningStockListWindow::colourAudited(report::FormattedSection *section)
{
    if (!section->isDetail()) {
        return;
    }
    const QString flag = QStringLiteral("InitialStorage_CHECK");
    const bool audited = section->text(flag) == QStringLiteral("已审") && report()->state() == 1;
    // Black is set explicitly, so a row's colour does not depend on the row formatted before it.
    section->setTextColor(flag, audited ? QColor(Qt::red) : QColor(Qt::black));
}

// True means the caller must stop, and the user has already been told why. A null flag counts as a
// vanished entry, 1 as audited, and anything else lets the action go on. A failed read also
// returns true, because the state is then unknown.
bool OpeningStockListWindow::refusedAsStored(const QString &auditedMessage)
{
    QString refusal;
    try {
        const QVariant flag = sql::scalar(sql::mainConnection(),
                                          QStringLiteral("SELECT InitialStorage_CHECK FROM "
                                                         "T001_InitialStorage WHERE "
                                                         "InitialStorage_ID = ?"),
                                          {currentRecordId()});
        refusal = flag.isNull()       ? frames::CatalogEditWindow::recordGoneMessage()
                  : flag.toInt() == 1 ? auditedMessage
                                      : QString();
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        return true;
    }
    if (refusal.isEmpty()) {
        return false;
    }
    msg::warn(refusal, Title, this);
    refreshList(); // the list shows the entry as it is now
    return true;
}

void OpeningStockListWindow::openEditWindow(const QString &command)
{
    // Only a change is checked; other commands, such as adding, do not concern a stored entry.
    if (command == QLatin1String("EDIT") &&
        refusedAsStored(OpeningStockEditWindow::auditedMessage())) {
        return;
    }
    frames::CatalogListWindow::openEditWindow(command);
}

void OpeningStockListWindow::deleteCurrent()
{
    // Refused before the question; asked again inside the delete's transaction.
    if (!refusedAsStored(DeleteRefused)) {
        frames::CatalogListWindow::deleteCurrent();
    }
}

// An empty text lets the delete go on. The lock matters because the flag could otherwise change
// after the earlier check.
QString OpeningStockListWindow::deleteRefusal(const QSqlDatabase &db, int id)
{
    const std::optional<StoredEntry> entry = lockEntry(db, id);
    if (!entry) {
        return frames::CatalogEditWindow::recordGoneMessage();
    }
    return entry->audited ? DeleteRefused : QString();
}

void OpeningStockListWindow::deleteRecord(const QSqlDatabase &db, int id)
{
    removeEntry(db, id);
}

void OpeningStockListWindow::auditCurrent(bool audit)
{
    if (currentRecordId() == 0) {
        msg::info(QStringLiteral("提示：请先在列表中选择一条记录。"), Title, this);
        return;
    }
    // Declared outside the try block so that the messages below appear after the commit and no
    // transaction waits for the user to close them.
    AuditResult result = AuditResult::Gone;
    try {
        const QSqlDatabase db = sql::mainConnection();
        sql::Transaction transaction(db);
        result = setAudited(db, currentRecordId(), audit);
        transaction.commit();
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, audit ? msg::Doing::Auditing : msg::Doing::Unauditing, this);
        return;
    }
    switch (result) {
    case AuditResult::Done:
        msg::warn(audit ? QStringLiteral("提示:审核成功") : QStringLiteral("提示:反审成功"), Title,
                  this);
        break;
    case AuditResult::Already:
        msg::warn(audit ? QStringLiteral("提示：该记录已经审核，不需再审核.")
                        : QStringLiteral("提示：该记录还没有审核，不需反审."),
                  Title, this);
        break;
    case AuditResult::Gone:
        msg::warn(frames::CatalogEditWindow::recordGoneMessage(), Title, this);
        break;
    }
    // Also runs after Already and Gone, where the list was out of date; after a database error it
    // is not reached.
    refreshList();
}

} // namespace opening
