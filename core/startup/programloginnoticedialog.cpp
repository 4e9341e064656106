/*
 * Lays out a dialog that hands over a server name, a login and its password in boxes the user can
 * copy from. The constructor does all the work: it creates the text, boxes and buttons without a
 * parent, and the layouts then make the dialog their owner.
 */
#include "core/startup/programloginnoticedialog.h"

#include "platform/files.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Read-only still lets the user select and copy the text, which a disabled box would not.
QLineEdit *shownText(const char *name, const QString &text)
{
    auto *box = new QLineEdit(text);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setMinimumWidth(260);
    return box;
}
} // namespace

ProgramLoginNoticeDialog::ProgramLoginNoticeDialog(const QString &server, const QString &login,
                                                   const QString &password, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F000_ProgramLogin"));
    setWindowTitle(QStringLiteral("本程序的服务器登录"));

    // One arg call with both strings fills the places in a single pass, so a %2 inside the server
    // name would stay as it is.
    auto *text = new QLabel(
        QStringLiteral(
            "已在数据库服务器 %1 上建立本程序的登录. 各台电脑的操作员都通过这个登录使用套帐.\n\n"
            "其他电脑第一次连接这个服务器时会打开\"连接 SQL SERVER 服务器\"窗口: 在\"服 务 器\"中"
            "输入 %1, 在\"帐    号\"中输入 %2, 在\"登录密码\"中输入下面的密码, 然后按确定.\n\n"
            "这个密码只加密保存在本机, 以后不再显示: 请把它抄下来, 交给管理员妥善保管.")
            .arg(server, login));
    text->setObjectName(QStringLiteral("L_Notice"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("服 务 器"), shownText("T_SQLSERVER", server));
    form->addRow(QStringLiteral("帐    号"), shownText("T_USER", login));
    form->addRow(QStringLiteral("登录密码"), shownText("T_PASSWORD", password));

    auto *copy = new QPushButton(QStringLiteral("复制密码(&C)"));
    copy->setObjectName(QStringLiteral("CMD_Copy"));
    // Push buttons in a dialog are auto-default: with the focus here, Enter would copy instead of
    // pressing OK.
    copy->setAutoDefault(false);
    // Captured by value, because the constructor's reference may be gone by the time of the click.
    connect(copy, &QPushButton::clicked, this,
            [password] { QApplication::clipboard()->setText(password); });
    auto *ok = new QPushButton(QStringLiteral("确  定(&O)"));
    ok->setObjectName(QStringLiteral("CMD_OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The height hint counts only what the layouts already hold, so this follows them, and
    // centring follows the final size.
    resize(520, sizeHint().height());
    centerOnScreen(this);
}
