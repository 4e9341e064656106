// Driving windows as a user does: boxes and buttons by their names, keys typed one by one,
// tree nodes by their text, grid cells by row and column.
#pragma once

#include "platform/grid/grid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testui {

// The child of that name and type; the test run stops when the window has none.
template <typename T = QWidget> T *child(const QObject *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found) {
        qFatal("no child %s", qPrintable(name));
    }
    return found;
}

// Types the text key by key into the box: characters beyond ASCII arrive as an input method
// sends them, a line break as Enter.
inline void typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(box, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Empties a text box and types the text into it.
inline void replaceText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->clear();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(box)) {
        memo->clear();
    }
    typeText(box, text);
}

// The same, for the box of that name.
inline void type(const QObject *window, const QString &box, const QString &text)
{
    replaceText(child<QWidget>(window, box), text);
}

// A click on a button the window shows (or would show, once the window itself is shown).
inline void click(const QObject *window, const QString &button)
{
    auto *b = child<QAbstractButton>(window, button);
    const auto *owner = qobject_cast<const QWidget *>(window);
    QVERIFY2(owner ? b->isVisibleTo(owner) : b->isVisible(), qPrintable(button));
    QTest::mouseClick(b, Qt::LeftButton);
}

// The first node of that caption, found as the operator looks for it: opening the branches on
// the way (a tree may read a branch only when it is opened).
inline QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text) {
            return *it;
        }
        tree->expandItem(*it);
    }
    return nullptr;
}

inline void clickNode(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QVERIFY(item);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

inline void clickCell(Grid *grid, int row, int col)
{
    const QModelIndex at = grid->cellIndex(row, col);
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
}

// A double-click as the mouse makes it: a click, then the second press.
inline void doubleClickAt(QWidget *viewport, const QPoint &at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

inline void doubleClickNode(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QVERIFY(item);
    tree->scrollToItem(item);
    doubleClickAt(tree->viewport(), tree->visualItemRect(item).center());
}

inline void doubleClickCell(Grid *grid, int row, int col)
{
    const QModelIndex at = grid->cellIndex(row, col);
    grid->scrollTo(at);
    doubleClickAt(grid->viewport(), grid->visualRect(at).center());
}

} // namespace testui
