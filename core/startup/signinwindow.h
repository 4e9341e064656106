// The sign-in window (F000_Login): covers the screen with its panel P_back; shown after the
// connection and, modally, by the main window's log-out.
#pragma once

#include <QDialog>

class QLineEdit;
class QFrame;
class QToolButton;

class SignInWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SignInWindow(QWidget *parent = nullptr);

    // Shows the window, not modal; it goes once an operator has signed in.
    void showModeless();

    // Signs in with the boxes; on success says so and closes.
    bool signIn();

signals:
    // An operator has signed in (the session holds it); the window closes right after.
    void signedIn();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void failed(const QString &text, QLineEdit *clear);

    QFrame *m_back = nullptr;
    QLineEdit *m_userNo = nullptr;
    QLineEdit *m_password = nullptr;
    QToolButton *m_login = nullptr;
    QToolButton *m_exit = nullptr;
    bool m_modeless = false;
    bool m_signedIn = false;
};
