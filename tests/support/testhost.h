// The main window as the tests' child windows see it: a frame hosting list and report windows
// in its MDI area, found by name as the window registry finds them.
#pragma once

#include "core/shell/windowregistry.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace testhost {

class MainWindowHost : public QMainWindow, public windows::Host
{
public:
    MainWindowHost()
    {
        m_mdi = new QMdiArea(this);
        setCentralWidget(m_mdi);
        resize(1000, 700);
    }
    QWidget *hostWidget() override { return this; }
    void addChild(QWidget *window) override { m_mdi->addSubWindow(window)->show(); }
    QWidget *findChildWindow(const QString &name) override
    {
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            if (sub->widget() &&
                sub->widget()->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                return sub->widget();
            }
        }
        return nullptr;
    }
    void activateChild(QWidget *window) override
    {
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            if (sub->widget() == window) {
                m_mdi->setActiveSubWindow(sub);
            }
        }
    }
    void closeAll() { m_mdi->closeAllSubWindows(); }

private:
    QMdiArea *m_mdi;
};

} // namespace testhost
