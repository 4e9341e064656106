/*
 * Moves many rows between callbacks and a database, through SQLite's C interface or libpq as
 * isServer decides. readEach runs a statement and hands its callback a BulkRow that looks straight
 * into the engine's current row. writeEach asks its callback to fill a BulkValues for each row: on
 * SQLite this binds to one prepared INSERT, on the server it appends to a COPY text that is sent
 * after the last row. Before using the engine's handle, both settle any pending read and open
 * cursor on the connection. Failures are thrown as Error.
 */
#include "platform/sql/bulk.h"

#include "platform/sql/embedded_common.h"
#include "platform/sql/sql_internal.h"
#include "platform/sql/statementtext.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

namespace sql {
namespace {

// A value as text the engines read back as the value (a date in ISO form, a number in its
// shortest exact form); none for NULL.
std::optional<QByteArray> textOf(const QVariant &value)
{
    if (isNullValue(value)) {
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest form keeps 0.1 as "0.1" and still reads back as the same double.
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        // Whole seconds only: 10:20:30.450 is written as 10:20:30.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    default:
        return value.toString().toUtf8();
    }
}

// The embedded engine's statement, finalized however it ends.
struct Statement
{
    // Stays null when preparing fails, which sqlite3_finalize accepts. Don't copy a Statement:
    // both copies would finalize the same handle.
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// SQLite keeps only the message of the latest call on the connection, so this has to run before
// any other call on it.
Error sqliteFailure(sqlite3 *db, int code)
{
    return embedded::sqliteError(code, QString::fromUtf8(sqlite3_errmsg(db)));
}

void prepare(sqlite3 *db, const QString &statement, Statement &out)
{
    const QByteArray text = statement.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &out.handle, nullptr);
    if (rc != SQLITE_OK) {
        throw sqliteFailure(db, rc);
    }
}

// Looks at whatever row the statement stands on and owns nothing. The views that text() returns
// end with the next step, so a callback that keeps a text must copy it.
class SqliteRow : public BulkRow
{
public:
    explicit SqliteRow(sqlite3_stmt *statement) : m_statement(statement) {}
    bool isNull(int column) const override
    {
        // Ask this before reading the field as another type: after a conversion SQLite no longer
        // defines the column's type.
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    qint64 toInt(int column) const override { return sqlite3_column_int64(m_statement, column); }
    double toDouble(int column) const override
    {
        return sqlite3_column_double(m_statement, column);
    }
    QByteArrayView text(int column) const override
    {
        // The text is fetched before its length, since this call may convert the value and
        // sqlite3_column_bytes must count the converted bytes. A NULL gives an empty view.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return text ? QByteArrayView(text, sqlite3_column_bytes(m_statement, column))
                    : QByteArrayView();
    }

private:
    sqlite3_stmt *m_statement;
};

// The libpq connection behind a server connection.
PGconn *serverConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver hands out its connection as a pointer inside a QVariant, under one of these two
    // type names. The cast is valid only once the name matches.
    const bool isConnection =
        qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0;
    PGconn *connection = isConnection ? *static_cast<PGconn *const *>(handle.constData()) : nullptr;
    if (!connection) {
        throw Error(QStringLiteral("没有连接到数据库服务器"), Error::Kind::ConnectionLost);
    }
    return connection;
}

// Takes the message from the result, or from the connection when there is no result. The texts are
// copied into the Error, so the caller may clear the result afterwards. The SQLSTATE goes along as
// the error code, empty when the server gave none.
Error serverFailure(PGconn *connection, const PGresult *result)
{
    const QString message =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection))
            .trimmed();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return Error(QSqlError(QStringLiteral("数据库服务器没有完成这一步"), message,
                           QSqlError::StatementError,
                           state ? QString::fromLatin1(state) : QString()));
}

// One row of a result that readEach owns. Its views last until that result is cleared, which
// happens when readEach returns.
class ServerRow : public BulkRow
{
public:
    ServerRow(const PGresult *result, int row) : m_result(result), m_row(row) {}
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    qint64 toInt(int column) const override
    {
        const QByteArrayView t = text(column);
        qint64 value = 0;
        // The server's answer is text, parsed without regard to locale. Parsing stops at the first
        // character that doesn't fit, so "12.50" gives 12; a NULL, being empty here, leaves 0, as
        // does a number out of range.
        std::from_chars(t.data(), t.data() + t.size(), value);
        return value;
    }
    double toDouble(int column) const override
    {
        const QByteArrayView t = text(column);
        double value = 0;
        std::from_chars(t.data(), t.data() + t.size(), value);
        return value;
    }
    QByteArrayView text(int column) const override
    {
        // libpq gives an empty string for NULL as well; only isNull tells the two apart.
        return QByteArrayView(PQgetvalue(m_result, m_row, column),
                              PQgetlength(m_result, m_row, column));
    }

private:
    const PGresult *m_result;
    int m_row;
};

// A field of the server's COPY text: its tabs, line ends and backslashes escaped.
void appendCopyField(QByteArray &out, const std::optional<QByteArray> &text)
{
    if (!text) {
        // COPY's mark for NULL. An empty field would mean an empty text instead.
        out += "\\N";
        return;
    }
    // Text without special characters, the plain case, is appended in one piece.
    if (std::none_of(text->cbegin(), text->cend(),
                     [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; })) {
        out += *text;
        return;
    }
    // Escaping the backslash also keeps a text that consists of \N from being read as NULL: it
    // goes out as \\N.
    for (const char c : *text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// Table and column names are joined into the statement's text, since names cannot be bound as
// parameters, so each one must pass the name check first.
void checkNames(const QString &table, const QStringList &columns)
{
    for (const QString &name : columns + QStringList{table}) {
        if (!isValidDatabaseName(name)) {
            throw Error(QStringLiteral("名称不正确: %1").arg(name));
        }
    }
}

// A row's values bound to the embedded engine's statement, in order.
class SqliteValues : public BulkValues
{
public:
    SqliteValues(sqlite3 *db, sqlite3_stmt *statement) : m_db(db), m_statement(statement) {}
    // SQLite numbers parameters from 1. After three values m_next is 4 and added() gives 3. A
    // value beyond the last parameter fails in its bind call and throws there.
    void start() { m_next = 1; }
    int added() const { return m_next - 1; }
    void add(qint64 value) override { check(sqlite3_bind_int64(m_statement, m_next++, value)); }
    void add(double value) override { check(sqlite3_bind_double(m_statement, m_next++, value)); }
    void add(const QString &text) override
    {
        // SQLite binds a null pointer as NULL, so a null QString is given this address with length
        // 0 and becomes an empty text.
        static const char16_t none = 0;
        const void *data = text.isNull() ? static_cast<const void *>(&none)
                                         : static_cast<const void *>(text.utf16());
        // The length is in bytes, two for each UTF-16 unit: "AB" gives 4. SQLITE_TRANSIENT makes
        // SQLite copy the text, as the caller's string may be gone before the statement is
        // stepped.
        check(sqlite3_bind_text16(m_statement, m_next++, data, int(text.size() * sizeof(char16_t)),
                                  SQLITE_TRANSIENT));
    }
    void addNull() override { check(sqlite3_bind_null(m_statement, m_next++)); }
    using BulkValues::add;

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK) {
            throw sqliteFailure(m_db, rc);
        }
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    int m_next = 1;
};

// A statement's parameters; a NULL stays NULL here, where a row's added null text is ''.
void bind(sqlite3 *db, sqlite3_stmt *statement, const QVariantList &values)
{
    SqliteValues row(db, statement);
    for (const QVariant &value : values) {
        if (isNullValue(value)) {
            row.addNull();
        } else {
            row.add(value);
        }
    }
}

} // namespace

void readEach(const QSqlDatabase &db, const QString &statement, const QVariantList &params,
              const std::function<void(const BulkRow &row)> &row)
{
    finishPendingRead(db);
    endOpenCursor(db);
    if (!isServer(db)) {
        sqlite3 *handle = embedded::handleOf(db);
        Statement prepared;
        prepare(handle, statement, prepared);
        bind(handle, prepared.handle, params);
        // One object serves all the rows, because it reads from the statement as it moves on.
        // Should the callback throw, `prepared` still finalizes the statement.
        const SqliteRow current(prepared.handle);
        for (;;) {
            const int rc = sqlite3_step(prepared.handle);
            if (rc == SQLITE_DONE) {
                return;
            }
            if (rc != SQLITE_ROW) {
                throw sqliteFailure(handle, rc);
            }
            row(current);
        }
    }
    PGconn *connection = serverConnection(db);
    const QByteArray text = numberedMarks(statement).toUtf8();
    // `texts` owns the bytes and `values` only points into them, so `texts` must stay alive and
    // unchanged until PQexecParams returns.
    QList<std::optional<QByteArray>> texts;
    QList<const char *> values;
    for (const QVariant &param : params) {
        texts.append(textOf(param));
    }
    for (const std::optional<QByteArray> &t : std::as_const(texts)) {
        // A null pointer is how libpq takes a NULL parameter; an empty text still has a pointer.
        values.append(t ? t->constData() : nullptr);
    }
    PGresult *result = nullptr;
    awaitServer(db, [&] {
        // No parameter types are given, so the server infers them from the statement. The final 0
        // asks for the answer as text, the form ServerRow parses.
        result = PQexecParams(connection, text.constData(), int(values.size()), nullptr,
                              values.constData(), nullptr, nullptr, 0);
    });
    // Set up only once `result` has its value, which it captures by copy. It clears the result
    // also when the callback throws.
    const auto clear = qScopeGuard([result] { PQclear(result); });
    const ExecStatusType status = PQresultStatus(result);
    // A statement that returns no rows ends in PGRES_COMMAND_OK and never calls the callback. A
    // null result counts as a fatal error and is reported with the connection's message.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        throw serverFailure(connection, result);
    }
    const int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r) {
        row(ServerRow(result, r));
    }
}

// Sorts a value by its type into the engine's own add or addNull, so both engines treat a QVariant
// alike.
void BulkValues::add(const QVariant &value)
{
    // Tested before the null check on purpose: a null QString goes to the text overload and is
    // written as '', not as NULL.
    if (value.typeId() == QMetaType::QString) {
        add(*static_cast<const QString *>(value.constData()));
        return;
    }
    if (isNullValue(value)) {
        addNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        // Booleans join the integers here, so true is written as 1.
        add(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        add(value.toDouble());
        return;
    default:
        // Dates and times arrive here and are written as the text that textOf makes. Nulls were
        // handled above, so the fallback is only a formality.
        add(QString::fromUtf8(textOf(value).value_or(QByteArray())));
    }
}

namespace {

// A row's values as a line of the server's COPY text.
class CopyValues : public BulkValues
{
public:
    // Appends to the caller's buffer, where the rows before it already stand; start() resets the
    // count of values but not the text.
    explicit CopyValues(QByteArray &out) : m_out(out) {}
    void start() { m_added = 0; }
    int added() const { return m_added; }
    void add(qint64 value) override
    {
        separate();
        char text[24];
        // The longest qint64 takes 20 characters, so the buffer holds any value. to_chars writes
        // no ending zero, hence the length taken from `end`.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        m_out.append(text, end - text);
    }
    void add(double value) override
    {
        separate();
        // The shortest text that reads back as the same number.
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        m_out.append(text, end - text);
    }
    void add(const QString &text) override
    {
        separate();
        appendCopyField(m_out, text.toUtf8());
    }
    void addNull() override
    {
        separate();
        m_out += "\\N";
    }
    using BulkValues::add;

private:
    void separate()
    {
        // A tab goes before every value but the first: 1, a null and "a" become 1, tab, \N, tab,
        // a. Surplus values are counted too and are found by writeEach's check.
        if (m_added++ > 0) {
            m_out += '\t';
        }
    }
    QByteArray &m_out;
    int m_added = 0;
};

Error columnsMiss(const QString &table)
{
    return Error(QStringLiteral("一行的值与列数不符: %1").arg(table));
}

} // namespace

void writeEach(const QSqlDatabase &db, const QString &table, const QStringList &columns,
               qsizetype rows, const std::function<void(qsizetype row, BulkValues &values)> &fill)
{
    // Names are checked even when there are no rows, so a wrong name shows up whatever the data.
    checkNames(table, columns);
    if (rows == 0) {
        return;
    }
    finishPendingRead(db);
    endOpenCursor(db);
    if (!isServer(db)) {
        sqlite3 *handle = embedded::handleOf(db);
        Statement prepared;
        prepare(handle,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns.join(QLatin1String(", ")), marks(columns.size())),
                prepared);
        SqliteValues values(handle, prepared.handle);
        for (qsizetype r = 0; r < rows; ++r) {
            // Binding starts again at the first parameter for each row.
            values.start();
            fill(r, values);
            // SQLite keeps bindings across a reset, so a row filled with too few values would
            // silently take the rest from the row before.
            if (values.added() != columns.size()) {
                throw columnsMiss(table);
            }
            const int rc = sqlite3_step(prepared.handle);
            if (rc != SQLITE_DONE) {
                throw sqliteFailure(handle, rc);
            }
            // The statement must be reset before new values can be bound to it.
            sqlite3_reset(prepared.handle);
        }
        return;
    }
    // The COPY text made whole before it is sent, so that a row that does not fit throws before
    // the server hears of it.
    QByteArray text;
    // Keeps a reference to `text`, so the line end added below follows directly on the row's last
    // value.
    CopyValues values(text);
    for (qsizetype r = 0; r < rows; ++r) {
        values.start();
        fill(r, values);
        if (values.added() != columns.size()) {
            throw columnsMiss(table);
        }
        text += '\n';
    }
    PGconn *connection = serverConnection(db);
    const QByteArray copy = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                .arg(table, columns.join(QLatin1String(", ")))
                                .toUtf8();
    // Failures inside the awaited block are kept here and thrown after it, so the connection's
    // results are read to the end first. The first failure wins, as later ones usually follow from
    // it.
    std::optional<Error> failed;
    awaitServer(db, [&] {
        PGresult *started = PQexec(connection, copy.constData());
        const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
        // Unless the server has entered COPY mode there is nothing to send to, and the block ends
        // with the server's reason.
        if (!copying) {
            failed = serverFailure(connection, started);
        }
        PQclear(started);
        if (!copying) {
            return;
        }
        // Sent in parts of about a megabyte.
        bool sent = true;
        // With 2,500,000 bytes the parts are 1,048,576, 1,048,576 and 402,848. A cut may fall
        // inside a row, since the server reads the parts as one stream.
        for (qsizetype at = 0; sent && at < text.size(); at += 1 << 20) {
            const qsizetype part = std::min<qsizetype>(1 << 20, text.size() - at);
            sent = PQputCopyData(connection, text.constData() + at, int(part)) == 1;
        }
        // The COPY has to be ended even after a failed send, so the call stands before `&& sent`.
        // Passing a message instead of null makes the server fail the COPY rather than keep a part
        // of the rows.
        sent = PQputCopyEnd(connection, sent ? nullptr : "not sent") == 1 && sent;
        // libpq takes no further command on the connection until PQgetResult has returned null, so
        // the loop runs on even after a failure.
        while (PGresult *result = PQgetResult(connection)) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK && !failed) {
                failed = serverFailure(connection, result);
            }
            PQclear(result);
        }
        // The sending itself may fail without a failed result to show for it; then only the
        // connection has a message.
        if (!sent && !failed) {
            failed = serverFailure(connection, nullptr);
        }
    });
    if (failed) {
        throw *failed;
    }
}

void writeAll(const QSqlDatabase &db, const QString &table, const QStringList &columns,
              const QList<QVariantList> &rows)
{
    // Each row list must hold exactly one value per column, or writeEach throws. The values go
    // through the QVariant overload, so a null QString among them is written as an empty text.
    writeEach(db, table, columns, rows.size(), [&rows](qsizetype row, BulkValues &values) {
        for (const QVariant &value : rows.at(row)) {
            values.add(value);
        }
    });
}

} // namespace sql
