// Enter moves the focus to the next field as Tab does, in the edit window that installs it.
// Left alone: a multi-line box the window names, a focused push button (Enter clicks it), an
// open drop-down list and grids (a line grid gives Enter its own meaning).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

class EnterAsTab : public QObject
{
    Q_OBJECT
public:
    explicit EnterAsTab(QWidget *window);

    // Installs the rule on the window; it lives as long as the window.
    static EnterAsTab *install(QWidget *window);

    // Enter keeps its own meaning (a new line) in this box.
    void exceptFor(QWidget *multiLine);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isException(QWidget *w) const;

    QWidget *m_window;
    QList<QPointer<QWidget>> m_exceptions;
};
