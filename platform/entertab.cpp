#include "platform/entertab.h"

#include "platform/keyrouting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

EnterAsTab::EnterAsTab(QWidget *window) : QObject(window), m_window(window)
{
    // The keys go to the focused field first: see them before it does, as a window-wide key
    // preview does.
    qApp->installEventFilter(this);
    // Enter taken here on its press still leaves its release to the widget that took it.
    keys::routeReleasesToTheirPress();
}

EnterAsTab *EnterAsTab::install(QWidget *window)
{
    return new EnterAsTab(window);
}

void EnterAsTab::exceptFor(QWidget *multiLine)
{
    m_exceptions.append(multiLine);
}

bool EnterAsTab::isException(QWidget *w) const
{
    for (const QPointer<QWidget> &e : m_exceptions) {
        if (e && (e == w || e->isAncestorOf(w))) {
            return true;
        }
    }
    for (QWidget *p = w; p && p != m_window; p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(p)) {
            return true;
        }
    }
    return false;
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier)) {
        return false;
    }
    // Only the focused field's own key, not the same key passed on to its parents.
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w != QApplication::focusWidget() || QApplication::activePopupWidget() ||
        !(w == m_window || m_window->isAncestorOf(w)) || isException(w)) {
        return false;
    }
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        button->click();
        return true;
    }
    // The window's own Tab handling picks the next field exactly as the Tab key does.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &tab);
    return true;
}
