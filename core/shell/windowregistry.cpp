/*
 * Maps lower-case window names to entries and lower-case menu keys to those names, and opens or
 * refreshes windows through them. The state lives in one static registry, whose host and browse
 * check are set from outside. open() tries its argument as a menu key before a name, then branches
 * by kind: dialogs run modally, windows of their own are tracked here by guarded pointers, and
 * child windows are looked up through the host. refreshList() calls an open window directly and
 * falls back to open() for a closed one.
 */
#include "core/shell/windowregistry.h"

#include "platform/messages.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace windows {
namespace {

struct Registry
{
    QHash<QString, Entry> byName;                 // key: lower-case name
    QHash<QString, QString> nameByKey;            // lower-case menu key -> lower-case name
    QHash<QString, QPointer<QWidget>> ownWindows; // lower-case name -> open Kind::Window
    Host *host = nullptr;
    std::function<bool(const QString &)> browseCheck;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void registerWindow(Entry entry)
{
    Registry &r = registry();
    // Taken before the entry is moved from below. A second registration under the same name
    // replaces the first.
    const QString name = entry.name.toLower();
    if (!entry.menuKey.isEmpty()) {
        r.nameByKey.insert(entry.menuKey.toLower(), name);
    }
    r.byName.insert(name, std::move(entry));
}

void registerAction(const QString &menuKey, std::function<void()> run)
{
    // The creator runs the command and returns null, so open() has nothing to show and returns
    // null too.
    registerWindow({menuKey, menuKey, Kind::Dialog, [run = std::move(run)](QWidget *) {
                        run();
                        return static_cast<QWidget *>(nullptr);
                    }});
}

const Entry *findByName(const QString &name)
{
    const auto it = registry().byName.constFind(name.toLower());
    // The pointer leads into the hash, so it holds only until the registrations next change.
    return it == registry().byName.constEnd() ? nullptr : &it.value();
}

const Entry *findByMenuKey(const QString &menuKey)
{
    const auto it = registry().nameByKey.constFind(menuKey.toLower());
    return it == registry().nameByKey.constEnd() ? nullptr : findByName(it.value());
}

void setHost(Host *host)
{
    registry().host = host;
}

Host *host()
{
    return registry().host;
}

void setBrowseCheck(std::function<bool(const QString &)> check)
{
    registry().browseCheck = std::move(check);
}

QWidget *findOpen(const QString &name)
{
    // The QPointer turns null once its window is deleted, and the search then goes on to the host.
    if (QWidget *own = registry().ownWindows.value(name.toLower())) {
        return own;
    }
    Host *h = host();
    return h ? h->findChildWindow(name) : nullptr;
}

QList<QWidget *> openWindowsNamed(const QString &name)
{
    QList<QWidget *> windows;
    if (QWidget *child = findOpen(name)) {
        windows.append(child);
    }
    const QWidgetList shown = QApplication::topLevelWidgets();
    for (QWidget *w : shown) {
        // The match is exact here, while ownWindows ignores case. A visible window of its own can
        // enter the list twice, which makes no difference to a caller taking the first match.
        if (w->isVisible() && w->objectName() == name) {
            windows.append(w);
        }
    }
    return windows;
}

QWidget *open(const QString &menuKeyOrName)
{
    const Entry *entry = findByMenuKey(menuKeyOrName);
    if (!entry) {
        entry = findByName(menuKeyOrName);
    }
    if (!entry || !entry->create) {
        return nullptr;
    }
    Host *h = host();
    QWidget *parent = h ? h->hostWidget() : nullptr;
    if (entry->kind == Kind::Dialog) {
        QWidget *w = entry->create(parent);
        if (auto *dialog = qobject_cast<QDialog *>(w)) {
            msg::exec(dialog);
            dialog->deleteLater();
            return nullptr;
        }
        return w;
    }
    if (entry->kind == Kind::Window) {
        QPointer<QWidget> &own = registry().ownWindows[entry->name.toLower()];
        if (!own) {
            own = entry->create(parent);
            if (!own) {
                return nullptr;
            }
            // Parented to the main window, so it closes with it, yet a window of its own.
            own->setWindowFlag(Qt::Window);
            // Closing deletes the window, which nulls the QPointer, so the next open() creates a
            // new one.
            own->setAttribute(Qt::WA_DeleteOnClose);
            // A name the window gave itself is kept; otherwise searches by objectName would miss
            // it.
            if (own->objectName().isEmpty()) {
                own->setObjectName(entry->name);
            }
        }
        own->show();
        own->raise();
        own->activateWindow();
        return own;
    }
    if (QWidget *existing = findOpen(entry->name)) {
        h->activateChild(existing);
        if (auto *list = dynamic_cast<Refreshable *>(existing)) {
            list->openedAgain();
        }
        return existing;
    }
    QWidget *w = entry->create(parent);
    if (w && w->objectName().isEmpty()) {
        w->setObjectName(entry->name);
    }
    if (h && w) {
        h->addChild(w);
    }
    return w;
}

void refreshList(const QString &name)
{
    if (QWidget *w = findOpen(name)) {
        if (auto *list = dynamic_cast<Refreshable *>(w)) {
            list->refreshList();
        }
        return;
    }
    const Entry *entry = findByName(name);
    if (!entry) {
        return;
    }
    const auto &check = registry().browseCheck;
    // With no check set, the closed list is opened without asking.
    if (check && !check(entry->browseKey())) {
        return;
    }
    open(entry->name); // a new list window fetches its rows as it opens
}

void refreshOpenLists()
{
    Host *h = host();
    if (!h || !h->hostWidget()) {
        return;
    }
    // findChildren searches the whole widget tree, so lists nested inside other widgets are
    // reached too.
    for (QWidget *w : h->hostWidget()->findChildren<QWidget *>()) {
        if (auto *list = dynamic_cast<Refreshable *>(w)) {
            list->refreshList();
        }
    }
}

void clearRegistry()
{
    // The host and the browse check stay set.
    Registry &r = registry();
    r.byName.clear();
    r.nameByKey.clear();
    r.ownWindows.clear();
}

} // namespace windows
