#include "core/startup/firststart.h"

#include "book/book.h"
#include "core/booklist.h"
#include "core/servertasks.h"
#include "core/startup/connection.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/sql/engine.h"

namespace firststart {
namespace {

const QString SystemSection = QStringLiteral("SYSTEM");
const QString SampleStep = QStringLiteral("SampleBook");

QString sampleState(const QSqlDatabase &cordel)
{
    return sql::scalar(cordel, QStringLiteral("SELECT State FROM TSetup_State WHERE Step = ?"),
                       {SampleStep})
        .toString();
}

// Moves the step on from the state it is in; false when another program moved it first.
bool moveSample(const QSqlDatabase &cordel, const QString &from, const QString &to)
{
    return sql::exec(
               cordel,
               QStringLiteral("UPDATE TSetup_State SET State = ? WHERE Step = ? AND State = ?"),
               {to, SampleStep, from})
               .numRowsAffected() > 0;
}

bool restoreTemplate(const char *file, const char *database)
{
    const QString error = restoreDatabase(paths::programFile(QLatin1String(file)),
                                          QLatin1String(database), QString(), 1, false);
    // Made meanwhile by another program starting on the same server: there all the same.
    return error.isEmpty() || sql::engine().exists(QLatin1String(database));
}

} // namespace

bool loginPrepared(int loginFlag, const QString &server)
{
    return loginFlag != 0 &&
           readIniValue(SystemSection, QStringLiteral("CrunServer"), iniPath()) == server.trimmed();
}

void setLoginPrepared(const QString &server)
{
    writeIniValue(SystemSection, QStringLiteral("CrunServer"), server.trimmed(), iniPath());
    writeIniValue(SystemSection, QStringLiteral("Crun"), QStringLiteral("1"), iniPath());
}

Result prepareServer()
{
    sql::Engine &engine = sql::engine();
    // The databases go where the server keeps its databases: the program folder may be
    // read-only and is rebuilt with the program.
    if (!engine.exists(QLatin1String(book::SystemDatabase))) {
        if (!restoreTemplate(book::SystemTemplate, book::SystemDatabase)) {
            return Result::SystemFailed;
        }
        sql::reachedStep(QStringLiteral("system made"));
    }
    book::SystemConnection cordel;
    QString state = sampleState(cordel.db());
    if (state == QLatin1String("pending")) {
        // A database of that name from before this start is someone else's: left untouched.
        if (engine.exists(QLatin1String(book::SampleDatabase))) {
            moveSample(cordel.db(), state, QStringLiteral("done"));
            return Result::SampleFailed;
        }
        // From here on a database of that name is this start's (or a start it resumes).
        moveSample(cordel.db(), state, QStringLiteral("making"));
        sql::reachedStep(QStringLiteral("sample claimed"));
        state = sampleState(cordel.db());
    }
    if (state != QLatin1String("making")) {
        return Result::Done;
    }
    if (!engine.exists(QLatin1String(book::SampleDatabase)) &&
        !restoreTemplate(book::SampleBookTemplate, book::SampleDatabase)) {
        moveSample(cordel.db(), state, QStringLiteral("done"));
        return Result::SampleFailed;
    }
    sql::reachedStep(QStringLiteral("sample made"));
    booklist::add({QString(), QLatin1String(book::SampleDatabase), QStringLiteral("演示套帐"),
                   connection::databaseFolder(), QStringLiteral("演示")});
    sql::reachedStep(QStringLiteral("sample listed"));
    moveSample(cordel.db(), state, QStringLiteral("done"));
    return Result::Done;
}

} // namespace firststart
