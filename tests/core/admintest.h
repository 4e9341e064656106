// Driving the administration windows as a user does: boxes and buttons by name, tree nodes by
// their text, grid cells by row and column.
#pragma once

#include "platform/grid/grid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace admintest {

template <typename T = QWidget> T *child(const QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found) {
        qFatal("no child %s", name);
    }
    return found;
}

// Types the text key by key; characters beyond ASCII arrive as an input method sends them.
inline void type(const QObject *window, const char *box, const QString &text)
{
    auto *edit = child<QLineEdit>(window, box);
    edit->clear();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

inline void click(const QObject *window, const char *button)
{
    QTest::mouseClick(child<QAbstractButton>(window, button), Qt::LeftButton);
}

inline QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

inline void clickNode(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QVERIFY(item);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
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

} // namespace admintest
