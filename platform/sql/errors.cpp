// What the engines' failures mean to the user: the engines speak English (SQLite) or the
// server's language, in codes of their own. A window shows a Chinese sentence first and the
// engine's text after it.
#include "platform/sql/sql.h"

#include <QSqlError>

namespace sql {
namespace {

// SQLite's primary result codes (the low byte of an extended code).
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteFull = 13;
constexpr int SqliteConstraint = 19;
constexpr int SqliteConstraintPrimaryKey = 1555;
constexpr int SqliteConstraintUnique = 2067;

Error::Kind sqliteKind(int code, const QString &text)
{
    if (code == SqliteConstraintUnique || code == SqliteConstraintPrimaryKey) {
        return Error::Kind::Duplicate;
    }
    switch (code & 0xff) {
    case SqliteBusy:
    case SqliteLocked:
        return Error::Kind::Busy;
    case SqliteReadOnly:
        return Error::Kind::ReadOnly;
    case SqliteFull:
        return Error::Kind::DiskFull;
    case SqliteConstraint:
        // Without extended codes the text tells a unique key from the other constraints.
        return text.contains(QLatin1String("UNIQUE constraint failed")) ? Error::Kind::Duplicate
                                                                        : Error::Kind::Other;
    default:
        return Error::Kind::Other;
    }
}

Error::Kind serverKind(const QString &state)
{
    if (state == QLatin1String("23505")) {
        return Error::Kind::Duplicate;
    }
    // A lock that did not come within the lock timeout, a deadlock, a conflicting update.
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
        state == QLatin1String("40001")) {
        return Error::Kind::Busy;
    }
    if (state == QLatin1String("55006")) {
        return Error::Kind::InUse;
    }
    if (state == QLatin1String("25006")) {
        return Error::Kind::ReadOnly;
    }
    if (state == QLatin1String("53100")) {
        return Error::Kind::DiskFull;
    }
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) {
        return Error::Kind::ConnectionLost;
    }
    if (state.startsWith(QLatin1String("28"))) {
        return Error::Kind::LoginRefused;
    }
    return Error::Kind::Other;
}

// What the engines and their tools say of the common failures, in the user's words: the
// engine's text stays where it says something rarer.
struct Reason
{
    const char *phrase;
    const char *words;
};
const Reason KnownReasons[] = {
    {"Connection refused", "服务器没有在这个地址和端口上接受连接: 它没有启动, 或者地址、端口不对."},
    {"timeout expired", "在规定的时间内没有连上服务器: 服务器没有应答."},
    {"server closed the connection unexpectedly",
     "服务器意外地断开了连接: 它可能已经停止, 或者正在重新启动."},
    {"no connection to the server", "与服务器的连接已经断开."},
    {"terminating connection due to administrator command",
     "服务器结束了这个连接: 服务器正在停止或重新启动, 或者管理员结束了它."},
    // Said of a dump cut short, and of one whose damaged bytes gave a length beyond its end.
    {"could not read from input file: end of file",
     "还没有读完就到了文件末尾: 备份文件不完整, 或者已经损坏."},
    {"could not translate host name", "找不到这个名称的服务器: 请检查服务器的名称."},
    {"No route to host", "网络不通, 到不了服务器."},
    {"Network is unreachable", "网络不通, 到不了服务器."},
    {"password authentication failed", "服务器拒绝了密码."},
};

} // namespace

QString readableReason(const QString &text)
{
    for (const Reason &known : KnownReasons) {
        if (text.contains(QLatin1String(known.phrase), Qt::CaseInsensitive)) {
            return QString::fromUtf8(known.words);
        }
    }
    // libpq's continuation lines are indented; an empty pair of brackets is what a driver
    // wrote around a detail it did not have.
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        const QString kept = line.trimmed();
        if (!kept.isEmpty() && kept != QLatin1String("()")) {
            lines.append(kept);
        }
    }
    return lines.join(u'\n');
}

Error::Error(const QString &message, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_original(message),
      m_kind(kind)
{
}

Error::Error(const QSqlError &error)
    : Error(describe(errorKind(error), readableReason(errorMessage(error))), errorKind(error))
{
    m_original = readableReason(errorMessage(error));
    const QString state = error.nativeErrorCode();
    m_aborted = state == QLatin1String("40P01") || state == QLatin1String("40001");
}

Error Error::of(Kind kind, const QString &engineText)
{
    const QString original = readableReason(engineText);
    Error error(describe(kind, original), kind);
    error.m_original = original;
    return error;
}

Error Error::unanswered(const QString &server, int seconds)
{
    Error error = of(Kind::ConnectionLost,
                     QStringLiteral("数据库服务器 %1 在 %2 秒内没有应答").arg(server).arg(seconds));
    error.m_unanswered = true;
    return error;
}

Error Error::explained(const QString &sentence, const QString &engineText, Kind kind)
{
    const QString original = readableReason(engineText);
    Error error(original.isEmpty() ? sentence : sentence + u'\n' + original, kind);
    error.m_original = original;
    return error;
}

Error Error::outcomeUnknown(const Error &lost)
{
    Error error = of(Kind::OutcomeUnknown, lost.original());
    error.m_unanswered = lost.m_unanswered;
    return error;
}

Error::Kind errorKind(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText() + u' ' + error.driverText();
    // SQLite's codes are numbers of at most four digits; the server's SQLSTATE has five
    // characters.
    bool isNumber = false;
    const int number = code.toInt(&isNumber);
    if (isNumber && code.size() <= 4) {
        return sqliteKind(number, text);
    }
    if (code.size() == 5) {
        const Error::Kind kind = serverKind(code);
        if (kind != Error::Kind::Other) {
            return kind;
        }
    }
    if (text.contains(QLatin1String("database is locked"))) {
        return Error::Kind::Busy;
    }
    // A session the server ended, or a server gone: libpq says so without a code.
    if (text.contains(QLatin1String("server closed the connection")) ||
        text.contains(QLatin1String("no connection to the server")) ||
        text.contains(QLatin1String("terminating connection"))) {
        return Error::Kind::ConnectionLost;
    }
    // A login refused while connecting, where libpq gives no code either.
    if (text.contains(QLatin1String("password authentication failed")) ||
        text.contains(QLatin1String("no password supplied")) ||
        (text.contains(QLatin1String("role \"")) &&
         text.contains(QLatin1String("does not exist")))) {
        return Error::Kind::LoginRefused;
    }
    return Error::Kind::Other;
}

QString describe(Error::Kind kind, const QString &original)
{
    QString sentence;
    switch (kind) {
    case Error::Kind::Other:
    case Error::Kind::Exists: // the engines' own words
        return original;
    case Error::Kind::Busy:
        sentence = QStringLiteral("其他操作员正在保存数据, 请稍后再试.");
        break;
    case Error::Kind::Duplicate:
        sentence = QStringLiteral("已经有相同编号的记录, 没有保存.");
        break;
    case Error::Kind::InUse:
        sentence = QStringLiteral("数据库正在被其他用户使用, 请等其他用户退出后再试.");
        break;
    case Error::Kind::ReadOnly:
        sentence = QStringLiteral("数据不能写入: 数据文件或它所在的文件夹是只读的, "
                                  "请检查文件夹的权限.");
        break;
    case Error::Kind::DiskFull:
        sentence = QStringLiteral("磁盘已满, 数据没有保存. 请腾出磁盘空间后再试.");
        break;
    case Error::Kind::ConnectionLost:
        sentence =
            QStringLiteral("与数据库服务器的连接已断开, 这次操作没有完成. 下一次操作会自动重新"
                           "连接: 请再试一次.");
        break;
    case Error::Kind::LoginRefused:
        sentence = QStringLiteral("数据库服务器拒绝了登录: 帐号或密码不对, 或本机还没有这个帐号的"
                                  "密码. 请在连接窗口中输入正确的帐号和密码.");
        break;
    case Error::Kind::OutcomeUnknown:
        sentence = QStringLiteral("与数据库服务器的连接在提交时断开, 之后也没能连上服务器查明: "
                                  "这次操作可能已经完成. 请先在列表中查看 (刷新列表), "
                                  "确认没有完成后再重新操作.");
        break;
    case Error::Kind::Replaced:
        sentence = QStringLiteral("套帐已被其他电脑还原, 这次操作没有进行. 窗口中的数据已经过时: "
                                  "请注销后重新登录, 再继续工作.");
        break;
    }
    return original.isEmpty() ? sentence : sentence + u'\n' + original;
}

} // namespace sql
