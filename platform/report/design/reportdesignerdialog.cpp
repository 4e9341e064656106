/*
 * Runs the template editing window as a dialog around one Report and one TemplateDesigner. The
 * caller sets RePath and IsJobID first; the first show event then loads the file into the report,
 * and the designer takes a working copy of its template from there. Saving goes the other way:
 * post() puts the working copy back in the report, and the report writes the file. Job 2 writes to
 * a path the user picks and hands the file's bytes to the waybill store instead. m_unreadable
 * carries a failed load from opening to saving, where it makes the save ask first.
 */
#include "platform/report/design/reportdesignerdialog.h"

#include "platform/failures.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/report/design/propertyeditors.h"
#include "platform/report/design/templatedesigner.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {
namespace {

const QString NoticeTitle = QStringLiteral("操作提示");

// The open and save dialogs' filters; the templates' one is preselected.
const QStringList TemplateFilters{QStringLiteral("All Files (*)"),
                                  QStringLiteral("grf Files (*.grf)")};

// The file dialogs open where the templates are.
QString templateFolder(const QString &rePath)
{
    // absolutePath() works on the name alone, so the folder is found even when the template itself
    // is missing; without a path the program's Report folder is used.
    return rePath.isEmpty() ? paths::programFile(QStringLiteral("Report"))
                            : QFileInfo(rePath).absolutePath();
}

} // namespace

// Builds the window without reading a file: RePath is still empty here, because callers assign it
// after construction. showEvent() does the loading.
ReportDesignerDialog::ReportDesignerDialog(QWidget *parent)
    : QDialog(parent), m_report(new Report(this)), GRDesigner1(new design::TemplateDesigner(this)),
      m_fileLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("F020_ReportSeting"));
    setWindowTitle(QStringLiteral("系统报表设置"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    GRDesigner1->setObjectName(QStringLiteral("GRDesigner1"));
    GRDesigner1->setReport(m_report);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("B_Pic"));
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 12, 0);
    const auto button = [this, panel, buttons](const QString &name, const QString &text,
                                               QStyle::StandardPixmap icon,
                                               const QKeySequence &key) {
        auto *b = new QToolButton(panel);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setShortcut(key);
        buttons->addWidget(b);
        return b;
    };
    QToolButton *open = button(QStringLiteral("Cmd_Open"), QStringLiteral("打开"),
                               QStyle::SP_DialogOpenButton, QKeySequence::Open);
    QToolButton *save = button(QStringLiteral("Cmd_Save"), QStringLiteral("保存"),
                               QStyle::SP_DialogSaveButton, QKeySequence::Save);
    QToolButton *close = button(QStringLiteral("Cmd_Close"), QStringLiteral("关闭"),
                                QStyle::SP_DialogCloseButton, QKeySequence());
    close->setToolTip(QStringLiteral("关闭，不保存"));
    m_fileLabel->setObjectName(QStringLiteral("L_RePath"));
    buttons->addWidget(m_fileLabel);
    GRDesigner1->setLeadingWidget(panel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(GRDesigner1);

    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1400, 900);
    // Takes 19/20 of the free screen, up to 1400 by 880. A 1920 by 1080 area gives 1824 and 1026,
    // so the caps apply; the 1400 by 900 fallback, used without a screen, gives 1330 by 855.
    resize(std::min(1400, screen.width() * 19 / 20), std::min(880, screen.height() * 19 / 20));

    connect(open, &QToolButton::clicked, this, &ReportDesignerDialog::openOther);
    connect(save, &QToolButton::clicked, this, &ReportDesignerDialog::save);
    connect(close, &QToolButton::clicked, this, &ReportDesignerDialog::reject);
}

ReportDesignerDialog::~ReportDesignerDialog() = default;

// For "A.b.grf" the last dot is at 3 and the result is "grf"; a name ending in a dot gives an
// empty string.
QString ReportDesignerDialog::fileExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.mid(dot + 1);
}

void ReportDesignerDialog::showEvent(QShowEvent *event)
{
    // A show event comes again when a minimised window is restored; the flag keeps that from
    // loading the file a second time over the user's edits.
    if (!m_loaded) {
        m_loaded = true;
        setChildIcon(this, parentWidget() ? parentWidget()->window() : nullptr);
        load();
    }
    QDialog::showEvent(event);
}

void ReportDesignerDialog::reject()
{
    if (GRDesigner1->isModified() &&
        !msg::ask(QStringLiteral("提示：报表的修改还没有保存，确定要关闭并放弃这些修改吗?"),
                  QStringLiteral("提示"), msg::Icon::Question, this, msg::No)) {
        return;
    }
    QDialog::reject();
}

void ReportDesignerDialog::load()
{
    // A missing file opens as an empty design that saving creates. A file that is there but
    // cannot be read is said so, and kept until the user agrees to replace it.
    m_unreadable.clear();
    const QFileInfo file(RePath);
    // Looked up without regard to case, so a file whose name differs from RePath only in case
    // counts as present.
    const bool exists =
        !RePath.isEmpty() &&
        QFileInfo::exists(paths::resolveNoCase(file.absolutePath(), file.fileName()));
    if (!RePath.isEmpty()) {
        QString why;
        if (!m_report->loadFromFile(RePath, &why) && exists) {
            // A load that fails for a missing file does not get here, so the later save creates
            // that file without a question.
            m_unreadable = why;
            msg::warn(QStringLiteral("提示：报表文件“%1”无法读取：%2\n设计器打开了一张空白报表；"
                                     "原文件保持不变，保存时会先问您是否替换它。")
                          .arg(QDir::toNativeSeparators(RePath), why),
                      QStringLiteral("提示"), this);
        }
    }
    GRDesigner1->reload();
    m_fileLabel->setText(
        RePath.isEmpty() ? QString() : QStringLiteral("报表文件：") + QFileInfo(RePath).fileName());
    m_fileLabel->setToolTip(RePath);
}

// Takes over the layout of another template file; RePath stays, so that 保存 gives the
// window's own template that layout.
void ReportDesignerDialog::openOther()
{
    const QString path =
        design::askFileName(this, false, QStringLiteral("打开"), QStringLiteral("ComPath"),
                            TemplateFilters, 1, QString(), templateFolder(RePath));
    if (path.isEmpty()) {
        return;
    }
    bool ok = false;
    QString why;
    // Loaded into a separate template, so a file that fails leaves m_report as it was.
    const ReportTemplate t = ReportTemplate::load(path, &ok, &why);
    if (!ok) {
        // No template: the designer keeps what it showed.
        msg::warn(QStringLiteral("提示：文件“%1”无法作为报表打开：%2")
                      .arg(QDir::toNativeSeparators(path), why),
                  QStringLiteral("提示"), this);
        return;
    }
    // The designer copies its template from the report, so the report has to be given the new one
    // first.
    m_report->setReportTemplate(t);
    GRDesigner1->reload();
}

void ReportDesignerDialog::save()
{
    // Checked before RePath, which this job can do without: it asks for its own file and uses
    // RePath just to pick the starting folder.
    if (IsJobID == 2) {
        saveAsWaybillStyle();
        return;
    }
    if (RePath.trimmed().isEmpty()) {
        msg::error(QStringLiteral("报表保存失败：没有指定报表文件。"), QStringLiteral("提示"),
                   this);
        return;
    }
    // The edits live in the designer's working copy until post() hands them to the report; without
    // it saveToFile() would write the old layout.
    GRDesigner1->post();
    // The file the window loads, whatever the case of the name it was given; a shipped template
    // is saved as the user's own.
    const QFileInfo info(RePath);
    const QString target =
        report::templateSaveFile(paths::resolveNoCase(info.absolutePath(), info.fileName()));
    if (!mayReplaceUnreadable(target)) {
        return;
    }
    QString error;
    if (!m_report->saveToFile(target, &error)) {
        msg::error(msg::fileFailure(QStringLiteral("提示：报表保存失败，文件没有写好。"), error),
                   QStringLiteral("提示"), this);
        return;
    }
    m_unreadable.clear();
    msg::info(QStringLiteral("恭喜你！该报表已经成功设置"), NoticeTitle, this);
    // accept() does not pass through reject(), so no question about changes follows a finished
    // save.
    accept();
}

// A file that could not be read is replaced only when the user says so, and its old content
// is kept beside it.
bool ReportDesignerDialog::mayReplaceUnreadable(const QString &target)
{
    // Nothing needs keeping when the file was read at opening, or when the save goes to a path
    // where no file lies yet.
    if (m_unreadable.isEmpty() || !QFileInfo::exists(target)) {
        return true;
    }
    // The copy's name is the full file name plus fourteen digits of local time, year to second,
    // and .bak, so copies made in different seconds lie side by side.
    const QString copy = target + QStringLiteral(".") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QStringLiteral(".bak");
    if (!msg::ask(
            QStringLiteral("提示：报表文件“%1”打开时无法读取（%2）。\n保存会用现在的设计替换它，"
                           "原来的内容另存为“%3”。确定要替换吗?")
                .arg(QDir::toNativeSeparators(target), m_unreadable, QFileInfo(copy).fileName()),
            QStringLiteral("提示"), msg::Icon::Question, this, msg::No)) {
        return false;
    }
    QFile old(target);
    // QFile::copy() refuses to overwrite an existing file, and a failed copy stops the save, so
    // the old content is not replaced without a copy.
    if (!old.copy(copy)) {
        msg::error(msg::fileFailure(QStringLiteral("提示：原来的报表文件没能另存，报表没有保存。"),
                                    old.errorString()),
                   QStringLiteral("提示"), this);
        return false;
    }
    return true;
}

// Any failure here is shown and leaves the designer open; a file already saved stays.
void ReportDesignerDialog::saveAsWaybillStyle()
{
    const QString path =
        design::askFileName(this, true, QStringLiteral("保存"), QStringLiteral("ComPath"),
                            TemplateFilters, 1, QStringLiteral("grf"), templateFolder(RePath));
    if (path.isEmpty()) {
        msg::error(QStringLiteral("没有选择保存的文件，快递单格式没有添加。"), QString(), this);
        return;
    }
    GRDesigner1->post();
    QString error;
    if (!m_report->saveToFile(path, &error)) {
        msg::error(msg::fileFailure(QStringLiteral("提示：报表保存失败，文件没有写好。"), error),
                   QString(), this);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        msg::error(QStringLiteral("读取报表文件失败：") + file.errorString(), QString(), this);
        return;
    }
    try {
        // The extension of the file's name: a dot in a folder's name is no extension.
        if (!m_waybillStore) { // no account book to keep it in
            // Calling an empty std::function would throw std::bad_function_call, which the handler
            // below does not catch; throwing sql::Error gives this case the same message path as a
            // failing store.
            throw sql::Error(QStringLiteral("没有打开帐套。"));
        }
        m_waybillStore(file.readAll(), fileExtension(QFileInfo(path).fileName()));
    } catch (const sql::Error &e) {
        msg::error(QStringLiteral("快递单格式添加失败：") + e.message(), QString(), this);
        return;
    }
    msg::info(QStringLiteral("恭喜你！该报表已经成功添加"), NoticeTitle, this);
    accept();
}

void openReportDesigner(QWidget *parent, const QString &rePath, int jobId)
{
    ReportDesignerDialog designer(parent);
    // Set before exec, because the first show event reads RePath.
    designer.RePath = rePath;
    designer.IsJobID = jobId;
    msg::exec(&designer);
}

} // namespace report
