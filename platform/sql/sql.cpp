#include "platform/sql/sql.h"

#include "platform/sql/engine.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>

#include <atomic>

namespace sql {
namespace {

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

QString errorText(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

// Values the embedded engine stores as text: dates in ISO form, so that they compare as dates.
QVariant bindable(const QSqlDatabase &db, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull() ? QVariant(QString(QLatin1String(""))) : value;
    case QMetaType::QDate:
        return isSqlite(db) ? QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd")))
                            : value;
    case QMetaType::QDateTime:
        return isSqlite(db)
                   ? QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   : value;
    case QMetaType::QTime:
        return isSqlite(db) ? QVariant(value.toTime().toString(QStringLiteral("HH:mm:ss"))) : value;
    default:
        return value;
    }
}

// Open transactions per connection of this thread: the outermost begins, inner ones are
// savepoints, so a store may call another store inside its own transaction.
QHash<QString, int> &transactionDepth()
{
    thread_local QHash<QString, int> depth;
    return depth;
}

// Walks a statement and calls visit(pos) for every character that stands outside quotes and
// comments.
template <typename Visit> void forEachCodeChar(const QString &text, Visit visit)
{
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            for (++i; i < n; ++i) {
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        ++i; // doubled quote inside the literal
                        continue;
                    }
                    break;
                }
            }
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n') {
                ++i;
            }
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 1;
        } else {
            visit(i);
        }
    }
}

bool hasCode(const QString &statement)
{
    bool found = false;
    forEachCodeChar(statement, [&](int i) {
        if (!statement.at(i).isSpace()) {
            found = true;
        }
    });
    return found;
}

// A procedure statement with its :N argument marks turned into positional placeholders, and
// the argument index of each placeholder in order.
struct PreparedStatement
{
    QString text;
    QList<int> argIndexes; // empty: plain '?' placeholders bound in order
};

PreparedStatement prepareProcedureStatement(const QString &statement)
{
    PreparedStatement out;
    QList<QPair<int, int>> marks; // position, length
    forEachCodeChar(statement, [&](int i) {
        if (statement.at(i) != u':' || (i > 0 && statement.at(i - 1) == u':')) {
            return;
        }
        int j = i + 1;
        while (j < statement.size() && statement.at(j).isDigit()) {
            ++j;
        }
        if (j > i + 1) {
            marks.append({i, j - i});
            out.argIndexes.append(statement.mid(i + 1, j - i - 1).toInt() - 1);
        }
    });
    out.text = statement;
    for (int k = int(marks.size()) - 1; k >= 0; --k) {
        out.text.replace(marks[k].first, marks[k].second, QStringLiteral("?"));
    }
    return out;
}

struct Procedure
{
    QList<PreparedStatement> statements;
};

QString procedureFile(const QString &name)
{
    // Procedure names compare without case, as the book's other names do.
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> map;
        const QDir dir(QStringLiteral(":/book/procedures"));
        for (const QString &entry : dir.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
            map.insert(entry.chopped(4).toLower(), dir.filePath(entry));
        }
        return map;
    }();
    return files.value(name.toLower());
}

Procedure loadProcedure(const QSqlDatabase &db, const QString &name)
{
    static QMutex mutex;
    static QHash<QString, Procedure> cache;
    const QString key = db.driverName() + u'/' + name.toLower();
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    if (!isValidDatabaseName(name)) {
        throw Error(QStringLiteral("过程名不正确: %1").arg(name));
    }
    QFile file(procedureFile(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("找不到存储过程: %1").arg(name));
    }
    Procedure procedure;
    const QStringList statements =
        splitStatements(translate(db, QString::fromUtf8(file.readAll())));
    for (const QString &statement : statements) {
        procedure.statements.append(prepareProcedureStatement(statement));
    }
    cache.insert(key, procedure);
    return procedure;
}

QString beginStatement(const QSqlDatabase &db)
{
    // IMMEDIATE takes the write lock at once, so ids and numbers read inside the transaction
    // cannot be taken by another writer before this one commits.
    return isSqlite(db) ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

} // namespace

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

QSqlDatabase mainConnection()
{
    return QSqlDatabase::database(QLatin1String(MainConnection), false);
}

QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        throw Error(errorText(query.lastError()));
    }
    for (const QVariant &value : params) {
        query.addBindValue(bindable(db, value));
    }
    if (!query.exec()) {
        throw Error(errorText(query.lastError()));
    }
    return query;
}

QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    QSqlQuery query = exec(db, statement, params);
    return query.next() ? query.value(0) : QVariant();
}

QSqlQuery callProcedure(const QSqlDatabase &db, const QString &name, const QVariantList &args)
{
    const Procedure procedure = loadProcedure(db, name);
    QSqlQuery last(db);
    for (const PreparedStatement &statement : procedure.statements) {
        QVariantList params;
        if (statement.argIndexes.isEmpty()) {
            params = args;
        } else {
            for (int index : statement.argIndexes) {
                if (index < 0 || index >= args.size()) {
                    throw Error(QStringLiteral("存储过程 %1 的参数个数不对").arg(name));
                }
                params.append(args.at(index));
            }
        }
        last = exec(db, statement.text, params);
    }
    return last;
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    int &depth = transactionDepth()[m_db.connectionName()];
    exec(m_db,
         depth == 0 ? beginStatement(m_db) : QStringLiteral("SAVEPOINT norlo_sp%1").arg(depth));
    ++depth;
}

Transaction::~Transaction()
{
    if (m_done) {
        return;
    }
    int &depth = transactionDepth()[m_db.connectionName()];
    --depth;
    try {
        if (depth == 0) {
            exec(m_db, QStringLiteral("ROLLBACK"));
        } else {
            exec(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT norlo_sp%1").arg(depth));
            exec(m_db, QStringLiteral("RELEASE SAVEPOINT norlo_sp%1").arg(depth));
        }
    } catch (const Error &) {
        // The connection may be gone (a restore reopened it); nothing is left to undo then.
    }
}

void Transaction::commit()
{
    int &depth = transactionDepth()[m_db.connectionName()];
    exec(m_db, depth == 1 ? QStringLiteral("COMMIT")
                          : QStringLiteral("RELEASE SAVEPOINT norlo_sp%1").arg(depth - 1));
    --depth;
    m_done = true;
}

bool inTransaction(const QSqlDatabase &db)
{
    return transactionDepth().value(db.connectionName()) > 0;
}

bool isValidDatabaseName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,100}$"));
    return pattern.match(name).hasMatch();
}

QString quoteName(const QString &name)
{
    if (!isValidDatabaseName(name)) {
        throw Error(QStringLiteral("名称不正确: %1").arg(name));
    }
    return u'"' + name + u'"';
}

QStringList splitStatements(const QString &script)
{
    QStringList statements;
    int start = 0;
    forEachCodeChar(script, [&](int i) {
        if (script.at(i) == u';') {
            statements.append(script.mid(start, i - start));
            start = i + 1;
        }
    });
    statements.append(script.mid(start));
    QStringList out;
    for (const QString &statement : statements) {
        if (hasCode(statement)) {
            out.append(statement.trimmed());
        }
    }
    return out;
}

QString translate(const QSqlDatabase &db, const QString &text)
{
    // The one place where the column types of the two engines differ.
    static const QHash<QString, QString> sqlite = {
        {QStringLiteral("ci_text"), QStringLiteral("TEXT COLLATE NOCASE")},
        {QStringLiteral("datetime"), QStringLiteral("TEXT")},
        {QStringLiteral("date"), QStringLiteral("TEXT")},
        {QStringLiteral("blob"), QStringLiteral("BLOB")},
        {QStringLiteral("auto_id"), QStringLiteral("INTEGER PRIMARY KEY")},
    };
    static const QHash<QString, QString> postgres = {
        {QStringLiteral("ci_text"), QStringLiteral("CITEXT")},
        {QStringLiteral("datetime"), QStringLiteral("TIMESTAMP(0)")},
        {QStringLiteral("date"), QStringLiteral("DATE")},
        {QStringLiteral("blob"), QStringLiteral("BYTEA")},
        {QStringLiteral("auto_id"),
         QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")},
    };
    const QHash<QString, QString> &tokens = isSqlite(db) ? sqlite : postgres;
    static const QRegularExpression token(QStringLiteral("\\{([a-z_]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto found = tokens.constFind(m.captured(1));
        if (found == tokens.constEnd()) {
            throw Error(QStringLiteral("未知的类型记号: %1").arg(m.captured(0)));
        }
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += *found;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

void runScript(const QSqlDatabase &db, const QString &script)
{
    for (const QString &statement : splitStatements(translate(db, script))) {
        exec(db, statement);
    }
}

namespace {
QString taskConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("norlo_task_%1").arg(++counter);
}
} // namespace

ScopedConnection::ScopedConnection(const QString &database) : ScopedConnection(database, engine())
{
}

ScopedConnection::ScopedConnection(const QString &database, Engine &engine)
    : m_name(taskConnectionName())
{
    try {
        m_db = engine.open(database, m_name);
    } catch (...) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

ScopedConnection::ScopedConnection(const SqliteFile &file) : m_name(taskConnectionName())
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(file.path);
    if (!m_db.open()) {
        const QString error = errorText(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw Error(error);
    }
}

ScopedConnection::~ScopedConnection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace sql
