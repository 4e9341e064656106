// The connection window: opens the one connection to the chosen book. It connects as soon as it
// loads and is only seen when that fails, so that the user can correct the settings.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class F000_SqlConn : public QDialog
{
    Q_OBJECT
public:
    explicit F000_SqlConn(QWidget *parent = nullptr);

    // Loads the window with the session's settings and connects; the window shows itself only
    // when the connection fails. Returns the window, or nullptr when it is already gone.
    static F000_SqlConn *showConnectionWindow();

    // Connects with the boxes; on success shows the sign-in window and closes this one.
    bool cmd_Conn_Click();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *nextAfter(QWidget *box) const;

    QLineEdit *m_server = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_database = nullptr;
    QPushButton *m_conn = nullptr;
    QPushButton *m_exit = nullptr;
    bool m_failedBefore = false;
};
