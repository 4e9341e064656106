#include "platform/keyrouting.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace keys {
namespace {

class PressOwnership : public QObject
{
public:
    int lastPressed() const { return m_last; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Keys the program sends itself (Enter moving on as Tab) are its own business.
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !event->spontaneous()) {
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget) {
            return false; // the window the key came to first hands it to its focused widget
        }
        const int key = static_cast<QKeyEvent *>(event)->key();
        Press &press = m_presses[key];
        if (type == QEvent::KeyPress) {
            // The same press passed on to the parents of the widget that ignored it.
            if (!press.released && press.event == event && holds(press, widget)) {
                return false;
            }
            m_last = key;
            press.event = event;
            press.released = false;
            press.holders.clear();
            for (QWidget *w = widget; w; w = w->parentWidget()) {
                press.holders.append(w);
            }
            return false;
        }
        // A release whose press this application never saw (a test's bare release, a key held
        // while the program came to the front) is let through.
        if (press.released || press.holders.isEmpty()) {
            return false;
        }
        // The key is up, whoever acts on it. A release refused here goes no further; one let
        // through may still be handed on to the owner's parents, which hold the press too.
        press.released = true;
        return !holds(press, widget);
    }

private:
    struct Press
    {
        const QEvent *event = nullptr;
        bool released = true;
        QList<QPointer<QWidget>> holders; // the widget pressed and the widgets it lies in
    };

    static bool holds(const Press &press, const QWidget *widget)
    {
        for (const QPointer<QWidget> &w : press.holders) {
            if (w == widget) {
                return true;
            }
        }
        return false;
    }

    QHash<int, Press> m_presses;
    int m_last = 0;
};

PressOwnership *ownership = nullptr;

} // namespace

void routeReleasesToTheirPress()
{
    if (!qApp) {
        return;
    }
    if (!ownership) {
        ownership = new PressOwnership;
        ownership->setParent(qApp);
        QObject::connect(qApp, &QObject::destroyed, [] { ownership = nullptr; });
    }
    // The filter installed last sees an event first: this rule must see every press, also one
    // that a window's own filter takes.
    qApp->removeEventFilter(ownership);
    qApp->installEventFilter(ownership);
}

int lastPressed()
{
    return ownership ? ownership->lastPressed() : 0;
}

} // namespace keys
