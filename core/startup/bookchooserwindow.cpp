#include "core/startup/bookchooserwindow.h"

#include "book/book.h"
#include "core/admin/administratorgatedialog.h"
#include "core/admin/bookadmin.h"
#include "core/booklist.h"
#include "core/localstore.h"
#include "core/process.h"
#include "core/servertasks.h"
#include "core/session.h"
#include "core/startup/connection.h"
#include "core/startup/connectionsettingsdialog.h"
#include "core/startup/firststart.h"
#include "core/startup/programloginnoticedialog.h"
#include "core/startup/sqlservice.h"
#include "platform/files.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/install.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString SystemSection = QStringLiteral("SYSTEM");

// A whole number of the SYSTEM section that the start-up reads. A key missing or garbled (an
// emptied file, a hand edit) takes its default, which is written back, and the user is told
// once which file and key it was: the books are fine, the start goes on.
int systemInt(const QString &key, int fallback, const QString &file, QWidget *parent)
{
    const QString text = readIniValue(SystemSection, key, file).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok) {
        return value;
    }
    const bool repaired = writeIniValue(SystemSection, key, QString::number(fallback), file);
    msg::info(QStringLiteral("设置文件%1中 [SYSTEM] 的 %2 %3, 已按默认值 %4 继续")
                      .arg(QDir::toNativeSeparators(file), key,
                           text.isEmpty() ? QStringLiteral("缺失")
                                          : QStringLiteral("不是整数 (\"%1\")").arg(text))
                      .arg(fallback) +
                  (repaired ? QStringLiteral(", 并已写回该文件.")
                            : QStringLiteral(". 该文件不能写入, 请检查它的权限.")),
              QStringLiteral("提示"), parent);
    return fallback;
}

} // namespace

BookChooserWindow::BookChooserWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F000_AllSql"));
    setWindowTitle(QStringLiteral("Norlo进销存管理系统 - 选择套帐"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("FG"));
    m_grid->setCols(4);
    m_grid->setRows(GridRows);
    const QString captions[] = {QStringLiteral("ID"), QStringLiteral("套帐代号"),
                                QStringLiteral("套帐名称"), QStringLiteral("描    述")};
    const int widths[] = {750, 2100, 2700, 3300};
    for (int col = 0; col < 4; ++col) {
        m_grid->setTextMatrix(0, col, captions[col]);
        m_grid->setColWidthTwips(col, widths[col]);
    }
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false); // Tab leaves the grid for the buttons
    connect(m_grid, &Grid::cellDoubleClicked, this, [this] { openChosenBook(); });

    m_buttons = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    QPushButton *ok = addButton("CMD_OK", QStringLiteral("登录套帐"));
    QPushButton *add = addButton("CMD_ADD", QStringLiteral("新增套帐"));
    QPushButton *del = addButton("CMD_DEL", QStringLiteral("删除套帐"));
    QPushButton *in = addButton("CMD_IN", QStringLiteral("引入套帐"));
    QPushButton *editPw = addButton("CMD_EDITPW", QStringLiteral("修改密码"));
    // Where this computer's books are: another server, or the login's password there.
    QPushButton *settings = addButton("CMD_SQL", QStringLiteral("连接设置"));
    buttonRow->addStretch();
    QPushButton *cancel = addButton("CMD_CANCEL", QStringLiteral("退出系统"));
    connect(ok, &QPushButton::clicked, this, &BookChooserWindow::openChosenBook);
    connect(cancel, &QPushButton::clicked, this, [] { core::endProcess(0); });
    // The administration buttons pass the administrator gate and re-list the books.
    const auto relist = [this] { listBooks(); };
    connect(add, &QPushButton::clicked, this, [this, relist] { core::runAddBook(this, relist); });
    connect(in, &QPushButton::clicked, this, [this, relist] { core::runImportBook(this, relist); });
    connect(del, &QPushButton::clicked, this, [this, relist] {
        const int row = m_grid->row();
        core::runDeleteBook(this, m_grid->textMatrix(row, 1), bookName(row), relist);
    });
    connect(editPw, &QPushButton::clicked, this, [this] { core::runAdminPassword(this); });
    connect(settings, &QPushButton::clicked, this, [this] {
        ConnectionSettingsDialog dialog(this, ConnectionSettingsDialog::Exit::Close);
        msg::exec(&dialog);
    });

    m_serverLine = new QLabel(this);
    m_serverLine->setObjectName(QStringLiteral("L_Server"));
    m_serverLine->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(m_serverLine);
    layout->addWidget(m_buttons);
    resize(640, 420);
}

QPushButton *BookChooserWindow::addButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, m_buttons);
    button->setObjectName(QLatin1String(name));
    m_buttons->layout()->addWidget(button);
    return button;
}

void BookChooserWindow::showAndLoad()
{
    if (!checkLocalStore()) {
        return;
    }
    centerOnScreen(this);
    show();
    load();
}

bool BookChooserWindow::checkLocalStore()
{
    // The user's copy, made from the program folder's store on the first start.
    if (!localstore::exists()) {
        msg::warn(QStringLiteral("出错:文件") + localstore::shippedPath() +
                      QStringLiteral("未找到."),
                  QStringLiteral("提示"));
        core::endProcess(1);
        return false;
    }
    try {
        localstore::open();
    } catch (const sql::Error &e) {
        // A store that cannot be read is no connection failure: new settings could not be
        // stored in it either.
        msg::warn(e.message(), QStringLiteral("提示"));
        core::endProcess(1);
        return false;
    }
    return true;
}

void BookChooserWindow::load()
{
    Session &s = session();
    const QString localIniPath = iniPath();
    try {
        localstore::open();
        s.messOff = systemInt(QStringLiteral("Mess"), 1, localIniPath, this);
        const int loginFlag = systemInt(QStringLiteral("Crun"), 0, localIniPath, this);
        s.firstRunFlag = localstore::firstRunFlag();
        // The stored server picks the engine before the service check and the login work,
        // so that both work on the server the books are on.
        const auto stored = localstore::connectionSettings();
        const QString server = stored ? stored->server.trimmed() : QString();
        if (stored) {
            s.sqlServer = stored->server;
            s.sqlUser = stored->user;
            s.sqlPassword = stored->password;
        }
        connection::useServer(server);

        const bool onServer = !server.isEmpty() && !QDir::isAbsolutePath(server);
        if (onServer) {
            sayServer(QStringLiteral("正在连接数据库服务器 %1 ...").arg(server));
        }
        const bool running = sqlservice::ensureRunning();
        if (core::processEnding()) {
            return;
        }
        if (!running) {
            // The engine's reason (a name not found, a port refused) under the sentence.
            throw sql::Error::explained(
                QStringLiteral("数据库服务器 %1 没有响应. 请检查服务器的地址和端口是否正确, "
                               "服务器是否已经启动, 网络是否通畅.")
                    .arg(server),
                sqlservice::whyNotRunning());
        }
        // The program's login belongs to a server: a computer moved to another server
        // prepares it there too.
        if (!firststart::loginPrepared(loginFlag, server)) {
            ProgramLoginNotice notice;
            try {
                notice = ensureProgramLogin();
            } catch (const sql::Error &e) {
                if (e.kind() == sql::Error::Kind::LoginRefused) {
                    // The settings window asks for the program login's password.
                    s.sqlUser = programLogin();
                    s.sqlPassword.clear();
                }
                throw;
            }
            if (!notice.password.isEmpty()) {
                ProgramLoginNoticeDialog shown(notice.server, notice.login, notice.password, this);
                msg::exec(&shown);
                programLoginNoticeShown();
            }
            firststart::setLoginPrepared(server);
        }
        if (const auto current = localstore::connectionSettings()) {
            s.sqlServer = current->server;
            s.sqlUser = current->user;
            s.sqlPassword = current->password;
        }
        connection::useServer(s.sqlServer, s.sqlUser, s.sqlPassword);
        s.currentDatabase.clear();

        if (s.firstRunFlag == QLatin1String("0")) {
            restoreFirstRunBooks();
            if (core::processEnding()) {
                return;
            }
        }
        // What a stopped 新增套帐 or 引入套帐 left unlisted is listed or dropped now.
        bookadmin::finishInterruptedAdds();
        listBooks();
        if (onServer) {
            sayServer(QStringLiteral("数据库服务器: %1").arg(server));
        }
    } catch (const std::exception &e) {
        if (m_serverLine->isVisible()) {
            sayServer(QStringLiteral("数据库服务器连接出错"));
        }
        msg::info(QStringLiteral("数据库连接出错,") + QString::fromUtf8(e.what()),
                  QStringLiteral("提示"), this);
        emit settingsNeeded();
    }
}

void BookChooserWindow::sayServer(const QString &text)
{
    m_serverLine->setText(text);
    m_serverLine->show();
    m_serverLine->repaint();
}

void BookChooserWindow::restoreFirstRunBooks()
{
    switch (firststart::prepareServer()) {
    case firststart::Result::Done:
        break;
    case firststart::Result::SystemFailed:
        msg::warn(QStringLiteral("内置套帐建立失败!"), QStringLiteral("提示信息"), this);
        core::endProcess(1);
        break;
    case firststart::Result::SampleFailed:
        msg::warn(QStringLiteral("套帐建立失败!"), QStringLiteral("提示信息"), this);
        break;
    }
}

void BookChooserWindow::listBooks()
{
    const QList<booklist::Book> books = booklist::read();
    // A listed book whose database is absent stays listed as it is, until 删除套帐 takes it off:
    // a server down or a folder not mounted never loses a book. Choosing it says that its
    // database cannot be opened.
    // Room for 499 books; the grid keeps its 500 rows whatever the list holds.
    QList<QStringList> rows;
    m_names.clear();
    for (const booklist::Book &b : books.mid(0, GridRows - 1)) {
        rows.append({b.id, b.t1, b.t2, b.t4});
        m_names.append(b.t2);
    }
    m_grid->setData(rows);
    m_grid->setRows(GridRows);
    stripeGridRows(m_grid);
    // The current cell stays on the last row; the books stay in sight.
    m_grid->scrollToTop();
}

QString BookChooserWindow::bookName(int row) const
{
    return row >= 1 ? m_names.value(row - 1) : QString();
}

void BookChooserWindow::openChosenBook()
{
    Session &s = session();
    s.currentDatabase = m_grid->textMatrix(m_grid->row(), 1);
    s.currentBookName = bookName(m_grid->row());
    if (s.currentDatabase.isEmpty()) {
        msg::info(QStringLiteral("请选择套帐!"), QStringLiteral("提示"), this);
        return;
    }
    // The next window shows first, so the program never runs without a window.
    emit bookChosen();
    m_chosen = true;
    close();
}

void BookChooserWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!m_chosen) {
        core::endProcess(0); // closing the chooser leaves the program, as 退出系统 does
    }
}
