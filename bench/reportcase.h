// The report windows' cases of the benches over filled books: a window of the program, its
// range set, fetched again as 查询 fetches it and painted to its first screen, beside a floor
// the case names. Every round must show the rows the book holds for the window (its first
// batch of them, counted by the engine apart from the window) and no message: a window that
// shows nothing times nothing.
#pragma once

#include "benchbook.h"
#include "core/reports/reportwindow.h"
#include "core/shell/windowregistry.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/report/report.h"
#include "reports/reports.h"

#include <QApplication>
#include <QDateEdit>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace reportcase {

// What a bench that opens the report windows needs before its books are made: messages
// recorded rather than shown, the windows registered, the program folder's templates.
inline void setUp()
{
    msg::seam::enable();
    reports::registerWindows();
    paths::setProgramFolder(QStringLiteral(NORLO_PROGRAM_DIR));
}

// The rows the window's fetch gives, as the engine counts them: its statement's or its
// procedure's with the window's range and search.
inline long long heldRows(const QSqlDatabase &db, const reports::ReportWindow &window)
{
    const reports::ReportWindowConfig &config = window.reportConfig();
    if (config.window.listProcedure.isEmpty()) {
        QVariantList params;
        const QString statement = window.statement(params);
        return benchbook::countOf(
            db, QStringLiteral("SELECT COUNT(*) FROM (%1) norlo_counted").arg(statement), params);
    }
    QSqlQuery count =
        sql::callProcedureOver(db, config.window.listProcedure,
                               window.procedureArguments(window.searchIndex(), window.searchText()),
                               QStringLiteral("COUNT(*)"));
    return count.next() ? count.value(0).toLongLong() : 0;
}

// The report window registered under the menu key, made as the menu makes it, or none.
inline std::unique_ptr<QWidget> make(const QString &menuKey)
{
    const windows::Entry *entry = windows::findByMenuKey(menuKey);
    if (!entry) {
        return nullptr;
    }
    std::unique_ptr<QWidget> window(entry->create(nullptr));
    if (!qobject_cast<reports::ReportWindow *>(window.get())) {
        return nullptr;
    }
    return window;
}

// The menu keys of the book whose windows are report windows (each made once to tell, on the
// program's connection to the book).
inline QStringList reportMenuKeys(const benchbook::Book &book)
{
    const benchbook::MainConnectionTo main(book);
    QStringList keys;
    QSqlQuery menu =
        sql::exec(book.db, QStringLiteral("SELECT Menu_Key FROM T001_MENU ORDER BY Menu_id"));
    while (menu.next()) {
        const QString key = menu.value(0).toString();
        if (make(key)) {
            keys.append(key);
        }
    }
    msg::seam::takeShown();
    return keys;
}

// The window over [start, end], narrowed by `narrow` (may be empty) as a user narrows it,
// fetched and painted to its first screen `rounds` times beside `floor`.
inline void firstScreen(benchmark::State &state, const benchbook::Book &book, QWidget *window,
                        const QDate &start, const QDate &end, const goals::Goal &goal, int rounds,
                        const std::function<void(int)> &floor,
                        const std::function<void(reports::ReportWindow *)> &narrow = {})
{
    auto *report = qobject_cast<reports::ReportWindow *>(window);
    if (!report) {
        throw std::runtime_error("no report window");
    }
    report->resize(1200, 800);
    report->show();
    if (report->startDate()) {
        report->startDate()->setDate(start);
        report->endDate()->setDate(end);
    }
    if (narrow) {
        narrow(report);
    }
    msg::seam::takeShown(); // what the window said as it opened over its default range
    const long long held = heldRows(book.db, *report);
    const long long wanted = std::min<long long>(held, report::Report::FirstBatch);
    goals::measure(state, goal, rounds,
                   {.floor = floor,
                    .work =
                        [report](int) {
                            report->refreshQuery();
                            QApplication::processEvents();
                            benchmark::DoNotOptimize(report->grab());
                        },
                    .check =
                        [report, wanted](int) {
                            benchbook::expectNoMessage();
                            goals::expectRows(report->report()->recordCount(), wanted, "records");
                        }});
    state.counters["first_rows"] = report->report()->recordCount();
    state.counters["held_rows"] = double(held);
}

} // namespace reportcase
