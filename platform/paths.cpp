/*
 * Works out where the shipped files, the settings and the user's data are, and copies a shipped
 * default into place when a settings file is first asked for. The folder functions look in the
 * shared Overrides before asking Qt and cache nothing, so a new override counts from the next
 * call. No lock guards the overrides, so they should be set before other threads ask for paths.
 */
#include "platform/paths.h"

#include "platform/privatefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace paths {
namespace {

struct Overrides
{
    QString program;
    QString config;
    QString data;
};

Overrides &overrides()
{
    static Overrides o;
    return o;
}

const QLatin1String FolderName("norlo");

} // namespace

QString programFolder()
{
    if (!overrides().program.isEmpty()) {
        return overrides().program;
    }
    // Qt needs the QCoreApplication object to exist before it can answer this.
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    overrides().program = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString resolveNoCase(const QString &folder, const QString &name)
{
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    // The exact spelling wins, so a folder holding both system.ini and System.ini gives the one
    // asked for.
    if (QFileInfo::exists(exact)) {
        return exact;
    }
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return exact;
}

QString programFile(const QString &name)
{
    return resolveNoCase(programFolder(), name);
}

QString configFolder()
{
    if (!overrides().config.isEmpty()) {
        return overrides().config;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(FolderName);
}

QString dataFolder()
{
    if (!overrides().data.isEmpty()) {
        return overrides().data;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(FolderName);
}

void setUserFolders(const QString &config, const QString &data)
{
    overrides().config = config.isEmpty() ? QString() : QDir::cleanPath(config);
    overrides().data = data.isEmpty() ? QString() : QDir::cleanPath(data);
}

QString settingsFile(const QString &name)
{
    // A copy the user already has, in whatever case, is returned untouched; shipped defaults never
    // overwrite it.
    const QString found = resolveNoCase(configFolder(), name);
    if (QFileInfo::exists(found)) {
        return found;
    }
    const QString shipped = programFile(name);
    if (!QFileInfo(shipped).isFile() || !privatefiles::makeFolder(configFolder())) {
        return found; // the caller's own error says what is missing
    }
    // The copy keeps the shipped file's spelling.
    const QString copy = QDir(configFolder()).filePath(QFileInfo(shipped).fileName());
    // Copied beside the target and renamed in without replacing: of two programs starting at
    // once one copy wins, and the other program reads it.
    const QString part = copy + QStringLiteral(".part%1").arg(::getpid());
    // QFile::copy refuses an existing target, so a part file left by an earlier process with the
    // same id must go first.
    QFile::remove(part);
    if (QFile::copy(shipped, part)) {
        // QFile::copy carries the shipped file's rights over, possibly read-only or open to all.
        // They are set before the rename, so the final name never shows them.
        QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
        if (!privatefiles::rename(part, copy, false)) {
            QFile::remove(part);
        }
    }
    return copy;
}

} // namespace paths
