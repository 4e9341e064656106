// A temporary program folder holding the template backups and install.ini, a key file of
// its own, and the test engine (tests/testengine.h: the embedded engine on a temporary data
// folder, or an emptied PostgreSQL server): every core test starts from a fresh book restored
// from the templates the build made.
#pragma once

#include "book/book.h"
#include "core/localstore.h"
#include "core/servertasks.h"
#include "core/session.h"
#include "platform/paths.h"
#include "platform/protect.h"
#include "testengine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
        protect::setKeyFile(path(QStringLiteral("key/machine.key")));
        sql::setEngine(testengine::make(path(QStringLiteral("data"))));
        session() = Session();
    }

    ~BookFixture()
    {
        localstore::close();
        QSqlDatabase::database(QLatin1String(sql::MainConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(sql::MainConnection));
        sql::setEngine(nullptr);
        paths::setProgramFolder(QString());
        protect::setKeyFile(QString());
        session() = Session();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString programFolder() const { return path(QStringLiteral("program")); }
    QString programFile(const char *name) const
    {
        return QDir(programFolder()).filePath(QLatin1String(name));
    }

    // Restores a template under the name and makes it the chosen book on MainConnection.
    QSqlDatabase openBook(const QString &database, const char *templateFile)
    {
        const QString error = restoreDatabase(programFile(templateFile), database, {}, 1, false);
        if (!error.isEmpty()) {
            throw sql::Error(error);
        }
        session().currentDatabase = database;
        return book::openBook(database);
    }
    QSqlDatabase openSample()
    {
        return openBook(QStringLiteral("Dsample"), book::SampleBookTemplate);
    }
    QSqlDatabase openEmpty() { return openBook(QStringLiteral("Dempty"), book::EmptyBookTemplate); }

private:
    QTemporaryDir m_dir;
};
