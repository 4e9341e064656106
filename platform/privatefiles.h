// Files only their owner may read: the books, their backups and the settings store hold the
// firm's data and a protected password, so the folders the program makes for them are 0700 and
// the files 0600, as the key file is.
#pragma once

#include <QString>

namespace privatefiles {

// Makes the folder with the missing folders above it, each made here closed to others; an
// existing folder keeps its rights (a folder the user chose is the user's). False, with the
// system's reason in *error, when the folder is not there afterwards.
bool makeFolder(const QString &path, QString *error = nullptr);
// Closes a folder or file of the program's own to other users (0700 for a folder, 0600 for a
// file); false when its rights cannot be changed.
bool closeToOthers(const QString &path);
// Creates a new empty file closed to others; false, with the reason, when it exists already or
// cannot be made.
bool createFile(const QString &path, QString *error = nullptr);
// Renames from to to, atomically, unless to exists; false, with the reason, otherwise.
bool renameNoReplace(const QString &from, const QString &to, QString *error = nullptr);
// Renames from to to, atomically: over an existing to only with replace.
bool rename(const QString &from, const QString &to, bool replace, QString *error = nullptr);
// The folder can be written by this process: a file can be made in it (the user's rights, a
// read-only file system, a full disk all answer here). False with the system's reason.
bool canWrite(const QString &folder, QString *error = nullptr);

} // namespace privatefiles
