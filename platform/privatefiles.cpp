/*
 * Makes folders and files that only the owner can use, and renames files atomically. It calls the
 * system directly because the rights must be given in the creating call itself; setting them
 * afterwards would leave a moment in which others could open the file. Functions with an error
 * parameter report through fail, which reads errno, so nothing that may change errno can come
 * between the failed call and fail.
 */
#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace privatefiles {
namespace {

// Returns false so that a caller can report and leave in one statement.
bool fail(QString *error)
{
    if (error) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
    }
    return false;
}

} // namespace

bool makeFolder(const QString &path, QString *error)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir()) {
        return true;
    }
    // The missing folders from the top down, each made 0700 from its first moment.
    QStringList missing;
    // Climbs until a folder exists: with only /a present, /a/b/c collects /a/b and then /a/b/c,
    // parents first as mkdir needs them.
    for (QString at = clean; !QFileInfo::exists(at) && !at.isEmpty() && at != u'/';
         at = QFileInfo(at).path()) {
        missing.prepend(at);
    }
    for (const QString &folder : std::as_const(missing)) {
        // EEXIST is no failure: another process may have made the folder since the climb.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
            return fail(error);
        }
    }
    if (!QFileInfo(clean).isDir()) {
        // No system call failed here, the name just belongs to something other than a folder, so
        // the reason is set by hand.
        errno = ENOTDIR;
        return fail(error);
    }
    return true;
}

bool closeToOthers(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0) {
        return false;
    }
    const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
    // chmod is called only when the rights differ, so a file that already has them succeeds even
    // where chmod would be refused.
    return (st.st_mode & 0777) == wanted || ::chmod(name.constData(), wanted) == 0;
}

bool createFile(const QString &path, QString *error)
{
    // O_EXCL makes the test for an existing name and the creation one step, so two processes
    // cannot both succeed.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(error);
    }
    ::close(fd);
    return true;
}

bool renameNoReplace(const QString &from, const QString &to, QString *error)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                    QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only these two codes mean that the flag or the call is not supported. Others, EEXIST among
    // them, are real answers and must not lead to the fallback.
    if (errno != EINVAL && errno != ENOSYS) {
        return fail(error);
    }
    // A file system without the flag: a hard link fails when the name exists, atomically too.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        return fail(error);
    }
    ::unlink(QFile::encodeName(from).constData());
    // Between link and unlink the file has both names, so a stop there loses nothing. Folders
    // cannot be hard-linked, so this way serves files only.
    return true;
}

bool rename(const QString &from, const QString &to, bool replace, QString *error)
{
    if (!replace) {
        return renameNoReplace(from, to, error);
    }
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        return fail(error);
    }
    return true;
}

bool canWrite(const QString &folder, QString *error)
{
    // AT_EACCESS tests the effective user, the one open goes by. Making a file in a folder takes
    // the search right as well as the write right.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) !=
        0) {
        return fail(error);
    }
    // The rights may allow what the file system refuses (mounted read-only, full).
    const QByteArray probe =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".norlo-write-%1").arg(::getpid())));
    // Without O_EXCL, a probe left behind by a stopped process with the same id does not count as
    // a failure.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(error);
    }
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace privatefiles
