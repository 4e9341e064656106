// An in-memory SQLite connection of one test's own, removed when the test ends. Declare it
// before the queries that use it, so that they are gone first.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <initializer_list>

class MemoryDatabase
{
public:
    explicit MemoryDatabase(const QString &name) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
    }
    ~MemoryDatabase()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }

    // Runs the statements in turn and returns the last one's query (inactive when one failed).
    QSqlQuery exec(std::initializer_list<const char *> statements) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        for (const char *statement : statements) {
            if (!query.exec(QString::fromUtf8(statement))) {
                break;
            }
        }
        return query;
    }

private:
    QString m_name;
};
