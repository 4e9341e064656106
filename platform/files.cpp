/*
 * Places windows on the screen or inside the main window, checks paths, and reaches the desktop
 * for pickers, opening and starting. The four desktop calls share one set of replaceable functions
 * and ask in the same order: a function that is set answers first, then the message seam's test
 * mode refuses, and only then does the real desktop act.
 */
#include "platform/files.h"

#include "platform/messages.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QUrl>

namespace {

struct Seams
{
    files::seam::FolderPicker picker;
    files::seam::FilePicker filePicker;
    files::seam::DesktopOpener opener;
    files::seam::ProgramStarter starter;
};

// Built on first use and handed out by reference, as the setters write into the same object the
// desktop calls read.
Seams &seams()
{
    static Seams s;
    return s;
}

// What is placed on screen for a window: its MDI frame when it lives in the MDI area.
QWidget *frameOf(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        return sub;
    }
    return window;
}

// The area child windows are placed in.
QWidget *innerArea(QWidget *mainWindow)
{
    if (auto *main = qobject_cast<QMainWindow *>(mainWindow); main && main->centralWidget()) {
        if (auto *mdi = qobject_cast<QMdiArea *>(main->centralWidget())) {
            // MDI frames are children of the viewport, so their positions count from its corner.
            return mdi->viewport();
        }
        return main->centralWidget();
    }
    return mainWindow;
}

} // namespace

QString withTrailingSeparator(const QString &folder)
{
    // An empty or blank folder comes back as "/".
    const QString trimmed = folder.trimmed();
    return trimmed.endsWith(QLatin1Char('/')) ? trimmed : trimmed + QLatin1Char('/');
}

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    // A link counts as the file it points to, so a link to a missing file gives false.
    return !path.isEmpty() && info.isFile() && !info.isHidden();
}

QString browseForFolder(QWidget *owner, const QString &title)
{
    // A picker that is set answers even when the message seam is not in test mode.
    if (seams().picker) {
        return seams().picker(owner, title);
    }
    if (msg::seam::enabled()) {
        return {};
    }
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}

QString browseForOpenFile(QWidget *owner, const QString &title, const QString &filter)
{
    if (seams().filePicker) {
        return seams().filePicker(owner, title, filter);
    }
    if (msg::seam::enabled()) {
        return {};
    }
    return QFileDialog::getOpenFileName(owner, title, QString(), filter);
}

void setChildIcon(QWidget *window, QWidget *mainWindow)
{
    if (!window || !mainWindow) {
        return;
    }
    window->setWindowIcon(mainWindow->windowIcon());
    // An MDI frame draws its own title bar, so it needs the icon as well as the window inside it.
    if (QWidget *frame = frameOf(window); frame != window) {
        frame->setWindowIcon(mainWindow->windowIcon());
    }
}

void centerOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // The screen's own origin is added: on a screen that starts at x 1920 and is 1920 wide, a
    // window 800 wide goes to 1920 + 560 = 2480.
    const QRect area = screen->geometry();
    window->move(area.x() + (area.width() - window->width()) / 2,
                 area.y() + (area.height() - window->height()) / 2);
}

void centerInMainWindow(QWidget *window, QWidget *mainWindow)
{
    if (!window || !mainWindow) {
        return;
    }
    QWidget *frame = frameOf(window);
    const QWidget *inner = innerArea(mainWindow);
    // An area 1000 wide puts a frame of 600 at 200; a frame of 1200 would land at -100 and is held
    // at 0, so its left edge stays in view.
    const QPoint at(qMax(0, (inner->width() - frame->width()) / 2),
                    qMax(0, (inner->height() - frame->height()) / 2));
    const QPoint global = inner->mapToGlobal(at);
    // move takes screen coordinates for a top-level window but the parent's coordinates for a
    // child, hence the way back through mapFromGlobal.
    frame->move(frame->isWindow() ? global : frame->parentWidget()->mapFromGlobal(global));
    setChildIcon(window, mainWindow);
}

bool openWithDesktop(const QString &pathOrUrl)
{
    if (seams().opener) {
        return seams().opener(pathOrUrl);
    }
    if (msg::seam::enabled()) {
        return false;
    }
    const QUrl url(pathOrUrl);
    // A one-letter scheme is a drive, not a scheme; anything without one is a local path.
    const bool isAddress = url.isValid() && url.scheme().size() > 1;
    return QDesktopServices::openUrl(isAddress ? url : QUrl::fromLocalFile(pathOrUrl));
}

bool startProgram(const QString &program, const QStringList &args)
{
    if (seams().starter) {
        return seams().starter(program, args);
    }
    if (msg::seam::enabled()) {
        return false;
    }
    // The arguments go over as a list without a shell, so one with blanks needs no quotes.
    return QProcess::startDetached(program, args);
}

namespace files::seam {
void setFolderPicker(FolderPicker picker)
{
    seams().picker = std::move(picker);
}

void setFilePicker(FilePicker picker)
{
    seams().filePicker = std::move(picker);
}

void setDesktopOpener(DesktopOpener opener)
{
    seams().opener = std::move(opener);
}

void setProgramStarter(ProgramStarter starter)
{
    seams().starter = std::move(starter);
}

void reset()
{
    // Empty functions replace all four, so later calls go on to the test mode check.
    seams() = Seams();
}
} // namespace files::seam
