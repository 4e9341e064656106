/*
 * Shows the book's company row in a form and writes the form back. The constructor creates nine
 * line edits, and m_boxes keeps them in creation order; load and save pair that list by index with
 * an array of profile members, so the order of the addBox calls ties all three together. A newly
 * picked logo waits in m_newLogo and m_newLogoExt until save, which writes the row, reloads the
 * company details and then closes the window.
 */
#include "catalogs/company/companyprofilewindow.h"

#include "catalogs/frames.h"
#include "core/company.h"
#include "core/shell/windowregistry.h"
#include "platform/entertab.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/picturebox.h"
#include "platform/sql/sql.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace catalogs {
namespace {

const QString Title = QStringLiteral("提示");

} // namespace

CompanyProfileWindow::CompanyProfileWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F001_Company"));
    setWindowTitle(QStringLiteral("公司资料"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The host is optional, so the window can also be built with no main window registered; it
    // then keeps its default icon.
    if (windows::host()) {
        setChildIcon(this, windows::host()->hostWidget());
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitleLabel(QStringLiteral("公司资料"), this));

    auto *form = new QGridLayout;
    layout->addLayout(form);
    // Two columns of boxes, the logo to their right; Enter walks them in the profile's order.
    addBox(form, "TxtID", QStringLiteral("公司代码"), 25, 0, 0, 3);
    addBox(form, "TxtCnName", QStringLiteral("中文名称"), 0, 1, 0, 3);
    addBox(form, "TxtEnName", QStringLiteral("英文名称"), 0, 2, 0, 3);
    addBox(form, "TxtTel", QStringLiteral("联系电话"), 12, 3, 0, 1);
    addBox(form, "TxtUser", QStringLiteral("联 系 人"), 8, 3, 1, 1);
    addBox(form, "TxtFax", QStringLiteral("传    真"), 12, 4, 0, 1);
    addBox(form, "TxtMag", QStringLiteral("法人代表"), 8, 4, 1, 1);
    addBox(form, "TxtUrl", QStringLiteral("公司网站"), 50, 5, 0, 3);
    addBox(form, "TxtAddress", QStringLiteral("公司地址"), 50, 6, 0, 3);
    // Columns 1 and 3 hold the boxes and columns 0 and 2 their captions, so only the box columns
    // get a minimum width.
    form->setColumnMinimumWidth(1, 160);
    form->setColumnMinimumWidth(3, 120);

    auto *logoColumn = new QVBoxLayout;
    m_logo = new PictureBox(QStringLiteral("ImgGet"), this);
    m_logo->setObjectName(QStringLiteral("ImgPIC"));
    m_logo->setFixedSize(180, 150);
    m_logo->setToolTip(QStringLiteral("双击选择公司标志图片"));
    auto *hint = new QLabel(QStringLiteral("双击更换公司标志"), this);
    hint->setAlignment(Qt::AlignCenter);
    logoColumn->addWidget(m_logo);
    logoColumn->addWidget(hint);
    logoColumn->addStretch();
    // The logo takes column 4 and spans rows 0 to 6, the seven rows the boxes fill; another row of
    // boxes needs a larger span here.
    form->addLayout(logoColumn, 0, 4, 7, 1);
    connect(m_logo, &PictureBox::doubleClicked, this, &CompanyProfileWindow::chooseLogo);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = makeEditButton("CMD_OK", QStringLiteral("确  定(&O)"), this);
    QPushButton *cancel = makeEditButton("CMD_CANCEL", QStringLiteral("取  消(&X)"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CompanyProfileWindow::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    EnterAsTab::install(this);
}

// Places a caption and its box in one of two halves: half 0 uses columns 0 and 1, half 1 uses
// columns 2 and 3. A box in half 0 with span 3 covers columns 1 to 3, so nothing else may stand in
// that row. A maxLength of 0 leaves the line edit's own limit in place.
void CompanyProfileWindow::addBox(QGridLayout *form, const char *name, const QString &label,
                                  int maxLength, int row, int half, int span)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    if (maxLength > 0) {
        box->setMaxLength(maxLength);
    }
    auto *caption = new QLabel(label, this);
    caption->setBuddy(box);
    form->addWidget(caption, row, half * 2, Qt::AlignRight);
    form->addWidget(box, row, half * 2 + 1, 1, span);
    // Each box is chained to the one before it, so the tab order is the order of the calls.
    if (!m_boxes.isEmpty()) {
        setTabOrder(m_boxes.last(), box);
    }
    m_boxes.append(box);
}

QString CompanyProfileWindow::savedMessage()
{
    return QStringLiteral("信息设置成功!");
}

QString CompanyProfileWindow::unshowableMessage()
{
    return QStringLiteral("提示:所选文件不是能够显示的图片.确定后仍会把它存作公司标志,"
                          "但无法显示;如要显示,请另选一张图片.");
}

// An empty extension is shown as a question mark; "bmp" would give (bmp) at the end of the text.
QString CompanyProfileWindow::storedUnshowableNotice(const QString &ext)
{
    return QStringLiteral("已保存的公司标志无法显示(%1)")
        .arg(ext.isEmpty() ? QStringLiteral("?") : ext);
}

bool CompanyProfileWindow::load()
{
    std::optional<CompanyProfile> profile;
    try {
        profile = readCompanyProfile(sql::mainConnection());
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, parentWidget());
        return false;
    }
    // A missing row counts as success, so the operator can fill in the first profile.
    if (!profile) {
        return true; // an empty book: empty boxes, no logo
    }
    // Entry i belongs to box i. The loop runs over the boxes, so a box added without an entry here
    // and in save would read past the end of the array.
    const QString texts[] = {profile->id,      profile->cnName,   profile->enName,
                             profile->tel,     profile->callUser, profile->fax,
                             profile->manager, profile->url,      profile->address};
    for (int i = 0; i < m_boxes.size(); ++i) {
        m_boxes.at(i)->setText(texts[i].trimmed());
    }
    if (!profile->logo.isEmpty()) {
        showLogo(profile->logo, profile->logoExt.trimmed());
    }
    return true;
}

void CompanyProfileWindow::showLogo(const QByteArray &bytes, const QString &ext)
{
    m_logo->setPicture(bytes, storedUnshowableNotice(ext));
}

void CompanyProfileWindow::chooseLogo()
{
    const PickedPicture picked = pickPictureFile(this, QStringLiteral("公司标志"));
    if (picked.path.isEmpty()) {
        return; // cancelled: what is shown, and will be saved, stays
    }
    if (!picked.refusal.isEmpty()) {
        msg::warn(picked.refusal, Title, this);
        return;
    }
    const QByteArray bytes = picked.bytes;
    const QString path = picked.path;
    // The bytes are kept before the picture is tried, so a file that cannot be shown is still
    // saved, as the warning says.
    m_newLogo = bytes;
    m_newLogoExt = fileExtension(path);
    if (!m_logo->setPicture(bytes, storedUnshowableNotice(m_newLogoExt))) {
        msg::warn(unshowableMessage(), Title, this);
    }
}

// Writes first and reloads afterwards, each with its own failure path: a failed write keeps the
// window open with the typed texts, while a failed reload is only reported, because the row is
// already stored.
bool CompanyProfileWindow::save()
{
    CompanyProfile profile;
    QString *texts[] = {&profile.id,      &profile.cnName,   &profile.enName,
                        &profile.tel,     &profile.callUser, &profile.fax,
                        &profile.manager, &profile.url,      &profile.address};
    for (int i = 0; i < m_boxes.size(); ++i) {
        *texts[i] = m_boxes.at(i)->text().trimmed();
    }
    profile.logo = m_newLogo;
    profile.logoExt = m_newLogoExt;
    try {
        // The last argument is true only when a logo was picked in this visit; otherwise the empty
        // logo in the profile must not replace the stored one.
        saveCompanyProfile(sql::mainConnection(), profile, !m_newLogo.isEmpty());
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, this);
        return false;
    }
    try {
        loadCompanyInfo();
    } catch (const sql::Error &e) {
        msg::error(QStringLiteral("提示:公司资料已保存,但打印单据用的公司信息没有更新,"
                                  "请重新登录.\n") +
                       e.message(),
                   Title, this);
    }
    msg::info(savedMessage(), Title, this);
    accept();
    return true;
}

} // namespace catalogs
