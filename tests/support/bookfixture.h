// A temporary program folder holding the template backups and install.ini, the user's folders
// of a user of its own (configuration and data, the key file there), and the test engine
// (support/testengine.h: the embedded engine on a temporary data folder, or an emptied PostgreSQL
// server): every test of the account book starts from a fresh book restored from the templates the
// build made.
#pragma once

#include "book/book.h"
#include "core/localstore.h"
#include "core/servertasks.h"
#include "core/session.h"
#include "core/startup/connection.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "platform/protect.h"
#include "platform/sql/serverwait.h"
#include "platform/sql/sql.h"
#include "support/testengine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

class BookFixture
{
public:
    BookFixture()
    {
        QDir().mkpath(programFolder());
        for (const char *name : {book::SystemTemplate, book::EmptyBookTemplate,
                                 book::SampleBookTemplate, "install.ini"}) {
            QFile::copy(QDir(QStringLiteral(NORLO_PROGRAM_DIR)).filePath(QLatin1String(name)),
                        QDir(programFolder()).filePath(QLatin1String(name)));
        }
        paths::setProgramFolder(programFolder());
        paths::setUserFolders(configFolder(), dataFolder());
        privatefiles::makeFolder(configFolder());
        protect::setKeyFile(path(QStringLiteral("key/machine.key")));
        sql::setEngine(testengine::make(path(QStringLiteral("data"))));
        connection::setAppliedServer(QString()); // the empty setting: the test engine
        session() = Session();
    }

    ~BookFixture()
    {
        localstore::close();
        QSqlDatabase::database(QLatin1String(sql::MainConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(sql::MainConnection));
        sql::setEngine(nullptr);
        connection::setAppliedServer(QString());
        paths::setProgramFolder(QString());
        paths::setUserFolders(QString(), QString());
        protect::setKeyFile(QString());
        session() = Session();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString programFolder() const { return path(QStringLiteral("program")); }
    // The user's folders ($XDG_CONFIG_HOME/norlo, $XDG_DATA_HOME/norlo).
    QString configFolder() const { return path(QStringLiteral("config/norlo")); }
    QString dataFolder() const { return path(QStringLiteral("share/norlo")); }
    QString programFile(const char *name) const
    {
        return QDir(programFolder()).filePath(QLatin1String(name));
    }

    // Restores a template under the name and makes it the chosen book on MainConnection. On the
    // server the first restore of each template in the process is kept, and the later books
    // are copies of it, left as a restore leaves them (testengine::kept).
    QSqlDatabase openBook(const QString &database, const char *templateFile)
    {
        const QString file = programFile(templateFile);
        const bool system =
            database.compare(QLatin1String(book::SystemDatabase), Qt::CaseInsensitive) == 0;
        const QString kept =
            testengine::kept::key(file, system ? QStringLiteral("system") : QStringLiteral("book"));
        if (!copyKept(kept, database, system)) {
            const QString error = restoreDatabase(file, database, {}, 1, false);
            if (!error.isEmpty()) {
                throw sql::Error(error);
            }
            testengine::kept::keep(kept, database);
        }
        session().currentDatabase = database;
        return book::openBook(database);
    }
    QSqlDatabase openSample()
    {
        return openBook(QStringLiteral("Dsample"), book::SampleBookTemplate);
    }
    QSqlDatabase openEmpty() { return openBook(QStringLiteral("Dempty"), book::EmptyBookTemplate); }

    // A fill of a million rows is one long statement, far past what a window waits for a
    // server's answer: a test that fills so gives the server an hour, as the benches do (the
    // user's settings of this fixture; read again by every server connection that opens).
    void raiseServerBound() const
    {
        if (!writeIniValue(QStringLiteral("Server"), QStringLiteral("AnswerSeconds"),
                           QStringLiteral("3600"), iniPath())) {
            throw sql::Error(QStringLiteral("cannot write the server bound to ") + iniPath());
        }
        sql::readServerBounds();
    }

    // An operator of the open book holding these rights strings per menu key (any earlier
    // operator of that id replaced), and signing one in.
    static void addOperator(int id, const QString &no, const QString &name,
                            const QList<QPair<QString, QString>> &rights,
                            const QString &password = {})
    {
        const QSqlDatabase db = sql::mainConnection();
        sql::exec(db, QStringLiteral("DELETE FROM T001_Right WHERE user_id = ?"), {id});
        sql::exec(db, QStringLiteral("DELETE FROM T001_UserInfo WHERE user_id = ?"), {id});
        sql::exec(db,
                  QStringLiteral("INSERT INTO T001_UserInfo (user_id, user_no, user_name, "
                                 "User_Password) VALUES (?, ?, ?, ?)"),
                  {id, no, name, password.isNull() ? QVariant() : QVariant(password)});
        for (const auto &[key, value] : rights) {
            sql::exec(db,
                      QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                                     "VALUES (?, ?, ?)"),
                      {id, key, value});
        }
    }
    static void signInAs(int id, const QString &no, const QString &name)
    {
        session().currentUserId = id;
        session().currentUserNo = no;
        session().currentUserName = name;
    }

private:
    // What restoreDatabase does for a new database, with the copy in place of the import: the
    // same refusal of an existing name, a new book's identity of its own (its backups are its
    // own), and the chosen book brought up to date.
    static bool copyKept(const QString &key, const QString &database, bool system)
    {
        if (key.isEmpty() || !sql::isValidDatabaseName(database)) {
            return false;
        }
        sql::Engine &engine = sql::engine();
        if (engine.exists(database)) {
            throw sql::Error(QStringLiteral("数据库已经存在!"));
        }
        if (!testengine::kept::copy(key, database)) {
            return false;
        }
        bool sameOwner = false;
        {
            const sql::ScopedConnection copy(database, engine);
            // A restore by another login than the kept one's gives a book of that login.
            sameOwner = sql::scalar(copy.db(), QStringLiteral("SELECT pg_get_userbyid(datdba) = "
                                                              "current_user FROM pg_database "
                                                              "WHERE datname = current_database()"))
                            .toBool();
            if (sameOwner && !system) {
                sql::Transaction transaction(copy.db());
                sql::exec(copy.db(), QStringLiteral("DELETE FROM TBook_Identity"));
                sql::exec(copy.db(),
                          QStringLiteral("INSERT INTO TBook_Identity (Book_Key) VALUES (?)"),
                          {QUuid::createUuid().toString(QUuid::WithoutBraces)});
                transaction.commit();
            }
        }
        if (!sameOwner) {
            testengine::kept::discard(database);
            return false;
        }
        const QSqlDatabase main = sql::mainConnection();
        if (main.isOpen() &&
            database.compare(session().currentDatabase, Qt::CaseInsensitive) == 0) {
            book::migrate(main, book::Schema::Book);
        }
        return true;
    }

    QTemporaryDir m_dir;
};

namespace testbook {
// One value of the open book.
inline QVariant value(const QString &statement, const QVariantList &params = {})
{
    return sql::scalar(sql::mainConnection(), statement, params);
}
} // namespace testbook
