/*
 * Reads settings from the ini file, with a default for each, and opens outside programs, files and
 * addresses. The opening functions report a failure to the user themselves and return false, so a
 * caller has no message to add.
 */
#include "core/appsettings.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace core {
namespace {

// An empty value counts as a missing one, so a setting cannot be blanked in the ini file: the
// shipped value comes back.
QString setting(const QString &section, const QString &key, const QString &shipped)
{
    const QString value = readIniValue(section, key, iniPath());
    return value.isEmpty() ? shipped : value;
}

} // namespace

QString backupFolder()
{
    return setting(QStringLiteral("system"), QStringLiteral("BackupFolder"),
                   QDir::home().filePath(QStringLiteral("NorloDBB")));
}

QString supportAddress()
{
    return setting(QStringLiteral("Web"), QStringLiteral("SupportAddress"),
                   QStringLiteral("https://norlo.example.com/support/"));
}

QString webSiteAddress()
{
    return setting(QStringLiteral("Web"), QStringLiteral("SiteAddress"),
                   QStringLiteral("https://norlo.example.com/"));
}

QString webSiteName()
{
    return setting(QStringLiteral("Web"), QStringLiteral("SiteName"), QStringLiteral("Norlo"));
}

QString programFileSetting(const QString &key, const QString &shipped)
{
    const QString file = setting(QStringLiteral("system"), key, shipped);
    // The shipped name takes the same path: a.exe is looked up in the program folder, while an
    // absolute path is used as it stands.
    return QFileInfo(file).isRelative() ? paths::programFile(file) : file;
}

bool startOutsideProgram(const QString &path, const QString &what)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Checked before the start, so that a missing file and a failed start get different messages.
    if (!fileExists(path)) {
        msg::warn(what + QStringLiteral("不存在：") + shown);
        return false;
    }
    if (!startProgram(path, {})) {
        msg::warn(what + QStringLiteral("无法启动：") + shown);
        return false;
    }
    return true;
}

bool openOutsideFile(const QString &path, const QString &what)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!fileExists(path)) {
        msg::warn(what + QStringLiteral("不存在：") + shown);
        return false;
    }
    if (!openWithDesktop(path)) {
        msg::warn(what + QStringLiteral("无法打开：") + shown);
        return false;
    }
    return true;
}

bool openAddress(const QString &address)
{
    // No file check comes first, since an address is not a path on disk.
    if (!openWithDesktop(address)) {
        msg::warn(QStringLiteral("无法打开网址：") + address);
        return false;
    }
    return true;
}

} // namespace core
