// The connection-settings window (F000_SQL), opened by the start-up's error road: stores server,
// login and password in the local store and starts the program again.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class ConnectionSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConnectionSettingsDialog(QWidget *parent = nullptr);

    void storeAndRestart();

public slots:
    void reject() override;

private:
    QLineEdit *m_server = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
};
