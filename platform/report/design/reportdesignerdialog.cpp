#include "platform/report/design/reportdesignerdialog.h"

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/report/design/propertyeditors.h"
#include "platform/report/design/templatedesigner.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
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
    return rePath.isEmpty() ? paths::programFile(QStringLiteral("Report"))
                            : QFileInfo(rePath).absolutePath();
}

} // namespace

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
    m_fileLabel->setObjectName(QStringLiteral("L_RePath"));
    buttons->addWidget(m_fileLabel);
    GRDesigner1->setLeadingWidget(panel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(GRDesigner1);

    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1400, 900);
    resize(std::min(1400, screen.width() * 19 / 20), std::min(880, screen.height() * 19 / 20));

    connect(open, &QToolButton::clicked, this, &ReportDesignerDialog::openOther);
    connect(save, &QToolButton::clicked, this, &ReportDesignerDialog::save);
}

ReportDesignerDialog::~ReportDesignerDialog() = default;

QString ReportDesignerDialog::fileExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.mid(dot + 1);
}

void ReportDesignerDialog::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        SetChildIcon(this, parentWidget() ? parentWidget()->window() : nullptr);
        load();
    }
    QDialog::showEvent(event);
}

// Esc would drop the design without a word: it closes only a design left as it was.
void ReportDesignerDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && GRDesigner1->isModified()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportDesignerDialog::load()
{
    // A missing or unreadable file leaves the report empty; saving creates the file.
    if (!RePath.isEmpty()) {
        m_report->loadFromFile(RePath);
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
    const ReportTemplate t = ReportTemplate::load(path, &ok);
    if (!ok) {
        return; // no template: the designer keeps what it showed
    }
    m_report->setReportTemplate(t);
    GRDesigner1->reload();
}

void ReportDesignerDialog::save()
{
    if (IsJobID == 2) {
        saveAsWaybillStyle();
        return;
    }
    if (RePath.trimmed().isEmpty()) {
        msg::error(QStringLiteral("报表保存失败：没有指定报表文件。"), QStringLiteral("提示"),
                   this);
        return;
    }
    GRDesigner1->post();
    // The file the window loads, whatever the case of the name it was given.
    const QFileInfo info(RePath);
    const QString target = paths::resolveNoCase(info.absolutePath(), info.fileName());
    QString error;
    if (!m_report->saveToFile(target, &error)) {
        msg::error(QStringLiteral("报表保存失败：") + error, QStringLiteral("提示"), this);
        return;
    }
    msg::info(QStringLiteral("恭喜你！该报表已经成功设置"), NoticeTitle, this);
    accept();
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
        msg::error(QStringLiteral("报表保存失败：") + error, QString(), this);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        msg::error(QStringLiteral("读取报表文件失败：") + file.errorString(), QString(), this);
        return;
    }
    try {
        if (!m_waybillStore) { // no account book to keep it in
            throw sql::Error(QStringLiteral("没有打开帐套。"));
        }
        // The extension of the file's name: a dot in a folder's name is no extension.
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
    designer.RePath = rePath;
    designer.IsJobID = jobId;
    msg::exec(&designer);
}

} // namespace report
