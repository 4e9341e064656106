// The connection window (F000_SqlConn): opens the one connection to the chosen book. It connects as
// soon as it loads and is only seen when that fails, so that the user can correct the settings.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class ConnectionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ConnectionWindow(QWidget *parent = nullptr);

    // Loads the window with the session's settings and connects; the window shows itself only
    // when the connection fails. Returns the window, or nullptr when it is already gone.
    static ConnectionWindow *showConnectionWindow();

    // Connects with the boxes; on success shows the sign-in window and closes this one.
    bool connectToBook();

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
