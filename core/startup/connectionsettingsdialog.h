// The connection-settings window (F000_SQL), opened by the start-up's error road and by the
// chooser's 连接设置: stores server, login and password in the local store and starts the
// program again.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class ConnectionSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // What 退出 does: on the error road the program cannot go on, so it ends; from the chooser
    // the window only closes.
    enum class Exit { EndProcess, Close };
    explicit ConnectionSettingsDialog(QWidget *parent = nullptr, Exit exit = Exit::EndProcess);

    void storeAndRestart();

public slots:
    void reject() override;

private:
    QLineEdit *m_server = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    Exit m_exit;
};
