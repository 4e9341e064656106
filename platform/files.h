// File, folder and window functions every window calls, and the desktop services (folder
// picker, opening a file or address, starting another program) behind seams that tests answer.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The folder, trimmed, ending in the path separator '/' (added unless it ends in one already).
QString withTrailingSeparator(const QString &folder);

// True for an ordinary file that is not hidden; false for a folder or a missing path.
bool fileExists(const QString &path);

// The folder the user picks, or an empty text when the picker is cancelled.
QString browseForFolder(QWidget *owner, const QString &title);
// An existing file the user picks with the file-open dialog (filter as "备份文件 (*.bak)"), or
// an empty text when the dialog is cancelled.
QString browseForOpenFile(QWidget *owner, const QString &title, const QString &filter);

// The window takes the main window's icon.
void setChildIcon(QWidget *window, QWidget *mainWindow);
void centerOnScreen(QWidget *window);
// Centres the window in the main window's inner area (the MDI area when there is one), at 0
// where the window is the larger; the window then takes the main window's icon.
void centerInMainWindow(QWidget *window, QWidget *mainWindow);

// Opens a file or an address (http:, mailto:) with the desktop's associated program.
bool openWithDesktop(const QString &pathOrUrl);
// Starts another program detached from this one.
bool startProgram(const QString &program, const QStringList &args = {});

namespace files::seam {
using FolderPicker = std::function<QString(QWidget *owner, const QString &title)>;
using FilePicker =
    std::function<QString(QWidget *owner, const QString &title, const QString &filter)>;
using DesktopOpener = std::function<bool(const QString &pathOrUrl)>;
using ProgramStarter = std::function<bool(const QString &program, const QStringList &args)>;

// A test answers these calls through its own functions. While the message seam is in test
// mode and no function is set, nothing is shown, opened or started: the pickers answer as
// cancelled and the other two answer false.
void setFolderPicker(FolderPicker picker);
void setFilePicker(FilePicker picker);
void setDesktopOpener(DesktopOpener opener);
void setProgramStarter(ProgramStarter starter);
void reset();
} // namespace files::seam
