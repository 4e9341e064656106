#include "platform/sql/embedded_engine.h"
#include "platform/sql/sessions.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace sql {
namespace {

class EmbeddedSessions : public Sessions
{
public:
    // The embedded engine tells no session: its statements are prepared Qt's way.
    Session session(const QSqlDatabase &) const override { return {}; }

    bool reopen(QSqlDatabase db) const override
    {
        openEmbedded(db);
        return false;
    }

    // A file is never replaced under an open connection's name.
    void forgetReached(const QString &) const override {}

    // A restore copies the backup into the open file: the mark it sets there tells it.
    qint64 bookMark(const QSqlDatabase &db) const override
    {
        return scalar(db, QStringLiteral("PRAGMA user_version")).toLongLong();
    }

    bool isReading(const QSqlDatabase &db) const override
    {
        if (db.driverName() != QLatin1String("QSQLITE")) {
            return false;
        }
        const QVariant v = db.driver()->handle();
        if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
            return false;
        }
        sqlite3 *handle = *static_cast<sqlite3 *const *>(v.constData());
        for (sqlite3_stmt *s = handle ? sqlite3_next_stmt(handle, nullptr) : nullptr; s;
             s = sqlite3_next_stmt(handle, s)) {
            if (sqlite3_stmt_busy(s)) {
                return true;
            }
        }
        return false;
    }

    void declareCursor(const QSqlDatabase &, const QByteArray &,
                       const QList<std::optional<QByteArray>> &) const override
    {
        // Cursors are the server's: a list on the embedded engine reads its statement.
        throw Error(QStringLiteral("没有连接到数据库服务器"), Error::Kind::ConnectionLost);
    }

    // A file's commit is answered by the file itself: a failed one did not commit.
    std::optional<bool> commitOutcome(const QSqlDatabase &, const QString &, int) const override
    {
        return false;
    }
};

} // namespace

const Sessions &embeddedSessions()
{
    static const EmbeddedSessions sessions;
    return sessions;
}

} // namespace sql
