// The window registry: each subsystem registers the windows it provides under their names and
// menu keys; the main window, the guide page and the edit windows open and refresh windows only
// through it, so none of them includes another subsystem's headers.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace windows {

enum class Kind {
    Child,  // one instance inside the main window (list and report windows)
    Dialog, // a modal dialog over the main window
    Window, // one instance in a window of its own over the main window, not modal
};

struct Entry
{
    QString name;    // window name, e.g. "F001_Area"
    QString menuKey; // the menu item that opens it and the key its rights are asked under
    Kind kind = Kind::Child;
    std::function<QWidget *(QWidget *parent)> create;
    // Where the window asks its rights when that is not its menu key (initialized, so that an
    // entry written {name, key, kind, create} is complete).
    QString rightsKey = {};

    QString browseKey() const { return rightsKey.isEmpty() ? menuKey : rightsKey; }
};

// A list window that can fetch its rows again after a save elsewhere.
class Refreshable
{
public:
    virtual ~Refreshable() = default;
    virtual void refreshList() = 0;
    // Opened again from the menu while it is open: a window whose load failed (the server was
    // down) reads what it lacks.
    virtual void openedAgain() {}
};

// What hosts the child windows: the main window.
class Host
{
public:
    virtual ~Host() = default;
    virtual QWidget *hostWidget() = 0;
    // Shows a new child window inside the host.
    virtual void addChild(QWidget *window) = 0;
    // The open child window of that name, or nullptr.
    virtual QWidget *findChildWindow(const QString &name) = 0;
    virtual void activateChild(QWidget *window) = 0;
};

void registerWindow(Entry entry);
// A menu command that opens no window of its own (the backup): run when its key is opened.
void registerAction(const QString &menuKey, std::function<void()> run);
const Entry *findByName(const QString &name);
const Entry *findByMenuKey(const QString &menuKey);

void setHost(Host *host);
Host *host();

// The browse test used when a refresh has to open a closed list window.
void setBrowseCheck(std::function<bool(const QString &menuKey)> check);

// Opens the window registered under this menu key or name: a child window once, brought to the
// front when open already; a dialog modally. Returns the window (nullptr for a finished dialog
// or an unregistered key, which does nothing).
QWidget *open(const QString &menuKeyOrName);

// The open child window of that name, or nullptr.
QWidget *findOpen(const QString &name);

// The open windows that may answer to a name a picker or builder was handed: the child window
// of the main window of that name, then the shown top-level windows and dialogs whose name is
// exactly that. The caller takes the first that offers what it needs.
QList<QWidget *> openWindowsNamed(const QString &name);

// After a save: refreshes the list window through its single instance; when it is closed it is
// opened, for an operator holding its browse right only.
void refreshList(const QString &name);

// Every open list window of the host fetches its rows again: the book under them changed whole
// (this program restored it).
void refreshOpenLists();

// Test support: forget every registration.
void clearRegistry();

} // namespace windows
