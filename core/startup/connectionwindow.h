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

    // Connects with the boxes (filled from the session's settings); on success says so and goes,
    // on failure shows itself so that the user can correct them.
    bool connectToBook();

signals:
    // The chosen book is open on MainConnection; the window goes right after.
    void connected();
    // The chosen book is of a newer program (said so): the window goes, the books come back.
    void bookRefused();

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
