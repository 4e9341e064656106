#include "core/connection.h"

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

void useServer(const QString &server)
{
    const QString setting = server.trimmed();
    if (setting == appliedServer()) {
        return;
    }
    sql::setEngine(sql::makeEngine(setting));
    appliedServer() = setting;
}

void openMainConnection(const QString &server, const QString &, const QString &,
                        const QString &database)
{
    useServer(server);
    book::openBook(database);
}

QString databaseFolder()
{
    if (auto *embedded = dynamic_cast<sql::EmbeddedEngine *>(&sql::engine())) {
        return embedded->dataFolder() + QLatin1Char('/');
    }
    return QString();
}

} // namespace connection
