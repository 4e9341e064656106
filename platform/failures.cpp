/*
 * Builds the message for refused database work or file access in up to three parts: what happened,
 * what the user can do, and the original text on its own line. For the database, the action under
 * way picks the first two parts, and the kind of error may then replace either. For files, the
 * caller brings the first part and the system's wording picks the advice.
 */
#include "platform/failures.h"

#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <initializer_list>

namespace msg {
namespace {

const QString AskAdministrator = QStringLiteral("如果问题一直存在,请把下面的信息告诉系统管理员:");

// Letter case is ignored, so "Permission denied" matches "permission denied"; an empty text
// matches no phrase.
bool mentions(const QString &text, std::initializer_list<const char *> phrases)
{
    for (const char *phrase : phrases) {
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace

QString databaseFailure(const sql::Error &error, Doing doing)
{
    QString happened;
    QString generic;
    // There is no default case: a value added to Doing needs its own case here, or both texts stay
    // empty.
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
    case Doing::Auditing:
    case Doing::Unauditing:
        happened = doing == Doing::Auditing ? QStringLiteral("提示:审核失败,记录没有审核。")
                                            : QStringLiteral("提示:反审失败,记录没有反审。");
        generic = QStringLiteral("可能有其他操作员正在保存,请稍后再试;") + AskAdministrator;
        break;
    case Doing::Working:
        happened = QStringLiteral("提示:操作没有完成。");
        generic = QStringLiteral("请稍后再试;") + AskAdministrator;
        break;
    }
    const sql::Error::Kind kind = error.kind();
    if (kind == sql::Error::Kind::OutcomeUnknown) {
        // Nothing may be said to be unwritten: the work may have been committed.
        switch (doing) {
        case Doing::Saving:
            happened = QStringLiteral("提示:不能确定是否已经保存。");
            break;
        case Doing::Deleting:
            happened = QStringLiteral("提示:不能确定是否已经删除。");
            break;
        case Doing::Auditing:
            happened = QStringLiteral("提示:不能确定是否已经审核。");
            break;
        case Doing::Unauditing:
            happened = QStringLiteral("提示:不能确定是否已经反审。");
            break;
        case Doing::Reading:
        case Doing::Working:
            happened = QStringLiteral("提示:不能确定操作是否已经完成。");
            break;
        }
    }
    // The engines name the failures a user can act on (platform/sql/errors.cpp); any other
    // gets the advice of what the window was doing.
    const bool named = kind != sql::Error::Kind::Other && kind != sql::Error::Kind::Exists;
    // An Exists error while saving keeps the saving sentence and its general advice; an
    // OutcomeUnknown one gets the uncertain sentence and the advice from describe. The engine's
    // own text ends both.
    return happened + (named ? sql::describe(kind, QString()) : generic) + u'\n' + error.original();
}

void showDatabaseFailure(const sql::Error &failure, Doing doing, QWidget *parent,
                         const QString &title)
{
    msg::error(databaseFailure(failure, doing), title, parent);
}

QString fileFailure(const QString &happened, const QString &systemText)
{
    QString known;
    // The first match decides, so a text holding two of these phrases gets the advice of the
    // earlier test. Both spellings are listed because "readonly" is not found in "read-only".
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
        // A system text in another language, or an empty one, ends up here.
        known = QStringLiteral("请检查文件和文件夹后再试。");
    }
    // Without a system text the message stops after the advice, with no empty line below it.
    return happened + known + (systemText.isEmpty() ? QString() : u'\n' + systemText);
}

} // namespace msg
