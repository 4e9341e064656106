/*
 * Shows a local HTML page in a text browser and steers its links: the constructor loads the page,
 * or a short message when it is missing, and each click comes to followLink(), which opens it here
 * or on the desktop.
 */
#include "platform/report/design/reporttutorialdialog.h"

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace report {

ReportTutorialDialog::ReportTutorialDialog(QWidget *parent)
    : QDialog(parent), WebBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("F020_ReportSeting_Show"));
    setWindowTitle(QStringLiteral("报表设置教程演示"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // With its own link opening off, the browser just emits anchorClicked, leaving the choice to
    // followLink().
    WebBrowser->setOpenLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(WebBrowser);
    resize(960, 720);
    setChildIcon(this, parent ? parent->window() : nullptr);
    connect(WebBrowser, &QTextBrowser::anchorClicked, this, &ReportTutorialDialog::followLink);

    const QString page = pagePath();
    if (QFileInfo(page).isFile()) {
        WebBrowser->setSource(QUrl::fromLocalFile(page));
    } else {
        // Escaped, because the path is placed in HTML.
        WebBrowser->setHtml(
            QStringLiteral("<p>找不到报表设置教程：%1</p>").arg(page.toHtmlEscaped()));
    }
}

QString ReportTutorialDialog::pagePath()
{
    return paths::resolveNoCase(paths::programFile(QStringLiteral("flash")),
                                QStringLiteral("ReportHead.htm"));
}

void ReportTutorialDialog::followLink(const QUrl &url)
{
    // Relative links are resolved against the page now shown: from flash/ReportHead.htm, "a.htm"
    // becomes flash/a.htm, a local file.
    const QUrl target = WebBrowser->source().resolved(url);
    if (target.isLocalFile() || target.scheme().isEmpty()) {
        WebBrowser->setSource(target);
    } else {
        openWithDesktop(target.toString());
    }
}

void openReportTutorial(QWidget *parent)
{
    ReportTutorialDialog page(parent);
    msg::exec(&page);
}

} // namespace report
