#include "platform/sql/sql.h"

#include "platform/sql/serverwait.h"
#include "platform/sql/sessions.h"
#include "platform/sql/sql_internal.h"
#include "platform/sql/statementtext.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>

#include <memory>
#include <optional>

namespace sql {
namespace {

// The reads pending on each connection of this thread, by the connection's driver (a query
// knows its driver, not its connection's name): one, or the lists read together there.
struct Pending
{
    const PendingRead *owner;
    std::function<void()> finish;
};

QHash<const void *, QList<Pending>> &pendingReads()
{
    thread_local QHash<const void *, QList<Pending>> reads;
    return reads;
}

void finishPendingRead(const void *connection)
{
    // Taken out first: the readers' own statements must not wait for them.
    const QList<Pending> reads = pendingReads().take(connection);
    for (const Pending &read : reads) {
        if (read.finish) {
            read.finish();
        }
    }
}

bool isReadTogether(const QSqlQuery &rows); // below, with the cursors

} // namespace

PendingRead::PendingRead(const QSqlQuery &rows, std::function<void()> finish)
    : m_connection(rows.driver())
{
    // One at a time: an older one reads to its end first, unless both are lists read
    // together from cursors of one transaction, which leave each other be.
    if (!isReadTogether(rows)) {
        finishPendingRead(m_connection);
    }
    pendingReads()[m_connection].append({this, std::move(finish)});
}

PendingRead::~PendingRead()
{
    auto &reads = pendingReads();
    const auto it = reads.find(m_connection);
    if (it == reads.end()) {
        return;
    }
    it->removeIf([this](const Pending &read) { return read.owner == this; });
    if (it->isEmpty()) {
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

// The cursors open on each connection: one, or the lists read together there.
QHash<const void *, QList<CursorRows *>> &openCursors()
{
    thread_local QHash<const void *, QList<CursorRows *>> cursors;
    return cursors;
}

// The reader transactions that lists read together share, by the reader's driver: the session
// each was begun in, and whether the window reading them is still opening lists, for which the
// transaction outlives a list read to its end.
struct SharedTransaction
{
    Session session;
    bool held = true;
};

QHash<const void *, SharedTransaction> &sharedTransactions()
{
    thread_local QHash<const void *, SharedTransaction> shared;
    return shared;
}

// Ends the reader's transaction, unless the session is another by now (a reconnection), which
// has none.
void endReaderTransaction(const QSqlDatabase &db, const Session &begun)
{
    const Session now = sessionsOf(db).session(db);
    if (now != begun || !now.handle) {
        return;
    }
    try {
        runPlain(db, QStringLiteral("COMMIT"));
    } catch (const Error &) {
        // A read-only transaction that fails to end leaves nothing to undo; a lost
        // connection is opened again by the next statement, which says so.
    }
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
    // A list's first screen reads its first 500 records at once and looks at the next to
    // know there are more; a bigger batch is read and sent for nothing (a tenth of a second
    // of the alert window's five pages at sign-in).
    static constexpr int FirstRows = 501;
    static constexpr int NextRows = 2000;

    // `together`: the cursor is one of the lists read together in the connection's shared
    // transaction, begun already.
    CursorRows(const QSqlDatabase &db, bool together)
        : QSqlResult(db.driver()), m_db(db), m_together(together)
    {
        setForwardOnly(true);
    }

    bool isTogether() const { return m_together; }

    ~CursorRows() override { close(); }

    // Declares the cursor over the statement, in the transaction just begun, and reads its
    // first batch. Throws Error, the transaction ended.
    void open(const QString &statement, const QVariantList &params)
    {
        static int serial = 0;
        m_name = QStringLiteral("norlo_rows%1").arg(++serial);
        m_session = sessionsOf(m_db).session(m_db);
        openCursors()[m_db.driver()].append(this);
        m_open = true;
        try {
            // A list that fails to open must not end the transaction the others read in.
            if (m_together) {
                runPlain(m_db, QStringLiteral("SAVEPOINT norlo_list"));
            }
            // The cursor's plan weighs its first rows: a list wants a screen of a million.
            runPlain(m_db, QStringLiteral("SET LOCAL cursor_tuple_fraction = 0.001"));
            // Nor is it compiled: the server compiles a plan whose cost is that of every row,
            // which at a million rows took longer than reading the screen (tenths of a
            // second before the first row), and a list reads a screen at a time.
            runPlain(m_db, QStringLiteral("SET LOCAL jit = off"));
            declare(statement, params);
            fetchBatch(FirstRows);
            if (m_together) {
                runPlain(m_db, QStringLiteral("RELEASE SAVEPOINT norlo_list"));
            }
        } catch (const Error &) {
            if (m_together) {
                m_declared = false;
                try {
                    runPlain(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT norlo_list"));
                } catch (const Error &) {
                    // The session is gone: the next statement opens another and says so.
                }
            }
            close();
            throw;
        }
        m_columns = m_batch.record();
        setQuery(statement);
        setSelect(true);
        setActive(true);
    }

    // Another statement is about to run on the connection, which ends the list's transaction
    // (endOpenCursor): the rows of the batch in hand can still be read, those after it are cut
    // off.
    void cutOff()
    {
        m_cut = true;
        m_open = false;
    }

    Session session() const { return m_session; }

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
        if (!m_session.handle) {
            throw Error(QStringLiteral("没有连接到数据库服务器"), Error::Kind::ConnectionLost);
        }
        QList<std::optional<QByteArray>> texts;
        for (const QVariant &param : params) {
            texts.append(parameterText(bindable(m_db, param)));
        }
        const QByteArray declaration =
            (QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(m_name) +
             numberedMarks(statement))
                .toUtf8();
        sessionsOf(m_db).declareCursor(m_db, declaration, texts);
        m_declared = true;
    }

    // A batch is read whole into its result: a statement run after it leaves its rows be.
    void fetchBatch(int rows)
    {
        m_batch = QSqlQuery(m_db);
        const QString fetch = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(rows).arg(m_name);
        if (!onConnection(m_db, [&] { return m_batch.exec(fetch); })) {
            throw Error(failureOf(m_db, m_batch));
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
    // by now (a reconnection), which has neither. A list read together with others closes
    // its cursor alone while they, or the window opening them, still read in the transaction.
    void close()
    {
        if (!m_open) {
            return;
        }
        m_open = false;
        auto &cursors = openCursors();
        bool others = false;
        if (const auto it = cursors.find(m_db.driver()); it != cursors.end()) {
            it->removeOne(this);
            others = !it->isEmpty();
            if (!others) {
                cursors.erase(it);
            }
        }
        auto &shared = sharedTransactions();
        const auto transaction = shared.constFind(m_db.driver());
        if (m_together && (others || (transaction != shared.constEnd() && transaction->held))) {
            const Session now = sessionsOf(m_db).session(m_db);
            if (m_declared && now == m_session && now.handle) {
                try {
                    runPlain(m_db, QStringLiteral("CLOSE %1").arg(m_name));
                } catch (const Error &) {
                    // The others find the session gone as they read on.
                }
            }
            return;
        }
        if (transaction != shared.constEnd()) {
            shared.erase(transaction);
        }
        endReaderTransaction(m_db, m_session);
    }

    QSqlDatabase m_db;
    bool m_together;
    QString m_name;
    Session m_session;
    bool m_open = false;
    bool m_declared = false;
    bool m_cut = false;
    QSqlQuery m_batch;
    int m_batchSize = 0;
    QSqlRecord m_columns;
};

} // namespace

namespace {

bool isReadTogether(const QSqlQuery &rows)
{
    const auto *cursor = dynamic_cast<const CursorRows *>(rows.result());
    return cursor && cursor->isTogether();
}

} // namespace

void endOpenCursor(const QSqlDatabase &db)
{
    const QList<CursorRows *> cursors = openCursors().take(db.driver());
    const std::optional<SharedTransaction> shared =
        sharedTransactions().contains(db.driver())
            ? std::optional(sharedTransactions().take(db.driver()))
            : std::nullopt;
    for (CursorRows *cursor : cursors) {
        cursor->cutOff();
    }
    if (!cursors.isEmpty()) {
        endReaderTransaction(db, cursors.first()->session());
    } else if (shared) {
        endReaderTransaction(db, shared->session);
    }
}

namespace {

// ---- Connections that lists read from

// A list read on demand keeps its statement open for as long as it is shown unread to its end.
// On the connection the program works on, that statement would have to be read to its end
// before any other ran (a million rows before an edit window could open), and on the embedded
// engine it would hold the connection's snapshot, so that a save there found it stale. Lists
// therefore read on connections of their own, one per list being read: opened like the one
// they stand for, kept for the next list once their read has ended, and reopened or taken
// elsewhere (a restore, another book) with it, since the engines treat every connection to a
// database alike. The alert window brought up at sign-in reads five pages side by side: with
// fewer readers than that and a list or two, the oldest page (the goods below their limits)
// was read to its end before the window showed.
constexpr int MaxReaders = 8;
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
    if (pendingReads().contains(reader.driver()) || openCursors().contains(reader.driver()) ||
        sharedTransactions().contains(reader.driver())) {
        return true;
    }
    return sessionsOf(reader).isReading(reader);
}

// Opens (again) a connection of the program's own beside the one it was cloned from, set up as
// the engine sets up its connections. Whether the book was replaced under it is for the
// program's connection to tell. Throws Error.
void openOwnConnection(QSqlDatabase connection)
{
    const Sessions &sessions = sessionsOf(connection);
    sessions.reopen(connection);
    sessions.forgetReached(connection.connectionName());
}

// Opens a reader (again) aimed at the database of `db`. Throws Error.
// On the embedded engine a report's sums and sorts of a million lines go through temporary
// trees: kept in memory, not in a file behind a small cache of its own, they take half the
// time (the gross profit of a million sales lines).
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
    if (isSqlite(reader)) {
        exec(reader, QStringLiteral("PRAGMA temp_store = MEMORY"));
    }
}

} // namespace

// The connection a list of `db` reads on: a reader that is free, else `db` itself (a database
// that has no second connection, or none to be had), where another statement lets the read
// finish first.
QSqlDatabase readerFor(const QSqlDatabase &db)
{
    if (!db.isOpen() || !canHaveReaders(db)) {
        return db;
    }
    QStringList &names = readerNames()[db.connectionName()];
    // A reader made while the name stood for a book of the other engine would open this
    // book's name as a database of its own engine (an empty file of that name, on the
    // embedded one): it goes, with its read, and a reader of this engine is made.
    names.removeIf([&db](const QString &name) {
        if (!QSqlDatabase::contains(name)) {
            return true;
        }
        {
            QSqlDatabase reader = QSqlDatabase::database(name, false);
            if (reader.driverName() == db.driverName()) {
                return false;
            }
            finishPendingRead(static_cast<const void *>(reader.driver()));
            endOpenCursor(reader);
            reader.close();
        }
        QSqlDatabase::removeDatabase(name);
        return true;
    });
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
            sessionsOf(*free).forgetReached(free->connectionName());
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
            sessionsOf(reader).forgetReached(reader.connectionName());
            if (!reader.isOpen() || !sameDatabase(reader, db)) {
                openReader(reader, db);
            }
            return reader;
        }
        QString name;
        for (int n = 1; name.isEmpty() || QSqlDatabase::contains(name); ++n) {
            name = db.connectionName() + QLatin1String(ReaderMark) + QString::number(n);
        }
        QSqlDatabase reader = QSqlDatabase::cloneDatabase(db, name);
        names.append(name);
        openReader(reader, db);
        return reader;
    } catch (const Error &) {
        return db; // no second connection to be had (the server's limit): the old way
    }
}

namespace {

// The lists being read together (ReadingTogether): those of this connection, and the reader
// they share once the first has chosen it.
struct Together
{
    QString connection;
    QString reader;
};

std::optional<Together> &together()
{
    thread_local std::optional<Together> group;
    return group;
}

bool isTogetherReader(const QSqlDatabase &reader)
{
    return together() && !together()->reader.isEmpty() &&
           together()->reader == reader.connectionName();
}

} // namespace

ReadingTogether::ReadingTogether(const QSqlDatabase &db)
    : m_active(!together() && db.isOpen() && isServer(db))
{
    if (m_active) {
        together() = Together{db.connectionName(), {}};
    }
}

ReadingTogether::~ReadingTogether()
{
    if (!m_active) {
        return;
    }
    const QString name = together()->reader;
    together().reset();
    if (name.isEmpty() || !QSqlDatabase::contains(name)) {
        return;
    }
    const QSqlDatabase reader = QSqlDatabase::database(name, false);
    auto &shared = sharedTransactions();
    const auto it = shared.find(reader.driver());
    if (it == shared.end()) {
        return;
    }
    it->held = false;
    // Every list was read to its end while the window opened them: the transaction ends now.
    if (!openCursors().contains(reader.driver())) {
        const Session begun = it->session;
        shared.erase(it);
        endReaderTransaction(reader, begun);
    }
}

QSqlDatabase listReaderFor(const QSqlDatabase &db, Reading reading)
{
    auto &group = together();
    if (!group || reading == Reading::Whole || group->connection != db.connectionName() ||
        inTransaction(db)) {
        return readerFor(db);
    }
    if (!group->reader.isEmpty() && QSqlDatabase::contains(group->reader)) {
        QSqlDatabase reader = QSqlDatabase::database(group->reader, false);
        if (reader.isOpen() && sameDatabase(reader, db)) {
            return reader;
        }
    }
    const QSqlDatabase reader = readerFor(db);
    group->reader =
        reader.connectionName() != db.connectionName() ? reader.connectionName() : QString();
    return reader;
}

namespace {

// A small answer read whole in one plain statement, in a transaction of its own only for its
// setting: not compiled, which the server would do for a plan whose cost is that of a million
// rows summed, and which took seconds where the sums take tenths.
QSqlQuery readWhole(const QSqlDatabase &db, const QString &statement, const QVariantList &params)
{
    exec(db, QStringLiteral("BEGIN"));
    try {
        runPlain(db, QStringLiteral("SET LOCAL jit = off"));
        QSqlQuery rows = exec(db, statement, params);
        runPlain(db, QStringLiteral("COMMIT"));
        return rows;
    } catch (const Error &) {
        try {
            runPlain(db, QStringLiteral("ROLLBACK"));
        } catch (const Error &) {
            // A session that ended has no transaction left; the next statement opens another.
        }
        throw;
    }
}

} // namespace

QSqlQuery openRowsOn(const QSqlDatabase &db, const QString &statement, const QVariantList &params,
                     Reading reading)
{
    if (isSqlite(db) && isListReader(db.connectionName())) {
        // A reader serves one list at a time: it maps the file as this read wants it.
        exec(db, QStringLiteral("PRAGMA mmap_size = %1")
                     .arg(reading == Reading::Lookups ? 0 : MappedBytes));
    }
    if (!isServer(db) || inTransaction(db) || !statementsOf(db).session.handle) {
        return exec(db, statement, params);
    }
    if (reading == Reading::Whole) {
        return readWhole(db, statement, params);
    }
    const bool shared = isTogetherReader(db);
    if (shared) {
        // The lists read together share one transaction, and so one snapshot: begun by the
        // first, or again where its session has gone meanwhile.
        auto &transactions = sharedTransactions();
        const auto it = transactions.constFind(db.driver());
        if (it == transactions.constEnd() || it->session != sessionsOf(db).session(db)) {
            exec(db, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
            transactions.insert(db.driver(), {sessionsOf(db).session(db), true});
        }
    } else {
        // Lets a pending read finish and opens a lost session again, as every statement does.
        exec(db, QStringLiteral("BEGIN"));
    }
    auto *cursor = new CursorRows(db, shared);
    QSqlQuery rows(cursor); // owns it
    cursor->open(statement, params);
    return rows;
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

QSqlQuery openRows(const QSqlDatabase &db, const QString &statement, const QVariantList &params,
                   Reading reading)
{
    // Inside a save the rows are read in its transaction, which alone sees what it wrote.
    return openRowsOn(inTransaction(db) ? db : listReaderFor(db, reading), statement, params,
                      reading);
}

} // namespace sql
