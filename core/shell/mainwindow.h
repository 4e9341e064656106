// The main window (MDIFrm_Main), the frame of a signed-in operator's work: the child windows, the
// main menu whose item names are the menu keys of the rights model, the status bar with its clock,
// log-out and exit.
#pragma once

#include "core/shell/windowregistry.h"

#include <QMainWindow>

class QActionGroup;
class QLabel;
class QMdiArea;
class QTimer;
class MainWindow;

namespace core {

// Creates and shows a fresh main window for the operator just signed in; it runs its whole
// load. Any earlier main window is closed first.
void showMainWindow();

// The main window of the current sign-in, or nullptr.
MainWindow *mainWindow();

} // namespace core

class MainWindow : public QMainWindow, public windows::Host
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Enables the menu items by the operator's rights.
    void enableMenuByRights();
    // The backup command of the File menu, which the guide page runs too.
    void backupDatabase();

    QMdiArea *mdiArea() const { return m_mdi; }

    // windows::Host
    QWidget *hostWidget() override { return this; }
    void addChild(QWidget *window) override;
    QWidget *findChildWindow(const QString &name) override;
    void activateChild(QWidget *window) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void load();
    void showClock();
    void runCommand(const QString &key);
    void arrange(int index);
    void logout();
    void exitSystem();
    void openHelp();
    void autoUpdate();
    void openAlertWindow();

    QMdiArea *m_mdi = nullptr;
    QTimer *m_timer = nullptr;
    QLabel *m_time = nullptr;
    QActionGroup *m_arrange = nullptr;
    bool m_loggingOut = false;
};
