/*
 * Builds the form for a new account book, checks what was typed and has bookadmin::addBook make
 * the book from a backup file. OK runs checkInput and, only when that passes, the derived dialog's
 * createBook; createFrom is the shared routine for the making itself. It calls back into the
 * derived class twice: prepareBook while the book is being made, signInNote once it is listed.
 * Afterwards it has the caller's list re-read and closes the dialog.
 */
#include "core/admin/bookdialog.h"

#include "core/admin/bookadmin.h"
#include "core/admin/bookimportwindow.h"
#include "core/admin/dialogframe.h"
#include "platform/entertab.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/sql/engine.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// checkInput and createBook are virtual, yet safe to wire up here: they are called from the OK
// click, when the derived dialog is complete. An empty relist is allowed, as admin::relistBooks
// then does nothing.
BookDialog::BookDialog(const char *name, const QString &caption, std::function<void()> relist,
                       QWidget *parent)
    : QDialog(parent), m_relist(std::move(relist))
{
    const admin::Frame f = admin::frameDialog(this, name, caption);
    m_form = f.form;
    auto *titleLine = new QLabel(QStringLiteral("请输入套帐基本信息,并且单击 [确  定] 继续。"));
    m_form->addRow(titleLine);
    m_code = admin::addTextBox(m_form, "T_Database_ID", QStringLiteral("套帐代号"));
    m_code->setMaxLength(bookadmin::MaxCodeLength); // a longer one no server could name
    m_name = admin::addTextBox(m_form, "T_Database_Name", QStringLiteral("套帐名称"));
    QPushButton *folderButton = nullptr;
    m_path = admin::addPathBox(m_form, "T_Database_Path", QStringLiteral("存储路径"), "CMD_SAVE",
                               &folderButton);
    m_remark = admin::addTextBox(m_form, "T_Database_Remark", QStringLiteral("描    述"));
    // Start of the tab chain that addedBelow extends.
    m_lastBox = m_remark;
    // A server keeps its databases where it keeps them: a folder of this computer means nothing
    // there.
    for (int row = 0; row < m_form->rowCount(); ++row) {
        // The path box sits with its button in a nested layout, so its row is found by asking
        // which field layout holds m_path. Hiding the row takes the label and the button along
        // with the box.
        QLayoutItem *field = m_form->itemAt(row, QFormLayout::FieldRole);
        if (field && field->layout() && field->layout()->indexOf(m_path) >= 0) {
            m_form->setRowVisible(row, sql::engine().placesDatabasesInFolders());
        }
    }
    QPushButton *ok = admin::addButton(f.buttons, "CMD_EDIT", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = admin::addButton(f.buttons, "CMD_CANCEL", QStringLiteral("取  消(&X)"));
    connect(folderButton, &QPushButton::clicked, this, &BookDialog::chooseFolder);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (checkInput()) {
            createBook();
        }
    });
    EnterAsTab::install(this);
    // Comes after the path row is shown or hidden, so that the height fits the rows in use.
    resize(460, sizeHint().height());
}

// Moving m_lastBox on keeps several added boxes in order: after A and then B the chain is remark,
// A, B. Otherwise B would be put straight after the remark, ahead of A. The box must already be in
// the dialog, since Qt sets a tab order only within one window.
void BookDialog::addedBelow(QWidget *box)
{
    setTabOrder(m_lastBox, box);
    m_lastBox = box;
}

// An empty answer leaves the path typed so far as it was.
void BookDialog::chooseFolder()
{
    QString folder = browseForFolder(this, QStringLiteral("请选择保存目录"));
    if (folder.isEmpty()) {
        msg::warn(QStringLiteral("提示:文件夹不能为空!"), admin::MessageTitle, this);
        return;
    }
    m_path->setText(withTrailingSeparator(folder));
}

// Stops at the first failure, so one message is shown at a time. The texts are tested trimmed
// because addBook trims them too. Emptiness needs its own test: isValidCode looks at "D" + code
// and would be asked about a bare "D".
bool BookDialog::checkInput()
{
    if (m_code->text().trimmed().isEmpty()) {
        admin::refuse(QStringLiteral("提示:套帐代号不能为空."), m_code, this);
        return false;
    }
    // isValidCode also refuses an overlong code; testing the length first gives a message that
    // names the limit. A code of 59 characters would make a name of 60 with the "D", one more than
    // sql::MaxDatabaseNameLength.
    if (m_code->text().trimmed().size() > bookadmin::MaxCodeLength) {
        admin::refuse(QStringLiteral("提示:套帐代号最多 %1 个字符.").arg(bookadmin::MaxCodeLength),
                      m_code, this);
        return false;
    }
    if (!bookadmin::isValidCode(m_code->text().trimmed())) {
        admin::refuse(QStringLiteral("提示:套帐代号只能由字母、数字和下划线组成."), m_code, this);
        return false;
    }
    if (m_name->text().trimmed().isEmpty()) {
        admin::refuse(QStringLiteral("提示:套帐名称不能为空."), m_name, this);
        return false;
    }
    // Asked for only where the constructor left the path row visible; elsewhere the user could not
    // fill it in.
    if (sql::engine().placesDatabasesInFolders() && m_path->text().trimmed().isEmpty()) {
        admin::refuse(QStringLiteral("提示:存储路径不能为空."), m_path, this);
        return false;
    }
    return true;
}

// An empty `success` also selects the style of the messages: a failure gets the warning icon, and
// a new book is announced in one message instead of two. A failure closes the dialog as well,
// since the relisting and accept() follow each outcome.
void BookDialog::createFrom(const QString &backupFile, const QString &failure,
                            const QString &success, bool showsProgress)
{
    // Declared before the book because the progress callback fills it by reference while addBook
    // runs.
    std::unique_ptr<BookImportWindow> shown;
    const bookadmin::NewBook book{m_code->text(),
                                  m_name->text(),
                                  m_path->text(),
                                  m_remark->text(),
                                  [this](const QSqlDatabase &db) { prepareBook(db); },
                                  showsProgress ? BookImportWindow::shownIn(shown)
                                                : TaskProgressWindow::Progress()};
    QString error;
    const bookadmin::Added added = bookadmin::addBook(backupFile, book, &error);
    shown.reset();
    switch (added) {
    // An error from prepareBook comes out here too: addBook tells only listing errors apart.
    case bookadmin::Added::RestoreFailed:
        // Why, under it: a damaged or foreign file, a server that stopped answering.
        msg::show(error.isEmpty() ? failure : failure + u'\n' + error, admin::ResultTitle,
                  success.isEmpty() ? msg::Icon::Warning : msg::Icon::Information, msg::Ok,
                  msg::NoButton, this);
        break;
    case bookadmin::Added::ListingFailed:
        admin::showSystemDatabaseError(error, this);
        break;
    case bookadmin::Added::Yes: {
        // Said with the last message: how to enter the book just made.
        const QString note =
            QStringLiteral("\n\n") + signInNote(QStringLiteral("D") + m_code->text().trimmed());
        if (success.isEmpty()) {
            msg::warn(QStringLiteral("提示:套帐成功添加!.") + note, admin::MessageTitle, this);
        } else {
            msg::warn(QStringLiteral("提示:套帐成功添加!."), admin::MessageTitle, this);
            msg::info(success + note, admin::ResultTitle, this);
        }
        break;
    }
    }
    admin::relistBooks(m_relist, this);
    accept();
}
