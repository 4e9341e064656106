// The SQL layer: connections, queries with bound parameters, transactions and procedures of
// the account book, over QtSql. Two engines stand behind it: the embedded one (SQLite files in
// a data folder) and the server one (PostgreSQL). Windows never use QtSql directly for
// anything this layer offers.
#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

class QObject;

namespace sql {

// A failed statement, connection or server task. what() is UTF-8; message() is what a window
// shows: for a failure the user can act on, a Chinese sentence saying what happened and what to
// do, with the database's own text on the line after it (platform/sql/errors.cpp).
class Error : public std::runtime_error
{
public:
    // What went wrong, for callers that word it themselves (a unique key: the window's duplicate
    // message) or act on it (retry when busy).
    enum class Kind {
        Other,
        Busy,           // another connection holds the lock (an operator saving) beyond the wait
        Duplicate,      // a unique key refused the row
        InUse,          // another session uses the database (a deletion or restore waits on it)
        ReadOnly,       // the data folder or database cannot be written
        DiskFull,       // no room left to write
        ConnectionLost, // the server ended the session or cannot be reached any more
        Exists,         // a database or file of that name is there already
        LoginRefused,   // the server refused the login or its password
        Replaced,       // the session ended because the database was replaced (a restore)
        // The answer to a COMMIT was lost and the server could not be asked since: the work
        // may have been done or not.
        OutcomeUnknown,
    };

    explicit Error(const QString &message, Kind kind = Kind::Other);
    // The failure of a statement or connection, its kind read from the engine's error code.
    explicit Error(const QSqlError &error);
    // A failure of that kind with its own text: the kind's sentence first, the text after it.
    static Error of(Kind kind, const QString &original);
    // A server that did not answer within the bound (seconds): the connection was dropped and
    // the next action opens it again.
    static Error unanswered(const QString &server, int seconds);
    // A failure the caller words itself: its sentence first, the engine's or tool's text after it.
    static Error explained(const QString &sentence, const QString &original,
                           Kind kind = Kind::Other);
    // A commit whose answer was lost (`lost`, the failure that lost it) and whose outcome the
    // server could not tell afterwards.
    static Error outcomeUnknown(const Error &lost);
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    // The engine's or system's own text, without the sentence put before it.
    QString original() const { return m_original; }
    // The server aborted the transaction as a deadlock or a serialization failure: the other
    // transaction went on, so the same work run again usually passes (see retryAborted).
    bool aborted() const { return m_aborted; }
    // The server did not answer within the bound; its connection is closed.
    bool isUnanswered() const { return m_unanswered; }

private:
    QString m_message;
    QString m_original;
    Kind m_kind = Kind::Other;
    bool m_aborted = false;
    bool m_unanswered = false;
};

// The database's own text of an error, without the server's severity word and context lines.
QString errorMessage(const QSqlError &error);

// The engine's or its tool's text of a failure as the user reads it under the sentence: the
// common failures (a server refusing or not answering a connection, a session ended, a backup
// cut short) in Chinese, any other as the engine said it, without empty lines.
QString readableReason(const QString &engineText);

// The kind of an engine failure, from its code (SQLite result code, server SQLSTATE) or text.
Error::Kind errorKind(const QSqlError &error);
// The sentence a window shows for a failure of that kind with the original text after it; the
// original alone for Other.
QString describe(Error::Kind kind, const QString &original);

// Connection names used across the system.
inline constexpr const char *MainConnection = "MainConnection";

// The one connection to the chosen account book (opened by the connection window).
QSqlDatabase mainConnection();

// Runs a statement with every value bound in order (positional '?' placeholders) and returns
// the active query, positioned before the first row. Throws Error on failure. A QDate or
// QDateTime is bound as ISO text on the embedded engine; a null QString binds as an empty text
// (pass QVariant() for NULL).
QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &params = {});

// Inserts the rows (each a value per column, in order) with multi-row INSERTs, as few as the
// engines' bound of parameters per statement allows, in the rows' order. Table and column
// names are the program's own and are spliced unquoted (checked as isValidDatabaseName);
// `tail` (an ON CONFLICT clause, the program's own text) ends each statement.
void insertRows(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows, const QString &tail = {});

// First column of the first row, or a null QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &params = {});

// Runs the account-book procedure NAME (book/procedures/NAME.sql) with its arguments bound in
// order and returns its rows, with the column names the procedure gives. In the file the
// arguments are written :1, :2 ... (each may appear more than once); a procedure of several
// statements returns the rows of its last one.
QSqlQuery callProcedure(const QSqlDatabase &db, const QString &name, const QVariantList &args = {});

// How a list's rows come from the server. OnDemand: from a cursor, planned for its first rows
// and read a batch at a time. Whole: a small answer (grouped sums, a row per goods or partner)
// that the engine works out from many rows, read whole in one plain statement: the server
// then plans it for all its rows, with the parallel workers a cursor's plan never has.
// Lookups: on demand, rows gathered by looking up rows here and there in a big book (goods and
// partners by their numbers); on the embedded engine read without the file mapped, since each
// mapped lookup brings the pages around it into the program's memory.
enum class Reading { OnDemand, Whole, Lookups };

// A query whose rows a list shows from its first ones (a list window, a picker), read on a
// connection of its own: on the server as `reading` says, OnDemand in a transaction of its own
// that ends when the rows are read to their end or dropped. Another statement run on the
// connection first lets a pending read finish (PendingRead) and then cuts off rows still
// unread, as on the embedded engine. Inside a transaction, and on the embedded engine (which
// reads its rows as they are asked for), it is exec.
QSqlQuery openRows(const QSqlDatabase &db, const QString &statement,
                   const QVariantList &params = {}, Reading reading = Reading::OnDemand);
// While it stands, the lists opened on the server through `db` (openRows, callListProcedure of
// one statement) read side by side in one reader's transaction, each from a cursor of its own:
// one session and one snapshot for a window that shows several lists at once. The transaction
// ends when the last of them is read to its end or dropped. Elsewhere it changes nothing.
class ReadingTogether
{
public:
    explicit ReadingTogether(const QSqlDatabase &db);
    ~ReadingTogether();
    ReadingTogether(const ReadingTogether &) = delete;
    ReadingTogether &operator=(const ReadingTogether &) = delete;

private:
    bool m_active;
};

// Whether the named connection is one that lists read on (openRows): its cursor's transaction
// stays open while the user looks at the list.
bool isListReader(const QString &connectionName);
// callProcedure, its last statement's rows read as openRows reads them.
QSqlQuery callListProcedure(const QSqlDatabase &db, const QString &name,
                            const QVariantList &args = {}, Reading reading = Reading::OnDemand);
// A query over the rows of the procedure NAME (its sums, its distinct values): its last
// statement read as SELECT select FROM (statement) norlo_rows tail. `select` and `tail` are
// the program's own texts over the columns the procedure gives (names spliced with
// quoteName).
QSqlQuery callProcedureOver(const QSqlDatabase &db, const QString &name, const QVariantList &args,
                            const QString &select, const QString &tail = {});
// callProcedureOver read as openRows reads a list: a column of a million rows a batch at a time.
QSqlQuery callListProcedureOver(const QSqlDatabase &db, const QString &name,
                                const QVariantList &args, const QString &select,
                                const QString &tail = {});
// The first row of callProcedureOver, worked out on a connection of its own in another thread
// (a sum over a million rows keeps the window from nothing) and handed to `done` in this one;
// an empty list when the database has no second connection or the query fails. Nothing is
// handed over once `context` is gone.
void callProcedureOverInBackground(const QSqlDatabase &db, const QString &name,
                                   const QVariantList &args, const QString &select,
                                   QObject *context,
                                   std::function<void(const QList<QVariant> &)> done);

// A result that its reader goes on reading after the call that started it has returned: a
// list shown from its first rows while the rest is read in the background. The server
// engine's connection carries one statement's rows at a time, and a statement run on it ends
// the rows of any other; so before this layer runs a statement on a connection it lets the
// read pending there finish (`finish` reads the rest), on both engines alike. Registered for
// as long as the object lives.
class PendingRead
{
public:
    PendingRead(const QSqlQuery &rows, std::function<void()> finish);
    ~PendingRead();
    PendingRead(const PendingRead &) = delete;
    PendingRead &operator=(const PendingRead &) = delete;

private:
    const void *m_connection;
};

// Lets the read pending on the connection finish (nothing when there is none); the layer does
// it before each statement it runs.
void finishPendingRead(const QSqlDatabase &db);

// True while a Transaction of this thread is open on the connection.
bool inTransaction(const QSqlDatabase &db);

// A restore, or an import over a book, puts another book under the name, and gives out again
// the ids taken since its backup: a window opened before it holds rows that now name other
// documents. So the book a connection was opened to is held, and each write Transaction on
// the connection is refused (Kind::Replaced) while the book under the name is another one,
// every time, until the book there is held again: by the engine opening the connection anew,
// or by this call (a sign-in, the program that ran the restore).
void holdBook(const QSqlDatabase &db);

// The pause before the run-th retry of an aborted transaction: some milliseconds, more for a
// later run, a little different on every call so that two retrying saves part.
void pauseBeforeRetry(int run);

// RAII write transaction: commits when told, rolls back when it goes out of scope otherwise.
// On the embedded engine it starts IMMEDIATE, so ids and numbers read inside it are safe from
// a concurrent writer. Opened inside another transaction of the same connection it is a
// savepoint: its rollback undoes only its own work.
// On the server the connection may be lost after COMMIT was sent and before its answer came:
// the work may then be committed or not. commit() asks the server on a new connection which it
// was (the transaction's id is taken as it begins): it returns as for a commit when it was
// committed, throws the loss (Kind::ConnectionLost) when it was not, and Kind::OutcomeUnknown
// when the server cannot be asked; so a caller that tells the user "nothing written" on a lost
// connection is right, and a retry never writes the work twice.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_done = false;
    QString m_serverId; // the outermost transaction's id on the server
    int m_process = 0;  // the server process that runs it
};

// Runs work, which opens the connection's outermost Transaction and ends it, again when the
// server aborted that transaction as a deadlock or a serialization failure (Error::aborted):
// by then the transaction that won holds nothing any more, so a second run usually passes. A
// few runs, each after a short pause growing a little; the last run's error, and any other
// error, reaches the caller. Inside a transaction already open it runs work once: the aborted
// transaction is the caller's to run again.
template <typename Work> auto retryAborted(const QSqlDatabase &db, Work &&work)
{
    constexpr int Runs = 5;
    for (int run = 1;; ++run) {
        try {
            return work();
        } catch (const Error &e) {
            if (!e.aborted() || run == Runs || inTransaction(db)) {
                throw;
            }
            pauseBeforeRetry(run);
        }
    }
}

// A date and time read from a {datetime} or {date} column: the embedded engine gives its ISO
// text, the server a QDateTime or QDate; invalid for NULL or a text that is no date.
QDateTime dateTime(const QVariant &value);

// A database name that may be spliced into a statement: letters, digits and underscore.
bool isValidDatabaseName(const QString &name);

// A table or column name quoted for splicing into a statement; throws Error unless the name
// passes isValidDatabaseName. The book declares its names unquoted, which the server engine
// folds to lower case and the embedded engine matches without case: the quoted name is in
// lower case for both. Names typed by users never reach this: they are bound.
QString quoteName(const QString &name);

// True for a connection of the server engine (PostgreSQL).
bool isServer(const QSqlDatabase &db);

// The key under which both engines compare a value of a case-blind column ({ci_text}): its
// letters folded. None for a value with characters beyond ASCII, whose case the engines fold
// differently: only the engine can say which values it takes as alike.
std::optional<QString> caseBlindKey(const QString &value);

// Values for statements of one value (or row of `valuesEach`) each, in parts. The server keeps
// one prepared statement per text: at most 512 to a statement, a statement whose number of values
// varies written for a few sizes only, each part filled up with its last value to a power of two.
// The embedded engine parses each statement anew, slower with the square of the marks it holds:
// parts of about a hundred marks, as they are.
template <typename T>
QList<QList<T>> statementParts(const QSqlDatabase &db, const QList<T> &all, int valuesEach = 1)
{
    const bool server = isServer(db);
    const qsizetype perStatement =
        server ? 512 : std::max<qsizetype>(1, 128 / std::max(valuesEach, 1));
    QList<QList<T>> parts;
    for (qsizetype first = 0; first < all.size(); first += perStatement) {
        QList<T> part = all.mid(first, perStatement);
        qsizetype size = 1;
        while (server && size < part.size()) {
            size *= 2;
        }
        while (part.size() < size) {
            part.append(part.constLast());
        }
        parts.append(part);
    }
    return parts;
}

// "?, ?, ?": the marks of a list of `count` values.
QString marks(qsizetype count);

// Call inside the write transaction before reading the largest id or number of a table that
// the write is going to use: on the server engine it locks the table against other writers
// (readers go on) until the transaction ends, once however often it is called there; the
// embedded engine's IMMEDIATE transaction already holds the write lock.
void lockForAllocation(const QSqlDatabase &db, const QString &table);
// The same for several tables, locked in the order given (callers that take several keep one
// order, so that two writers never wait for each other), in one statement on the server.
void lockTablesForAllocation(const QSqlDatabase &db, const QStringList &tables);

// A condition that a column's text begins with a prefix, compared as the column compares
// (without case for a {ci_text} column), written as a range so that both engines read it
// from the column's index; bind prefixBounds(prefix) to its two marks. Wildcards of LIKE are
// plain text here.
QString beginsWith(const QString &quotedColumn);
QVariantList prefixBounds(const QString &prefix);

// Copies every row of a table from one connection to the same table of another (the target
// table is emptied first), each value as it is, with one statement prepared once; numbers
// the server gives (identity columns) continue after the largest copied. Run it inside a
// transaction of the target.
void copyRows(const QSqlDatabase &from, const QSqlDatabase &to, const QString &table);

// The statements of a script, split at semicolons outside quotes and comments.
QStringList splitStatements(const QString &script);

// Replaces the engine tokens of book SQL text by what the connection's engine writes for
// them, so one text serves both: column types {ci_text} (text that compares without case),
// {datetime}, {date}, {blob}, {auto_id} (a key the database numbers); {ci} after an expression
// over {ci_text} columns (it compares without case as they do); {like} (LIKE without
// case on any text column), {now} and {today} (the local date and time, the local date, as
// the columns store them); {add_days D, N} the date N whole days after the date or time D (both
// plain expressions without braces or commas).
QString translate(const QSqlDatabase &db, const QString &text);

// Runs every statement of a script (translated first), in order.
void runScript(const QSqlDatabase &db, const QString &script);

class Engine;

// An SQLite file opened as it is, not as a database of the engine (the local settings store,
// the files the embedded engine copies).
struct SqliteFile
{
    QString path;
    bool readOnly = false;
};

// A connection opened for one task (the system database for the chooser, a second book) and
// removed when it goes out of scope.
class ScopedConnection
{
public:
    // A database of the current engine, or of the engine given.
    explicit ScopedConnection(const QString &database);
    ScopedConnection(const QString &database, Engine &engine);
    explicit ScopedConnection(const SqliteFile &file);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    const QSqlDatabase &db() const { return m_db; }
    QString name() const { return m_name; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace sql
