#include "platform/failures.h"

#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <initializer_list>

namespace msg {
namespace {

const QString AskAdministrator = QStringLiteral("如果问题一直存在,请把下面的信息告诉系统管理员:");

bool mentions(const QString &text, std::initializer_list<const char *> phrases)
{
    for (const char *phrase : phrases) {
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// What the user can do about a failure the text names; empty when it names none we know.
QString advice(const QString &text)
{
    if (mentions(text, {"database is locked", "database table is locked", "lock timeout",
                        "deadlock detected", "could not serialize"})) {
        return QStringLiteral("其他操作员正在保存数据,请稍后再试。");
    }
    if (mentions(text, {"readonly database", "read-only file system", "read-only transaction"})) {
        return QStringLiteral("数据文件或它所在的文件夹是只读的,请检查文件夹的权限。");
    }
    if (mentions(text, {"database or disk is full", "no space left on device", "disk full",
                        "could not extend file"})) {
        return QStringLiteral("磁盘已满,请腾出磁盘空间后再试。");
    }
    if (mentions(text, {"server closed the connection", "no connection to the server",
                        "terminating connection", "connection refused", "could not connect"})) {
        return QStringLiteral("与数据库服务器的连接已断开,请重新打开套帐后再试。");
    }
    if (mentions(text, {"unique constraint failed", "duplicate key value"})) {
        return QStringLiteral("已经有相同编号的记录。");
    }
    if (mentions(text, {"permission denied"})) {
        return QStringLiteral("没有权限,请检查文件夹或数据库的权限。");
    }
    return {};
}

} // namespace

QString databaseFailure(const sql::Error &error, Doing doing)
{
    const QString original = error.message();
    QString happened;
    QString generic;
    switch (doing) {
    case Doing::Reading:
        happened = QStringLiteral("提示:资料读取失败。");
        generic = QStringLiteral("请稍后再试;") + AskAdministrator;
        break;
    case Doing::Saving:
        happened = QStringLiteral("提示:保存失败,没有写入任何内容。");
        generic = QStringLiteral("可能有其他操作员正在保存,请稍后再试;") + AskAdministrator;
        break;
    case Doing::Deleting:
        happened = QStringLiteral("提示:删除失败,记录没有删除。");
        generic = QStringLiteral("该记录可能正被其他资料使用,或有其他操作员正在保存,"
                                 "请检查后再试;") +
                  AskAdministrator;
        break;
    case Doing::Working:
        happened = QStringLiteral("提示:操作没有完成。");
        generic = QStringLiteral("请稍后再试;") + AskAdministrator;
        break;
    }
    const QString known = advice(original);
    return happened + (known.isEmpty() ? generic : known) + u'\n' + original;
}

void showDatabaseFailure(const sql::Error &failure, Doing doing, QWidget *parent,
                         const QString &title)
{
    msg::error(databaseFailure(failure, doing), title, parent);
}

QString fileFailure(const QString &happened, const QString &systemText)
{
    QString known;
    if (mentions(systemText, {"read-only file system", "readonly"})) {
        known = QStringLiteral("文件夹是只读的,不能写入;请换一个文件夹,或请系统管理员开放它。");
    } else if (mentions(systemText, {"permission denied", "access denied"})) {
        known = QStringLiteral("没有写入这个文件或文件夹的权限;请换一个文件夹,或请系统管理员"
                               "开放权限。");
    } else if (mentions(systemText, {"no space left on device", "disk full"})) {
        known = QStringLiteral("磁盘已满;请腾出磁盘空间后再试。");
    } else if (mentions(systemText, {"no such file or directory"})) {
        known = QStringLiteral("文件或文件夹不存在;请检查路径。");
    } else {
        known = QStringLiteral("请检查文件和文件夹后再试。");
    }
    return happened + known + (systemText.isEmpty() ? QString() : u'\n' + systemText);
}

} // namespace msg
