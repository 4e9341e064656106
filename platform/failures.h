// What a window shows when the database or the file system refuses: a Chinese sentence saying
// what happened and what the user can do, then the engine's or the system's own text on the
// line after it. Every window that reports such a failure takes its text from here.
#pragma once

#include <QString>

class QWidget;

namespace sql {
class Error;
}

namespace msg {

// What the window was doing when the database refused.
enum class Doing { Reading, Saving, Deleting, Auditing, Unauditing, Working };

// The full text for a failed statement or connection.
QString databaseFailure(const sql::Error &error, Doing doing);
// The same, shown (critical icon) under the title.
void showDatabaseFailure(const sql::Error &error, Doing doing, QWidget *parent = nullptr,
                         const QString &title = QStringLiteral("提示"));

// The full text for a file that could not be read or written: `happened` says which and what
// (ends in "。"), the system's text (QFile::errorString(), an engine's file error) follows.
QString fileFailure(const QString &happened, const QString &systemText);

} // namespace msg
