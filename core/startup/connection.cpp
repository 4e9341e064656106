/*
 * Keeps one process-wide SQL engine in step with the server setting and opens the book's main
 * connection through it; the engine is exchanged before the login is set, because the login is
 * given to whichever engine is current.
 */
#include "core/startup/connection.h"

#include "book/book.h"
#include "platform/sql/embedded_engine.h"
#include "platform/sql/engine.h"

namespace connection {
namespace {
// The setting the current engine was made for; the process starts on the default one.
QString &appliedServer()
{
    static QString server;
    return server;
}
} // namespace

void useServer(const QString &server, const QString &user, const QString &password)
{
    const QString setting = server.trimmed();
    if (setting != appliedServer()) {
        sql::setEngine(sql::makeEngine(setting));
        // Recorded only once the new engine is in place, so a setting that throws leaves the old
        // engine and its record matching.
        appliedServer() = setting;
    }
    if (!user.trimmed().isEmpty()) {
        sql::engine().setLogin(user, password);
    }
}

void setAppliedServer(const QString &server)
{
    appliedServer() = server.trimmed();
}

void openMainConnection(const QString &server, const QString &user, const QString &password,
                        const QString &database, const book::UpgradeProgress &progress)
{
    useServer(server, user, password);
    book::openBook(database, QLatin1String(sql::MainConnection), progress);
}

QString databaseFolder()
{
    if (auto *embedded = dynamic_cast<sql::EmbeddedEngine *>(&sql::engine())) {
        return embedded->dataFolder() + QLatin1Char('/');
    }
    return QString();
}

} // namespace connection
