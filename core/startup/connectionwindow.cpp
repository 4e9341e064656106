/*
 * Opens the chosen book with the values in the boxes and hands over by signal. The constructor
 * fills the boxes from the session, so connectToBook can run before the window is ever visible.
 * Success and a book of a newer program each emit their signal and dispose of the window; other
 * failures show it for another attempt. Keys pressed in the boxes and buttons pass through
 * eventFilter, which asks nextAfter where Enter leads.
 */
#include "core/startup/connectionwindow.h"

#include "book/book.h"
#include "core/localstore.h"
#include "core/process.h"
#include "core/session.h"
#include "core/startup/bookupgradewindow.h"
#include "core/startup/connection.h"
#include "core/startup/connectionform.h"
#include "platform/files.h"
#include "platform/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <memory>

ConnectionWindow::ConnectionWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F000_SqlConn"));
    setWindowTitle(QStringLiteral("连接 SQL SERVER 服务器"));
    // The window deletes itself, here on closing and through deleteLater in connectToBook, so it
    // must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    ConnectionForm form(this, true);
    m_server = form.server;
    m_user = form.user;
    m_password = form.password;
    m_database = form.database;
    m_conn = form.addButton(QStringLiteral("CMD_Conn"), QStringLiteral("连  接"));
    m_exit = form.addButton(QStringLiteral("CMD_Exit"), QStringLiteral("退  出"));
    connect(m_conn, &QPushButton::clicked, this, &ConnectionWindow::connectToBook);
    connect(m_exit, &QPushButton::clicked, this, [] { core::endProcess(0); });

    // Key preview: F3, Esc and the Enter walk are the window's, whichever box has the focus.
    for (QWidget *w : {static_cast<QWidget *>(m_server), static_cast<QWidget *>(m_user),
                       static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_database),
                       static_cast<QWidget *>(m_conn), static_cast<QWidget *>(m_exit)}) {
        w->installEventFilter(this);
    }

    const Session &s = session();
    m_user->setText(s.sqlUser);
    m_password->setText(s.sqlPassword);
    m_server->setText(s.sqlServer);
    m_database->setText(s.currentDatabase);
    adjustSize();
    centerOnScreen(this);
}

bool ConnectionWindow::connectToBook()
{
    const QString server = m_server->text().trimmed();
    const QString user = m_user->text().trimmed();
    const QString password = m_password->text().trimmed();
    const QString database = m_database->text().trimmed();
    try {
        // Shown while a book of an earlier build is brought up to date, and gone before a
        // failure is told.
        std::unique_ptr<BookUpgradeWindow> upgrade;
        connection::openMainConnection(server, user, password, database,
                                       BookUpgradeWindow::shownIn(upgrade));
    } catch (const book::NewerSchema &e) {
        // No connection fault: other settings would not help. Back to the books.
        msg::warn(e.message(), QStringLiteral("提示"), this);
        emit bookRefused();
        hide();
        // Deletion waits for the event loop, because this method may be running inside the
        // window's own click or key handler.
        deleteLater();
        return false;
    } catch (const std::exception &e) {
        // Kept between attempts: if the first try fails and the second succeeds, the second's
        // values are stored; a success at the first try stores nothing.
        m_failedBefore = true;
        msg::info(QStringLiteral("数据库连接出错\n") + QString::fromUtf8(e.what()),
                  QStringLiteral("提示"), this);
        show();
        return false;
    }
    if (m_failedBefore) {
        // What the user corrected by hand is what the next start should use.
        try {
            localstore::writeConnection(server, database, user, password);
        } catch (const std::exception &e) {
            // A failed write is told but does not stop the hand-over, as the book is already open.
            msg::info(QString::fromUtf8(e.what()), QStringLiteral("提示"), this);
        }
    }
    Session &s = session();
    // The session is filled before connected is emitted, so that slots called directly by it find
    // the new values.
    s.sqlUser = user;
    s.sqlPassword = password;
    s.sqlServer = server;
    s.currentDatabase = database;
    // The next window first, so the program never runs without a window.
    emit connected();
    hide();
    deleteLater();
    return true;
}

void ConnectionWindow::reject()
{
    // Esc and the title bar's close end the whole process, where QDialog's own reject would only
    // hide the window; a disabled exit button blocks both.
    if (m_exit->isEnabled()) {
        core::endProcess(0);
    }
}

// Picks where Enter moves the focus: the first empty box in the list for the current one,
// otherwise the connect button. From the user box with the server filled and the database empty it
// gives the database box; with both filled, m_conn. The password box is never a target, so an
// empty password does not hold the user up. A widget other than the four boxes gives null.
QWidget *ConnectionWindow::nextAfter(QWidget *box) const
{
    // The first box that still needs a value, in the order each box asks for them.
    auto firstEmpty = [](std::initializer_list<QLineEdit *> boxes) -> QWidget * {
        for (QLineEdit *e : boxes) {
            if (e->text().isEmpty()) {
                return e;
            }
        }
        return nullptr;
    };
    QWidget *next = nullptr;
    if (box == m_user) {
        next = firstEmpty({m_server, m_database});
    } else if (box == m_password) {
        next = firstEmpty({m_user, m_server, m_database});
    } else if (box == m_server) {
        next = firstEmpty({m_user, m_database});
    } else if (box == m_database) {
        next = firstEmpty({m_user});
        // An empty user box goes first; the server is asked for only when the user box is filled.
        if (!next && m_server->text().isEmpty()) {
            return m_server;
        }
    } else {
        return nullptr;
    }
    return next ? next : m_conn;
}

bool ConnectionWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_F3:
        // F3 is swallowed even while the button is disabled, so it never reaches the focused box.
        if (m_conn->isEnabled()) {
            connectToBook();
        }
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a focused button presses that button, so on the exit button it leaves rather
        // than connects.
        if (auto *button = qobject_cast<QPushButton *>(watched)) {
            button->click();
            return true;
        }
        // In a box Enter only moves the focus; once the needed boxes are filled it lands on the
        // connect button, and a second Enter connects. Returning true keeps the key from the box
        // and the dialog.
        if (QWidget *next = nextAfter(qobject_cast<QWidget *>(watched))) {
            next->setFocus();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
