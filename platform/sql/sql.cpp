#include "platform/sql/sql.h"

#include "platform/sql/embedded_engine.h"
#include "platform/sql/engine.h"
#include "platform/sql/postgres_engine.h"
#include "platform/sql/serverwait.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <algorithm>

#include <atomic>
#include <memory>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace sql {
namespace {

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE");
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

// The tables each connection's open transaction has locked for allocation, each with the depth
// of the transaction or savepoint that locked it: a table is locked once however often it is
// allocated from, and a savepoint rolled back gives up its locks.
QHash<QString, QHash<QString, int>> &allocationLocks()
{
    thread_local QHash<QString, QHash<QString, int>> locks;
    return locks;
}

// The locks taken deeper than depth: given up (a rollback) or passed on to depth (a release).
void settleAllocationLocks(const QString &connection, int depth, bool kept)
{
    const auto held = allocationLocks().find(connection);
    if (held == allocationLocks().end()) {
        return;
    }
    for (auto lock = held->begin(); lock != held->end();) {
        if (lock.value() > depth && !kept) {
            lock = held->erase(lock);
            continue;
        }
        lock.value() = std::min(lock.value(), depth);
        ++lock;
    }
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

// The statement without its comments: a driver that rewrites placeholders itself (the
// server's) would take a ":1" or "?" inside a comment for one.
QString withoutComments(const QString &statement)
{
    // Between two code characters stand quoted texts, kept, and comments, each replaced by a
    // blank (a line comment takes its line's end with it).
    QString out;
    out.reserve(statement.size());
    int kept = 0;
    auto copyGap = [&](int end) {
        int i = kept;
        while (i < end) {
            const QChar c = statement.at(i);
            if (c == u'\'' || c == u'"') {
                int j = i + 1;
                while (j < end &&
                       (statement.at(j) != c || (j + 1 < end && statement.at(j + 1) == c && ++j))) {
                    ++j;
                }
                j = std::min(j + 1, end);
                out += QStringView(statement).mid(i, j - i);
                i = j;
            } else if (c == u'-') {
                const int eol = int(statement.indexOf(u'\n', i));
                i = eol < 0 || eol >= end ? end : eol + 1;
                out += u' ';
            } else {
                const int close = int(statement.indexOf(QLatin1String("*/"), i + 2));
                i = close < 0 || close + 2 > end ? end : close + 2;
                out += u' ';
            }
        }
    };
    forEachCodeChar(statement, [&](int i) {
        copyGap(i);
        out += statement.at(i);
        kept = i + 1;
    });
    copyGap(int(statement.size()));
    return out;
}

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
    out.text = withoutComments(out.text).trimmed();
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

// The read pending on each connection of this thread, by the connection's driver (a query
// knows its driver, not its connection's name).
struct Pending
{
    const PendingRead *owner;
    std::function<void()> finish;
};

QHash<const void *, Pending> &pendingReads()
{
    thread_local QHash<const void *, Pending> reads;
    return reads;
}

void finishPendingRead(const void *connection)
{
    // Taken out first: the reader's own statements must not wait for it.
    const Pending read = pendingReads().take(connection);
    if (read.finish) {
        read.finish();
    }
}

// ---- The server's statements, prepared once a connection

// Qt prepares a statement with values on the server for every call and deallocates it again:
// three round trips where one does. Here each statement text is prepared once per session of
// a connection (PREPARE norlo_sN) and run with its values in one round trip (EXECUTE), the
// values written by the driver exactly as Qt writes them for its own EXECUTE.
struct ServerStatements
{
    const void *session = nullptr; // the libpq connection and its server process: a
    int process = 0;               // connection closed and opened again starts afresh
    QHash<QString, QString> names; // statement text -> prepared name
    int next = 0;
};

QHash<QString, ServerStatements> &serverStatements()
{
    thread_local QHash<QString, ServerStatements> statements;
    return statements;
}

constexpr int MaxServerStatements = 500; // per session; beyond it they are dropped and start over

// The libpq connection behind a server connection; null for another driver.
PGconn *serverConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver hands out its PGconn (the metatype knows it by the struct's name).
    const bool isConnection =
        qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0;
    return isConnection ? *static_cast<PGconn *const *>(handle.constData()) : nullptr;
}

// The statements prepared on this connection's present session.
ServerStatements &statementsOf(const QSqlDatabase &db)
{
    ServerStatements &s = serverStatements()[db.connectionName()];
    PGconn *connection = serverConnection(db);
    const int process = connection ? PQbackendPID(connection) : 0;
    if (s.session != connection || s.process != process) {
        s = ServerStatements{connection, process, {}, 0};
    }
    return s;
}

// Qt's own test of a value that the driver writes as NULL.
bool isNullValue(const QVariant &value)
{
    if (value.isNull()) {
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(value.constData())->isNull();
    default:
        return false;
    }
}

// The statement with its '?' marks numbered as the server writes them ($1, $2 ...).
QString numberedMarks(const QString &statement)
{
    QString out;
    out.reserve(statement.size() + 16);
    int copied = 0;
    int n = 0;
    forEachCodeChar(statement, [&](int i) {
        if (statement.at(i) == u'?') {
            out += QStringView(statement).mid(copied, i - copied);
            out += u'$' + QString::number(++n);
            copied = i + 1;
        }
    });
    out += QStringView(statement).mid(copied);
    return out;
}

// A blocking call on a connection: on the server it is awaited without freezing the program
// (serverwait.h); on the embedded engine it runs as it is.
template <typename Call> bool onConnection(const QSqlDatabase &db, Call call)
{
    bool ok = false;
    if (isServer(db)) {
        awaitServer(db, [&] { ok = call(); });
    } else {
        ok = call();
    }
    return ok;
}

QSqlQuery runPlain(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!onConnection(db, [&] { return query.exec(statement); })) {
        throw Error(query.lastError());
    }
    return query;
}

// A statement prepared on the server that it no longer holds as prepared: the session was
// reset behind our back, or a table the statement reads changed its columns (a migration by
// another program).
bool isStalePrepared(const QSqlError &error)
{
    return error.nativeErrorCode() == QLatin1String("26000") ||
           (error.nativeErrorCode() == QLatin1String("0A000") &&
            error.databaseText().contains(QLatin1String("cached plan")));
}

QSqlQuery execOnServer(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    QString values;
    QSqlField field;
    for (const QVariant &param : params) {
        const QVariant value = bindable(db, param);
        field.setMetaType(value.metaType());
        if (isNullValue(value)) {
            field.clear();
        } else {
            field.setValue(value);
        }
        values +=
            (values.isEmpty() ? QString() : QStringLiteral(", ")) + db.driver()->formatValue(field);
    }
    for (int attempt = 0;; ++attempt) {
        ServerStatements &prepared = statementsOf(db);
        QString name = prepared.names.value(statement);
        if (name.isEmpty()) {
            if (prepared.names.size() >= MaxServerStatements) {
                runPlain(db, QStringLiteral("DEALLOCATE ALL"));
                prepared.names.clear();
            }
            name = QStringLiteral("norlo_s%1").arg(++prepared.next);
            runPlain(db, QStringLiteral("PREPARE %1 AS %2").arg(name, numberedMarks(statement)));
            prepared.names.insert(statement, name);
        }
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const QString execute = QStringLiteral("EXECUTE %1 (%2)").arg(name, values);
        if (onConnection(db, [&] { return query.exec(execute); })) {
            return query;
        }
        const QSqlError error = query.lastError();
        if (!isStalePrepared(error)) {
            throw Error(error);
        }
        // Every statement is prepared afresh (under new names: the old ones go with the
        // session); this one once more at once unless a transaction is open, which the error
        // has ended already (the caller's rollback and a new attempt find it prepared).
        prepared.names.clear();
        if (attempt > 0 || inTransaction(db)) {
            throw Error(error);
        }
    }
}

QString beginStatement(const QSqlDatabase &db)
{
    // IMMEDIATE takes the write lock at once, so ids and numbers read inside the transaction
    // cannot be taken by another writer before this one commits.
    return isSqlite(db) ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

} // namespace

QString errorMessage(const QSqlError &error)
{
    QString text = (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
    // The server's text is "ERROR:  message" with the statement's context on further lines:
    // the message alone, as the embedded engine gives it.
    static const QRegularExpression severity(
        QStringLiteral("^(?:ERROR|FATAL|PANIC|错误|致命错误):\\s*"));
    if (severity.match(text).hasMatch()) {
        text = text.remove(severity).section(u'\n', 0, 0).trimmed();
    }
    return text;
}

QSqlDatabase mainConnection()
{
    return QSqlDatabase::database(QLatin1String(MainConnection), false);
}

PendingRead::PendingRead(const QSqlQuery &rows, std::function<void()> finish)
    : m_connection(rows.driver())
{
    finishPendingRead(m_connection); // one at a time: an older one reads to its end first
    pendingReads().insert(m_connection, {this, std::move(finish)});
}

PendingRead::~PendingRead()
{
    auto &reads = pendingReads();
    const auto it = reads.constFind(m_connection);
    if (it != reads.constEnd() && it->owner == this) {
        reads.erase(it);
    }
}

void finishPendingRead(const QSqlDatabase &db)
{
    finishPendingRead(static_cast<const void *>(db.driver()));
}

namespace {

// ---- Lists read from a server cursor

// The server runs EXECUTE of a prepared statement to its end before it sends the first row,
// and plans an ordinary query for its last row: a list of a million rows would wait for all
// of them. A cursor is planned for its first rows and hands them over a batch at a time, so a
// list reads its first screen at once and the rest as it goes on. A cursor lives in a
// transaction: the list's own, read-only in effect, ended (with the cursor) when the rows are
// read to their end, dropped, or cut off by the next statement on the connection.
class CursorRows;

QHash<const void *, CursorRows *> &openCursors()
{
    thread_local QHash<const void *, CursorRows *> cursors;
    return cursors;
}

// A value as the server reads it in text form for a parameter whose type it infers; null
// stays null.
std::optional<QByteArray> parameterText(const QVariant &value)
{
    if (isNullValue(value)) {
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
    case QMetaType::Bool:
        return QByteArray(value.toBool() ? "true" : "false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', 17);
    default:
        return value.toString().toUtf8();
    }
}

class CursorRows : public QSqlResult
{
public:
    static constexpr int FirstRows = 1000; // a first screen and the look past it
    static constexpr int NextRows = 2000;

    explicit CursorRows(const QSqlDatabase &db) : QSqlResult(db.driver()), m_db(db)
    {
        setForwardOnly(true);
    }

    ~CursorRows() override { close(); }

    // Declares the cursor over the statement, in the transaction just begun, and reads its
    // first batch. Throws Error, the transaction ended.
    void open(const QString &statement, const QVariantList &params)
    {
        static int serial = 0;
        m_name = QStringLiteral("norlo_rows%1").arg(++serial);
        m_connection = serverConnection(m_db);
        m_process = m_connection ? PQbackendPID(m_connection) : 0;
        openCursors().insert(m_db.driver(), this);
        m_open = true;
        try {
            // The cursor's plan weighs its first rows: a list wants a screen of a million.
            runPlain(m_db, QStringLiteral("SET LOCAL cursor_tuple_fraction = 0.001"));
            // Nor is it compiled: the server compiles a plan whose cost is that of every row,
            // which at a million rows took longer than reading the screen (tenths of a
            // second before the first row), and a list reads a screen at a time.
            runPlain(m_db, QStringLiteral("SET LOCAL jit = off"));
            declare(statement, params);
            fetchBatch(FirstRows);
        } catch (const Error &) {
            close();
            throw;
        }
        m_columns = m_batch.record();
        setQuery(statement);
        setSelect(true);
        setActive(true);
    }

    // Another statement is about to run on the connection: the cursor ends with the list's
    // transaction; the rows of the batch in hand can still be read, those after it are cut
    // off.
    void cutOff()
    {
        m_cut = true;
        close();
    }

protected:
    QVariant data(int i) override { return m_batch.value(i); }
    bool isNull(int i) override { return m_batch.isNull(i); }
    bool reset(const QString &) override { return false; }
    bool fetch(int i) override { return i == at() + 1 && fetchNext(); }
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow && fetchNext(); }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
    QSqlRecord record() const override { return m_columns; }

    bool fetchNext() override
    {
        for (;;) {
            if (m_batch.next()) {
                setAt(at() + 1);
                return true;
            }
            if (m_batch.size() < m_batchSize) {
                close(); // the last batch came short: every row is read
                return false;
            }
            if (m_cut) {
                return failed(QSqlError(
                    QStringLiteral("另一条语句在列表读完之前用了同一个连接"),
                    QStringLiteral("another statement ran on the connection before the list "
                                   "was read to its end"),
                    QSqlError::StatementError));
            }
            try {
                fetchBatch(NextRows);
            } catch (const Error &e) {
                return failed(QSqlError(e.message(), e.original(), QSqlError::StatementError));
            }
        }
    }

private:
    void declare(const QString &statement, const QVariantList &params)
    {
        if (!m_connection) {
            throw Error(QStringLiteral("没有连接到数据库服务器"), Error::Kind::ConnectionLost);
        }
        QList<std::optional<QByteArray>> texts;
        for (const QVariant &param : params) {
            texts.append(parameterText(bindable(m_db, param)));
        }
        QList<const char *> values;
        for (const std::optional<QByteArray> &text : std::as_const(texts)) {
            values.append(text ? text->constData() : nullptr);
        }
        const QByteArray declaration =
            (QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(m_name) +
             numberedMarks(statement))
                .toUtf8();
        // Bound through libpq: the server has no PREPARE for a cursor. The driver's own
        // statement has been read to its end, so the connection is free.
        PGresult *result = nullptr;
        awaitServer(m_db, [&] {
            result = PQexecParams(m_connection, declaration.constData(), int(values.size()),
                                  nullptr, values.constData(), nullptr, nullptr, 0);
        });
        const auto clear = qScopeGuard([result] { PQclear(result); });
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result)
                                                             : PQerrorMessage(m_connection))
                                        .trimmed();
            const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
            throw Error(QSqlError(QStringLiteral("无法打开列表的游标"), message,
                                  QSqlError::StatementError,
                                  state ? QString::fromLatin1(state) : QString()));
        }
    }

    // A batch is read whole into its result: a statement run after it leaves its rows be.
    void fetchBatch(int rows)
    {
        m_batch = QSqlQuery(m_db);
        const QString fetch = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(rows).arg(m_name);
        if (!onConnection(m_db, [&] { return m_batch.exec(fetch); })) {
            throw Error(m_batch.lastError());
        }
        m_batchSize = rows;
    }

    bool failed(const QSqlError &error)
    {
        setLastError(error);
        close();
        setActive(false);
        return false;
    }

    // Ends the list's transaction, and the cursor with it, unless the session is another
    // by now (a reconnection), which has neither.
    void close()
    {
        if (!m_open) {
            return;
        }
        m_open = false;
        auto &cursors = openCursors();
        const auto it = cursors.constFind(m_db.driver());
        if (it != cursors.constEnd() && *it == this) {
            cursors.erase(it);
        }
        PGconn *connection = serverConnection(m_db);
        if (connection != m_connection || !connection || PQbackendPID(connection) != m_process) {
            return;
        }
        try {
            runPlain(m_db, QStringLiteral("COMMIT"));
        } catch (const Error &) {
            // A read-only transaction that fails to end leaves nothing to undo; a lost
            // connection is opened again by the next statement, which says so.
        }
    }

    QSqlDatabase m_db;
    QString m_name;
    PGconn *m_connection = nullptr;
    int m_process = 0;
    bool m_open = false;
    bool m_cut = false;
    QSqlQuery m_batch;
    int m_batchSize = 0;
    QSqlRecord m_columns;
};

void endOpenCursor(const QSqlDatabase &db)
{
    if (CursorRows *cursor = openCursors().value(db.driver())) {
        cursor->cutOff();
    }
}

// ---- Connections that lists read from

// A list read on demand keeps its statement open for as long as it is shown unread to its end.
// On the connection the program works on, that statement would have to be read to its end
// before any other ran (a million rows before an edit window could open), and on the embedded
// engine it would hold the connection's snapshot, so that a save there found it stale. Lists
// therefore read on connections of their own, one per list being read: opened like the one
// they stand for, kept for the next list once their read has ended, and reopened or taken
// elsewhere (a restore, another book) with it, since the engines treat every connection to a
// database alike.
constexpr int MaxReaders = 4;
constexpr const char *ReaderMark = "/list"; // a reader's name: its connection's, this, a number

QHash<QString, QStringList> &readerNames()
{
    thread_local QHash<QString, QStringList> names; // connection -> its readers
    return names;
}

bool sameDatabase(const QSqlDatabase &a, const QSqlDatabase &b)
{
    return a.driverName() == b.driverName() && a.databaseName() == b.databaseName() &&
           a.hostName() == b.hostName() && a.port() == b.port() && a.userName() == b.userName();
}

// A database a second connection reaches as the same one: not an in-memory one, which every
// connection has to itself.
bool canHaveReaders(const QSqlDatabase &db)
{
    if (isServer(db)) {
        return true;
    }
    const QString name = db.databaseName();
    return isSqlite(db) && !name.isEmpty() && name != QLatin1String(":memory:") &&
           !name.contains(QLatin1String("mode=memory")) &&
           !name.startsWith(QLatin1String("file::memory:"));
}

// Whether a reader is still in the middle of a read: a statement stepped but not to its end,
// or a cursor open.
bool isBusyReader(const QSqlDatabase &reader)
{
    if (pendingReads().contains(reader.driver()) || openCursors().contains(reader.driver())) {
        return true;
    }
    if (!isSqlite(reader)) {
        return false;
    }
    const QVariant v = reader.driver()->handle();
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

// Opens (again) a connection of the program's own beside the one it was cloned from, set up as
// the engine sets up its connections. Whether the book was replaced under it is for the
// program's connection to tell. Throws Error.
void openOwnConnection(QSqlDatabase connection)
{
    if (isServer(connection)) {
        reopenSession(connection);
        forgetReachedDatabase(connection.connectionName());
    } else {
        openEmbedded(connection);
    }
}

// Opens a reader (again) aimed at the database of `db`. Throws Error.
void openReader(QSqlDatabase reader, const QSqlDatabase &db)
{
    if (!sameDatabase(reader, db) || reader.connectOptions() != db.connectOptions()) {
        reader.close();
        reader.setDatabaseName(db.databaseName());
        reader.setHostName(db.hostName());
        reader.setPort(db.port());
        reader.setUserName(db.userName());
        reader.setPassword(db.password());
        reader.setConnectOptions(db.connectOptions());
    }
    openOwnConnection(reader);
}

// The connection a list of `db` reads on: a reader that is free, else `db` itself (a database
// that has no second connection, or none to be had), where another statement lets the read
// finish first.
QSqlDatabase readerFor(const QSqlDatabase &db)
{
    if (!db.isOpen() || !canHaveReaders(db)) {
        return db;
    }
    QStringList &names = readerNames()[db.connectionName()];
    names.removeIf([](const QString &name) { return !QSqlDatabase::contains(name); });
    try {
        // The first free reader is taken; other idle ones are closed, so that a burst of
        // lists leaves no sessions behind on a server that other computers share.
        std::optional<QSqlDatabase> free;
        for (const QString &name : std::as_const(names)) {
            QSqlDatabase reader = QSqlDatabase::database(name, false);
            if (isBusyReader(reader)) {
                continue;
            }
            if (free) {
                reader.close();
                continue;
            }
            free = reader;
        }
        if (free) {
            // Whether the book was replaced under its session is for the program's own
            // connection to tell; the reader reads whatever the book is now.
            forgetReachedDatabase(free->connectionName());
            if (!free->isOpen() || !sameDatabase(*free, db)) {
                openReader(*free, db);
            }
            return *free;
        }
        if (names.size() >= MaxReaders) {
            // Every reader is in the middle of a list: the oldest list reads on to its end.
            QSqlDatabase reader = QSqlDatabase::database(names.first(), false);
            finishPendingRead(static_cast<const void *>(reader.driver()));
            endOpenCursor(reader);
            names.move(0, names.size() - 1);
            forgetReachedDatabase(reader.connectionName());
            if (!reader.isOpen() || !sameDatabase(reader, db)) {
                openReader(reader, db);
            }
            return reader;
        }
        const QString name =
            db.connectionName() + QLatin1String(ReaderMark) + QString::number(names.size() + 1);
        QSqlDatabase reader = QSqlDatabase::cloneDatabase(db, name);
        names.append(name);
        openReader(reader, db);
        return reader;
    } catch (const Error &) {
        return db; // no second connection to be had (the server's limit): the old way
    }
}

QSqlQuery execOnce(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    sql::finishPendingRead(db);
    endOpenCursor(db);
    if (isServer(db) && (params.isEmpty() || statementsOf(db).session)) {
        // The server prepares only queries and data changes: a statement without values (SET,
        // LOCK, BEGIN, CREATE ...) is sent as it is. (A driver that does not tell its session
        // has its statements prepared Qt's way, below.)
        return params.isEmpty() ? runPlain(db, statement) : execOnServer(db, statement, params);
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!onConnection(db, [&] { return query.prepare(statement); })) {
        throw Error(query.lastError());
    }
    for (const QVariant &value : params) {
        query.addBindValue(bindable(db, value));
    }
    if (!onConnection(db, [&] { return query.exec(); })) {
        throw Error(query.lastError());
    }
    return query;
}

// The first word of a statement, in capitals.
QString firstWord(const QString &statement)
{
    const QString text = statement.trimmed();
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isLetter()) {
        ++end;
    }
    return text.left(end).toUpper();
}

thread_local bool reopening = false;

} // namespace

QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    try {
        return execOnce(db, statement, params);
    } catch (const Error &e) {
        if (e.isUnanswered()) {
            throw; // the next action opens the connection again, not this one
        }
        const QString word = firstWord(statement);
        const bool lost = e.kind() == Error::Kind::ConnectionLost || !db.isOpen();
        // The session of a server connection ended (the server restarted, another computer
        // restored the book) or a failed task left the connection closed: it is opened again
        // once, outside a transaction, whose work went with the session. The end of a transaction
        // opens nothing: the next statement does, and says what happened.
        if (!lost || !isServer(db) || reopening || inTransaction(db) ||
            word == QLatin1String("ROLLBACK") || word == QLatin1String("COMMIT")) {
            if (!db.isOpen() && e.original().isEmpty()) {
                throw Error::of(Error::Kind::ConnectionLost,
                                QStringLiteral("数据库连接没有打开: %1").arg(db.connectionName()));
            }
            throw;
        }
        bool replaced = false;
        {
            reopening = true;
            const auto done = qScopeGuard([] { reopening = false; });
            replaced = reopenSession(db);
        }
        if (replaced) {
            throw Error::of(Error::Kind::Replaced, e.original());
        }
        // Only a statement that changes nothing is sent again: whether the lost one did its
        // work is not known.
        if (word != QLatin1String("SELECT") && word != QLatin1String("BEGIN") &&
            word != QLatin1String("SET") && word != QLatin1String("SHOW")) {
            throw Error(
                QStringLiteral("与数据库服务器的连接曾经断开, 现在已经重新连接. 这次操作没有"
                               "完成, 请再试一次.\n") +
                    e.original(),
                Error::Kind::ConnectionLost);
        }
        return execOnce(db, statement, params);
    }
}

void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows, const QString &tail)
{
    // The server prepares a statement once and keeps it: the smaller of the engines' bounds
    // (SQLite 32766, PostgreSQL 65535). The embedded engine parses every statement anew, and
    // its parse slows with the square of the values a statement names: about a hundred each.
    const qsizetype MaxParameters = isSqlite(db) ? 128 : 32766;
    for (const QString &name : std::as_const(columns) + QStringList{table}) {
        if (!isValidDatabaseName(name)) {
            throw Error(QStringLiteral("名称不正确: %1").arg(name));
        }
    }
    if (columns.isEmpty()) {
        return;
    }
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1String(", ")));
    const QString marks =
        u'(' + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", ")) + u')';
    const qsizetype perStatement = std::max<qsizetype>(1, MaxParameters / columns.size());
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - first);
        QVariantList params;
        params.reserve(count * columns.size());
        for (qsizetype i = first; i < first + count; ++i) {
            if (rows.at(i).size() != columns.size()) {
                throw Error(QStringLiteral("一行的值与列数不符: %1").arg(table));
            }
            params += rows.at(i);
        }
        exec(db, head + QStringList(count, marks).join(QLatin1String(", ")) + tail, params);
    }
}

QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    QSqlQuery query = exec(db, statement, params);
    return query.next() ? query.value(0) : QVariant();
}

namespace {

QSqlQuery openRowsOn(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    if (!isServer(db) || inTransaction(db) || !statementsOf(db).session) {
        return exec(db, statement, params);
    }
    // Lets a pending read finish and opens a lost session again, as every statement does.
    exec(db, QStringLiteral("BEGIN"));
    auto *cursor = new CursorRows(db);
    QSqlQuery rows(cursor); // owns it
    cursor->open(statement, params);
    return rows;
}

QSqlQuery runProcedure(const QSqlDatabase &main, const QString &name, const QVariantList &args,
                       bool onDemand, const QString &overSelect = {}, const QString &overTail = {})
{
    // A list's procedure runs whole where its rows are read.
    const QSqlDatabase db = onDemand && !inTransaction(main) ? readerFor(main) : main;
    const Procedure procedure = loadProcedure(db, name);
    QSqlQuery last(db);
    for (qsizetype s = 0; s < procedure.statements.size(); ++s) {
        const PreparedStatement &statement = procedure.statements.at(s);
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
        const bool isLast = s + 1 == procedure.statements.size();
        if (isLast && !overSelect.isEmpty()) {
            last = exec(db,
                        QStringLiteral("SELECT %1 FROM (%2) norlo_rows %3")
                            .arg(overSelect, statement.text, overTail),
                        params);
        } else {
            last = onDemand && isLast ? openRowsOn(db, statement.text, params)
                                      : exec(db, statement.text, params);
        }
    }
    return last;
}

} // namespace

QSqlQuery callProcedure(const QSqlDatabase &db, const QString &name, const QVariantList &args)
{
    return runProcedure(db, name, args, false);
}

QSqlQuery callListProcedure(const QSqlDatabase &db, const QString &name, const QVariantList &args)
{
    return runProcedure(db, name, args, true);
}

QSqlQuery callProcedureOver(const QSqlDatabase &db, const QString &name, const QVariantList &args,
                            const QString &select, const QString &tail)
{
    return runProcedure(db, name, args, false, select, tail);
}

namespace {

// The sums being worked out in the background, waited for before the program's connections
// go at its end.
QList<QPointer<QThread>> &runningSums()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

void waitForSums()
{
    for (const QPointer<QThread> &thread : std::as_const(runningSums())) {
        if (thread) {
            thread->wait();
        }
    }
}

} // namespace

void callProcedureOverInBackground(const QSqlDatabase &db, const QString &name,
                                   const QVariantList &args, const QString &select,
                                   QObject *context,
                                   std::function<void(const QList<QVariant> &)> done)
{
    if (!db.isOpen() || !canHaveReaders(db)) {
        done({});
        return;
    }
    static int serial = 0;
    static const bool waits = [] {
        qAddPostRoutine(waitForSums);
        return true;
    }();
    Q_UNUSED(waits);
    const QString source = db.connectionName();
    const QString own = source + QStringLiteral("/sums%1").arg(++serial);
    auto values = std::make_shared<QList<QVariant>>();
    QThread *worker = QThread::create([source, own, name, args, select, values] {
        {
            QSqlDatabase connection = QSqlDatabase::cloneDatabase(source, own);
            try {
                openOwnConnection(connection);
                QSqlQuery row = callProcedureOver(connection, name, args, select);
                if (row.next()) {
                    for (int i = 0; i < row.record().count(); ++i) {
                        values->append(row.value(i));
                    }
                }
            } catch (const std::exception &) {
                values->clear(); // the caller does without
            }
            connection.close();
        }
        QSqlDatabase::removeDatabase(own);
    });
    runningSums().removeIf([](const QPointer<QThread> &thread) { return thread.isNull(); });
    runningSums().append(worker);
    QObject::connect(worker, &QThread::finished, context, [values, done] { done(*values); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool isListReader(const QString &connectionName)
{
    const qsizetype mark = connectionName.lastIndexOf(QLatin1String(ReaderMark));
    if (mark < 0) {
        return false;
    }
    bool number = false;
    connectionName.mid(mark + qsizetype(qstrlen(ReaderMark))).toInt(&number);
    return number;
}

QSqlQuery openRows(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    // Inside a save the rows are read in its transaction, which alone sees what it wrote.
    return openRowsOn(inTransaction(db) ? db : readerFor(db), statement, params);
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    int &depth = transactionDepth()[m_db.connectionName()];
    exec(m_db,
         depth == 0 ? beginStatement(m_db) : QStringLiteral("SAVEPOINT norlo_sp%1").arg(depth));
    if (depth == 0 && isServer(m_db)) {
        // A save's many small statements keep their generic plans: planning each again for
        // its values would cost more than it gains (the session plans reads for their values).
        try {
            exec(m_db, QStringLiteral("SET LOCAL plan_cache_mode = auto"));
        } catch (const Error &) {
            try {
                runPlain(m_db, QStringLiteral("ROLLBACK"));
            } catch (const Error &) {
                // The connection is gone, and the transaction with it.
            }
            throw;
        }
    }
    ++depth;
}

Transaction::~Transaction()
{
    if (m_done) {
        return;
    }
    int &depth = transactionDepth()[m_db.connectionName()];
    --depth;
    settleAllocationLocks(m_db.connectionName(), depth, false);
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
    settleAllocationLocks(m_db.connectionName(), depth, depth > 0);
    m_done = true;
}

QDateTime dateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(format));
        if (parsed.isValid()) {
            return parsed;
        }
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

void pauseBeforeRetry(int run)
{
    const int ms = 5 * run + int(QRandomGenerator::global()->bounded(10 * run));
    QThread::msleep(ulong(ms));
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
    return u'"' + name.toLower() + u'"';
}

std::optional<QString> caseBlindKey(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() >= 0x80) {
            return std::nullopt;
        }
    }
    return value.toLower();
}

bool isServer(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

void lockForAllocation(const QSqlDatabase &db, const QString &table)
{
    if (isServer(db) && inTransaction(db)) {
        const QString name = quoteName(table);
        QHash<QString, int> &held = allocationLocks()[db.connectionName()];
        if (held.contains(name)) {
            return;
        }
        // Conflicts with itself and with every insert, update and delete, not with reads.
        exec(db, QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(name));
        held.insert(name, transactionDepth().value(db.connectionName()));
    }
}

QString beginsWith(const QString &quotedColumn)
{
    return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(quotedColumn);
}

QVariantList prefixBounds(const QString &prefix)
{
    // Both engines order text by its UTF-8 bytes (after folding case for keys), and no text
    // goes on past the prefix with a character above the last one Unicode has.
    return {prefix, prefix + QString::fromUcs4(U"\U0010FFFF")};
}

void copyRows(const QSqlDatabase &from, const QSqlDatabase &to, const QString &table)
{
    finishPendingRead(from);
    finishPendingRead(to);
    const QString target = quoteName(table);
    const QSqlRecord columns = to.record(isServer(to) ? table.toLower() : table);
    exec(to, QStringLiteral("DELETE FROM %1").arg(target));
    QSqlQuery rows = exec(from, QStringLiteral("SELECT * FROM %1").arg(quoteName(table)));
    const QSqlRecord source = rows.record();
    QStringList names;
    QStringList marks;
    QList<QMetaType::Type> types;
    for (int i = 0; i < source.count(); ++i) {
        const int index = columns.indexOf(source.fieldName(i));
        if (index < 0) {
            throw Error(QStringLiteral("表 %1 没有列 %2").arg(table, source.fieldName(i)));
        }
        names.append(quoteName(source.fieldName(i)));
        marks.append(QStringLiteral("?"));
        types.append(QMetaType::Type(columns.field(index).metaType().id()));
    }
    QSqlQuery insert(to);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(target, names.join(u','), marks.join(u',')))) {
        throw Error(insert.lastError());
    }
    while (rows.next()) {
        for (int i = 0; i < source.count(); ++i) {
            QVariant value = rows.value(i);
            const bool isDate = types.at(i) == QMetaType::QDate ||
                                types.at(i) == QMetaType::QDateTime ||
                                types.at(i) == QMetaType::QTime;
            if (value.isNull() || (isDate && value.toString().trimmed().isEmpty())) {
                value = QVariant(); // NULL, never an empty text in a date column
            }
            insert.bindValue(i, value);
        }
        if (!onConnection(to, [&] { return insert.exec(); })) {
            throw Error(insert.lastError());
        }
    }
    if (isServer(to)) {
        QSqlQuery identity =
            exec(to,
                 QStringLiteral("SELECT column_name FROM information_schema.columns "
                                "WHERE table_schema = current_schema() AND "
                                "table_name = ? AND is_identity = 'YES'"),
                 {table.toLower()});
        QStringList identityColumns;
        while (identity.next()) {
            identityColumns.append(identity.value(0).toString());
        }
        for (const QString &column : identityColumns) {
            exec(to,
                 QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                "COALESCE(MAX(%1), 0) + 1, false) FROM %2")
                     .arg(quoteName(column), target),
                 {table.toLower(), column});
        }
    }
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
            out.append(withoutComments(statement).trimmed());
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
        {QStringLiteral("like"), QStringLiteral("LIKE")},
        {QStringLiteral("now"), QStringLiteral("datetime('now', 'localtime')")},
        {QStringLiteral("today"), QStringLiteral("date('now', 'localtime')")},
    };
    static const QHash<QString, QString> postgres = {
        {QStringLiteral("ci_text"), QStringLiteral("CITEXT")},
        {QStringLiteral("datetime"), QStringLiteral("TIMESTAMP(0)")},
        {QStringLiteral("date"), QStringLiteral("DATE")},
        {QStringLiteral("blob"), QStringLiteral("BYTEA")},
        {QStringLiteral("auto_id"),
         QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")},
        // LIKE of a citext column ignores case already; ILIKE does so for plain text too.
        {QStringLiteral("like"), QStringLiteral("ILIKE")},
        {QStringLiteral("now"), QStringLiteral("LOCALTIMESTAMP(0)")},
        {QStringLiteral("today"), QStringLiteral("CURRENT_DATE")},
    };
    const QHash<QString, QString> &tokens = isSqlite(db) ? sqlite : postgres;
    // A date some days after another, as a date: the engines share no syntax for it.
    static const QRegularExpression addDays(
        QStringLiteral("\\{add_days ([^{},]+),\\s*([^{},]+)\\}"));
    const QString dated = QString(text).replace(
        addDays, isSqlite(db) ? QStringLiteral("date(\\1, CAST(\\2 AS INTEGER) || ' days')")
                              : QStringLiteral("(CAST(\\1 AS DATE) + CAST(\\2 AS INTEGER))"));
    static const QRegularExpression token(QStringLiteral("\\{([a-z_]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = token.globalMatch(dated); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto found = tokens.constFind(m.captured(1));
        if (found == tokens.constEnd()) {
            throw Error(QStringLiteral("未知的类型记号: %1").arg(m.captured(0)));
        }
        out += QStringView(dated).mid(last, m.capturedStart() - last);
        out += *found;
        last = m.capturedEnd();
    }
    out += QStringView(dated).mid(last);
    return out;
}

void runScript(const QSqlDatabase &db, const QString &script)
{
    for (const QString &statement : splitStatements(translate(db, script))) {
        exec(db, statement);
    }
    if (isServer(db) && !statementsOf(db).names.isEmpty()) {
        // A script changes tables: statements prepared before may no longer fit them.
        exec(db, QStringLiteral("DEALLOCATE ALL"));
        statementsOf(db).names.clear();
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
    if (file.readOnly) {
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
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
