#include "platform/sql/sql.h"

#include "platform/sql/bulk.h"
#include "platform/sql/engine.h"
#include "platform/sql/serverwait.h"
#include "platform/sql/sessions.h"
#include "platform/sql/sql_internal.h"
#include "platform/sql/statementtext.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace sql {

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

namespace {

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

QHash<QString, ServerStatements> &serverStatements()
{
    thread_local QHash<QString, ServerStatements> statements;
    return statements;
}

constexpr int MaxServerStatements = 500; // per session; beyond it they are dropped and start over

// The book each connection holds (holdBook), by the engine's mark of it.
QMutex heldMutex;
QHash<QString, qint64> &heldBooks()
{
    static QHash<QString, qint64> marks;
    return marks;
}

std::optional<qint64> heldBook(const QString &connectionName)
{
    QMutexLocker lock(&heldMutex);
    const auto held = heldBooks().constFind(connectionName);
    return held == heldBooks().cend() ? std::nullopt : std::optional<qint64>(*held);
}

} // namespace

// The statements prepared on this connection's present session.
ServerStatements &statementsOf(const QSqlDatabase &db)
{
    ServerStatements &s = serverStatements()[db.connectionName()];
    const Session now = sessionsOf(db).session(db);
    if (s.session != now) {
        s = ServerStatements{now, {}, 0};
    }
    return s;
}

QSqlError failureOf(const QSqlDatabase &db, QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    if (isServer(db)) {
        try {
            awaitServer(db, [&] { query.clear(); });
        } catch (const Error &) {
            // Not answered: the connection is closed, and the statement's own error stands.
        }
    }
    return error;
}

namespace {

// On the server a query reads its whole answer while it is awaited: read forward only, the
// driver would fetch each row after the first as the caller steps to it, a wait outside the
// bound that a server stopping in mid-answer would leave hanging. The embedded engine reads
// forward only, which spares it a copy of every row.
void readWholeOnServer(const QSqlDatabase &db, QSqlQuery &query)
{
    query.setForwardOnly(!isServer(db));
}

} // namespace

QSqlQuery runPlain(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    readWholeOnServer(db, query);
    if (!onConnection(db, [&] { return query.exec(statement); })) {
        throw Error(failureOf(db, query));
    }
    return query;
}

namespace {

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
        readWholeOnServer(db, query);
        const QString execute = QStringLiteral("EXECUTE %1 (%2)").arg(name, values);
        if (onConnection(db, [&] { return query.exec(execute); })) {
            return query;
        }
        const QSqlError error = failureOf(db, query);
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

QSqlQuery execOnce(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    sql::finishPendingRead(db);
    endOpenCursor(db);
    if (isServer(db) && (params.isEmpty() || statementsOf(db).session.handle)) {
        // The server prepares only queries and data changes: a statement without values (SET,
        // LOCK, BEGIN, CREATE ...) is sent as it is. (A driver that does not tell its session
        // has its statements prepared Qt's way, below.)
        return params.isEmpty() ? runPlain(db, statement) : execOnServer(db, statement, params);
    }
    // A statement that waited for another program's write says so no more once it ends.
    const auto waitEnds = qScopeGuard([] { embeddedWaitEnded(); });
    QSqlQuery query(db);
    readWholeOnServer(db, query);
    if (!onConnection(db, [&] { return query.prepare(statement); })) {
        throw Error(failureOf(db, query));
    }
    for (const QVariant &value : params) {
        query.addBindValue(bindable(db, value));
    }
    if (!onConnection(db, [&] { return query.exec(); })) {
        throw Error(failureOf(db, query));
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
            replaced = sessionsOf(db).reopen(db);
        }
        if (replaced) {
            // The session went with the book it was opened to: the replacing ended it, and the
            // sentence says so; the server's words for an ended session would name a cause
            // that was not there.
            throw Error::of(Error::Kind::Replaced, QString());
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
    const QString rowMarks = u'(' + sql::marks(columns.size()) + u')';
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
        exec(db, head + QStringList(count, rowMarks).join(QLatin1String(", ")) + tail, params);
    }
}

QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    QSqlQuery query = exec(db, statement, params);
    return query.next() ? query.value(0) : QVariant();
}

void holdBook(const QSqlDatabase &db)
{
    const qint64 mark = sessionsOf(db).bookMark(db);
    QMutexLocker lock(&heldMutex);
    QHash<QString, qint64> &marks = heldBooks();
    // The connections of tasks come and go: those gone are forgotten now and then.
    if (marks.size() > 64) {
        marks.removeIf([](const auto &entry) { return !QSqlDatabase::contains(entry.key()); });
    }
    marks.insert(db.connectionName(), mark);
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    int &depth = transactionDepth()[m_db.connectionName()];
    exec(m_db,
         depth == 0 ? beginStatement(m_db) : QStringLiteral("SAVEPOINT norlo_sp%1").arg(depth));
    if (depth == 0) {
        try {
            if (isServer(m_db)) {
                // A save's many small statements keep their generic plans: planning each again
                // for its values would cost more than it gains (the session plans reads for
                // their values). The transaction's id, taken in the same round trip, tells
                // afterwards whether a COMMIT whose answer was lost was committed.
                QSqlQuery begun = exec(m_db, QStringLiteral("SELECT pg_current_xact_id()::text, "
                                                            "set_config('plan_cache_mode', "
                                                            "'auto', true)"));
                m_serverId = begun.next() ? begun.value(0).toString() : QString();
                m_process = sessionsOf(m_db).session(m_db).process;
            }
            // Read inside the transaction, which a restore waits for or ends.
            const std::optional<qint64> held = heldBook(m_db.connectionName());
            if (held && sessionsOf(m_db).bookMark(m_db) != *held) {
                throw Error::of(Error::Kind::Replaced, QString());
            }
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
    const int depth = transactionDepth().value(m_db.connectionName());
    try {
        exec(m_db, depth == 1 ? QStringLiteral("COMMIT")
                              : QStringLiteral("RELEASE SAVEPOINT norlo_sp%1").arg(depth - 1));
    } catch (const Error &e) {
        if (depth != 1 || m_serverId.isEmpty() || e.kind() != Error::Kind::ConnectionLost) {
            throw;
        }
        // The COMMIT went out and its answer did not come back: it is asked, so that nobody
        // is told "nothing written" of work that was, and tries it again.
        const std::optional<bool> committed =
            sessionsOf(m_db).commitOutcome(m_db, m_serverId, m_process);
        if (!committed) {
            throw Error::outcomeUnknown(e);
        }
        if (!*committed) {
            throw;
        }
    }
    int &open = transactionDepth()[m_db.connectionName()];
    --open;
    settleAllocationLocks(m_db.connectionName(), open, open > 0);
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

QString marks(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1String(", "));
}

bool isServer(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

void lockForAllocation(const QSqlDatabase &db, const QString &table)
{
    lockTablesForAllocation(db, {table});
}

void lockTablesForAllocation(const QSqlDatabase &db, const QStringList &tables)
{
    if (!isServer(db) || !inTransaction(db)) {
        return;
    }
    QHash<QString, int> &held = allocationLocks()[db.connectionName()];
    QStringList names;
    for (const QString &table : tables) {
        const QString name = quoteName(table);
        if (!held.contains(name) && !names.contains(name)) {
            names.append(name);
        }
    }
    if (names.isEmpty()) {
        return;
    }
    // Conflicts with itself and with every insert, update and delete, not with reads. The
    // server takes the tables' locks in the order listed.
    exec(db, QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE")
                 .arg(names.join(QLatin1String(", "))));
    const int depth = transactionDepth().value(db.connectionName());
    for (const QString &name : std::as_const(names)) {
        held.insert(name, depth);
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
    copyRows(from, to, table, {});
}

void copyRows(const QSqlDatabase &from, const QSqlDatabase &to, const QString &table,
              const std::function<void(qint64 copied)> &copied)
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
    const QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(target, names.join(u','), marks.join(u','));
    // The server prepares it: a round trip, awaited like a statement.
    if (!onConnection(to, [&] { return insert.prepare(statement); })) {
        throw Error(failureOf(to, insert));
    }
    // Told a few hundred rows at a time: a row is copied in well under a millisecond.
    constexpr qint64 TellEvery = 256;
    qint64 done = 0;
    while (rows.next()) {
        if (copied && done > 0 && done % TellEvery == 0) {
            copied(done);
        }
        ++done;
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
            throw Error(failureOf(to, insert));
        }
    }
    if (copied) {
        copied(done);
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
