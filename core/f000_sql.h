// The connection-settings window, opened by the start-up's error road: stores server, login and
// password in the local store and starts the program again.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class F000_SQL : public QDialog
{
    Q_OBJECT
public:
    explicit F000_SQL(QWidget *parent = nullptr);

    void cmd_Conn_Click();

public slots:
    void reject() override;

private:
    QLineEdit *m_server = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
};
