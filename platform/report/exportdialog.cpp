/*
 * Asks for the target file and the contents of an Excel export and hands the answers back as
 * ExportOptions. The constructor fills the widgets from the options it is given, and options()
 * reads the widgets again, so the file name field itself holds the state between the steps.
 * browse() only replaces that field's text; the checks on the name are made in accept(), whether
 * it was typed or picked. Nothing is written to disk here.
 */
#include "platform/report/exportdialog.h"

#include "platform/messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace report {

QString proposedExportFile(const QString &title)
{
    // Trimmed before the replacement, so that a line break at the end of the title is dropped
    // instead of turning into an underscore.
    QString name = title.trimmed();
    // The characters Windows refuses in file names, and control characters. Each becomes one
    // underscore: "1/2: A" gives "1_2_ A". Slashes must go in any case, or filePath() below would
    // take part of the title for a folder.
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(unfit, QStringLiteral("_"));
    // A leading dot would make a hidden file on Unix systems, so such a title is given up as a
    // whole, like an empty one.
    if (name.isEmpty() || name.startsWith(u'.')) {
        name = QStringLiteral("报表");
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation() may name a folder that has not been created, hence the look at the disk.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    return QDir(folder).filePath(name + QStringLiteral(".xlsx"));
}

ExportDialog::ExportDialog(const ExportOptions &options, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_ReportExport"));
    setWindowTitle(QStringLiteral("导出到 Excel"));

    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("T_FileName"));
    m_fileName->setMinimumWidth(360);
    const QString name =
        options.fileName.isEmpty() ? proposedExportFile(options.title) : options.fileName;
    m_fileName->setText(QDir::toNativeSeparators(name));
    auto *browseButton = new QPushButton(QStringLiteral("浏览..."), this);
    browseButton->setObjectName(QStringLiteral("CMD_Browse"));
    connect(browseButton, &QPushButton::clicked, this, &ExportDialog::browse);

    m_columnTitles = new QCheckBox(QStringLiteral("导出列标题"), this);
    m_columnTitles->setObjectName(QStringLiteral("C_ColumnTitles"));
    m_columnTitles->setChecked(options.columnTitles);
    m_groupRows = new QCheckBox(QStringLiteral("导出分组行和合计行"), this);
    m_groupRows->setObjectName(QStringLiteral("C_GroupRows"));
    m_groupRows->setChecked(options.groupRows);
    m_openWhenDone = new QCheckBox(QStringLiteral("导出后打开文件"), this);
    m_openWhenDone->setObjectName(QStringLiteral("C_OpenFile"));
    m_openWhenDone->setChecked(options.openWhenDone);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("CMD_OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ExportDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("CMD_Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ExportDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("文件名："), this), 0, 0);
    layout->addWidget(m_fileName, 0, 1);
    layout->addWidget(browseButton, 0, 2);
    layout->addWidget(m_columnTitles, 1, 1, 1, 2);
    layout->addWidget(m_groupRows, 2, 1, 1, 2);
    layout->addWidget(m_openWhenDone, 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 4, 0, 1, 3);
}

ExportOptions ExportDialog::options() const
{
    ExportOptions o;
    // The suffix and the full path are in the field only once accept() has succeeded; before that
    // this is the text as typed.
    o.fileName = QDir::fromNativeSeparators(m_fileName->text().trimmed());
    o.columnTitles = m_columnTitles->isChecked();
    o.groupRows = m_groupRows->isChecked();
    o.openWhenDone = m_openWhenDone->isChecked();
    return o;
}

void ExportDialog::browse()
{
    QFileDialog dialog(this, QStringLiteral("导出到 Excel"), m_fileName->text(),
                       QStringLiteral("Excel 工作簿 (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("F_ReportExportFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked when the export is confirmed
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (msg::exec(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        m_fileName->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    }
}

void ExportDialog::accept()
{
    QString name = QDir::fromNativeSeparators(m_fileName->text().trimmed());
    if (name.isEmpty()) {
        msg::warn(QStringLiteral("提示：请输入导出的文件名!"), QStringLiteral("提示"), this);
        m_fileName->setFocus();
        return;
    }
    // Another ending is kept and added to: "a.xls" becomes "a.xls.xlsx", while "A.XLSX" stays as
    // it is. This comes before the checks below so that they look at the final name.
    if (!name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        name += QLatin1String(".xlsx");
    }
    const QFileInfo info(name);
    // A name without a folder is resolved against the current directory of the process.
    if (!info.absoluteDir().exists()) {
        msg::warn(QStringLiteral("提示：导出的文件夹不存在!"), QStringLiteral("提示"), this);
        m_fileName->setFocus();
        return;
    }
    if (info.exists() && !msg::ask(QStringLiteral("提示：文件已存在，要替换它吗?"),
                                   QStringLiteral("提示"), msg::Icon::Question, this, msg::No)) {
        return;
    }
    // Written back because options() reads the field: without this the caller would get the name
    // without the added suffix, not the one checked here.
    m_fileName->setText(QDir::toNativeSeparators(info.absoluteFilePath()));
    QDialog::accept();
}

} // namespace report
