/*
 * Shows a full-screen sign-in and passes the typed account and password to signin::signIn, turning
 * its result into a message or into the signedIn signal. The button, Alt+L and Enter in the
 * password box all lead to the same signIn() method. Until that succeeds, closing the window ends
 * the process; m_signedIn tells reject() the difference. The controls sit at fixed places on a
 * panel of fixed size, and the panel alone is moved when the window changes size.
 */
#include "core/startup/signinwindow.h"

#include "core/localstore.h"
#include "core/process.h"
#include "core/startup/operatorsignin.h"
#include "platform/files.h"
#include "platform/messages.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>

#include <exception>

namespace {

// P_back is 15360 by 11520 twips.
constexpr QSize PanelSize(1024, 768);

// The panel's picture: a calm blue field with a lighter card for the sign-in boxes.
class SignInPanel : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0.0, QColor(28, 86, 160));
        sky.setColorAt(1.0, QColor(10, 40, 92));
        p.fillRect(rect(), sky);
        // Soft rings in the corner, for depth.
        p.setPen(QPen(QColor(255, 255, 255, 28), 2));
        // Six rings, with radii from 120 to 520 in steps of 80, around a point near the top right
        // corner; the panel's edges cut them off.
        for (int r = 120; r <= 520; r += 80) {
            p.drawEllipse(QPoint(width() - 60, 80), r, r);
        }
        QPainterPath card;
        // The card must enclose the boxes and buttons the window places by hand: it spans 262 to
        // 762 across and 300 to 600 down, while the controls reach from 312 to 690 and from 350 to
        // 556. Move them together.
        card.addRoundedRect(QRectF(262, 300, 500, 300), 14, 14);
        p.fillPath(card, QColor(255, 255, 255, 235));
    }
};

QIcon drawnIcon(bool exit)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(exit ? QColor(200, 70, 60) : QColor(40, 140, 80));
    p.drawEllipse(4, 4, 40, 40);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (exit) {
        // Angles count in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // starts at 120 degrees and sweeps 300, ending at 60, so a gap of 60 degrees stays open at
        // the top for the upright stroke.
        p.drawArc(QRectF(14, 14, 20, 20), 120 * 16, 300 * 16);
        p.drawLine(QPointF(24, 10), QPointF(24, 24));
    } else {
        p.drawPolyline(QPolygonF({QPointF(14, 25), QPointF(21, 32), QPointF(34, 17)}));
    }
    return QIcon(pm);
}

QToolButton *pictureButton(QWidget *parent, const char *name, const QString &caption, bool exit)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(drawnIcon(exit));
    button->setIconSize(QSize(40, 40));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(96, 76);
    return button;
}

} // namespace

SignInWindow::SignInWindow(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F000_Login"));
    setWindowTitle(QStringLiteral("用户登录"));
    setStyleSheet(QStringLiteral("#F000_Login { background: #0a285c; }"));

    m_back = new SignInPanel(this);
    m_back->setObjectName(QStringLiteral("P_back"));
    m_back->setFixedSize(PanelSize);

    auto *title = new QLabel(QStringLiteral("欢迎您使用Norlo进销存管理系统"), m_back);
    QFont titleFont = title->font();
    titleFont.setPixelSize(34);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 190, PanelSize.width(), 60);

    // Caption and box are children of the panel, so their coordinates are the panel's own and they
    // move with it when it is centred.
    auto addBox = [this](const char *name, const QString &label, int top) {
        auto *caption = new QLabel(label, m_back);
        caption->setGeometry(312, top, 70, 30);
        caption->setStyleSheet(QStringLiteral("color: #203050; font-size: 16px;"));
        auto *edit = new QLineEdit(m_back);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(20);
        edit->setGeometry(390, top, 300, 30);
        return edit;
    };
    m_userNo = addBox("T_User_No", QStringLiteral("帐 号"), 350);
    m_password = addBox("T_User_Password", QStringLiteral("密 码"), 400);
    m_password->setEchoMode(QLineEdit::Password);

    m_login = pictureButton(m_back, "CMD_Login", QStringLiteral("登录系统"), false);
    m_login->move(398, 480);
    m_exit = pictureButton(m_back, "CMD_EXIT", QStringLiteral("退出系统"), true);
    m_exit->move(530, 480);
    connect(m_login, &QToolButton::clicked, this, &SignInWindow::signIn);
    connect(m_exit, &QToolButton::clicked, this, [] { core::endProcess(0); });

    // Key preview: Alt+L signs in and Alt+Q leaves wherever the focus is. Capitals typed
    // into the boxes stay text.
    m_login->setToolTip(QStringLiteral("登录系统 (Alt+L)"));
    m_exit->setToolTip(QStringLiteral("退出系统 (Alt+Q)"));
    // This finds the children that exist now, so it has to come after the last control is created;
    // one added later would miss the shortcuts.
    for (QWidget *w : m_back->findChildren<QWidget *>()) {
        w->installEventFilter(this);
    }

    // A failed read of the local store must not stop the sign-in: the account box just stays
    // empty. A name found here also makes showEvent() start in the password box.
    try {
        const QString last = localstore::lastOperator().trimmed();
        if (!last.isEmpty()) {
            m_userNo->setText(last);
        }
    } catch (const std::exception &) {
        // No last operator to offer.
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    setGeometry(screen ? screen->geometry() : QRect(QPoint(0, 0), PanelSize));
}

// For a window created with new and left to itself: closing it then deletes it. Without this call
// the window is not deleted on close, and its lifetime is up to whoever opened it.
void SignInWindow::showModeless()
{
    m_modeless = true;
    setAttribute(Qt::WA_DeleteOnClose);
    show();
}

// The message comes first, so the wrong entry stays visible behind it until the user has answered.
void SignInWindow::failed(const QString &text, QLineEdit *clear)
{
    msg::info(text, QStringLiteral("提示"), this);
    clear->clear();
    clear->setFocus();
}

bool SignInWindow::signIn()
{
    signin::Result result;
    try {
        result = signin::signIn(m_userNo->text(), m_password->text());
    } catch (const std::exception &e) {
        // The boxes keep their text here, so the operator can simply try again once the book can
        // be read.
        msg::info(QString::fromUtf8(e.what()), QStringLiteral("提示"), this);
        return false;
    }
    switch (result) {
    case signin::Result::EmptyAccount:
        msg::info(QStringLiteral("提示:请输入帐号!"), QStringLiteral("提示"), this);
        m_userNo->setFocus();
        return false;
    case signin::Result::UnknownAccount:
        // The words are the same as for a wrong password, but the account box is emptied and the
        // typed password stays.
        failed(QStringLiteral("提示:帐号或密码出错!"), m_userNo);
        return false;
    case signin::Result::WrongPassword:
        failed(QStringLiteral("提示:帐号或密码出错!"), m_password);
        return false;
    case signin::Result::Disabled:
        failed(QStringLiteral("提示:该帐户已停用!"), m_password);
        return false;
    case signin::Result::SignedIn:
        break;
    }
    // Set before the signal and the closing, because reject() ends the process while this is
    // false.
    m_signedIn = true;
    emit signedIn();
    accept();
    if (m_modeless) {
        close();
    }
    return true;
}

// QDialog also comes here when a visible window is asked to close, not just on a direct call.
void SignInWindow::reject()
{
    // Closing the window leaves the program, as 退出系统 does.
    if (!m_signedIn) {
        core::endProcess(0);
    }
    QDialog::reject();
}

// Sees the keys of the panel's child widgets before they do; returning true keeps a key from going
// further. The modifiers must be exactly Alt, so Alt+Shift+L is passed on as an ordinary key.
bool SignInWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() == Qt::AltModifier && key->key() == Qt::Key_L) {
        signIn();
        return true;
    }
    if (key->modifiers() == Qt::AltModifier && key->key() == Qt::Key_Q) {
        core::endProcess(0);
        return true;
    }
    // Return is the main key and Enter the one on the number pad. In the account box they move on
    // to the password; in the password box they sign in.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && watched == m_userNo) {
        m_password->setFocus();
        return true;
    }
    if (enter && watched == m_password) {
        signIn();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SignInWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the sign-in: only 退出系统 leaves the program.
    if (event->key() == Qt::Key_Escape) {
        // Left to QDialog, Esc would call reject() and so end the process before anyone has signed
        // in.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SignInWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // On a 1920 by 1080 screen the panel goes to 448, 156. On a screen smaller than the panel the
    // offsets turn negative and both sides are cut equally.
    m_back->move((width() - m_back->width()) / 2, (height() - m_back->height()) / 2);
}

void SignInWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Starts the operator at the first box that still needs typing.
    if (m_userNo->text().isEmpty()) {
        m_userNo->setFocus();
    } else {
        m_password->setFocus();
    }
}
