/*
 * Shows the report-design tutorial page in a dialog, or a message with the expected path when the
 * page is not a file on disk. Clicked links come back through followLink, which decides whether
 * the page opens here or on the desktop.
 */
#include "pickers/reporttutorial.h"

#include "pickers/pickers.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

F020_ReportSeting_Show::F020_ReportSeting_Show(QWidget *parent)
    : QDialog(parent), WebBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("F020_ReportSeting_Show"));
    setWindowTitle(QStringLiteral("报表设置教程演示"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // With its own link opening off, the browser only emits anchorClicked, so followLink makes the
    // choice for each link.
    WebBrowser->setOpenLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(WebBrowser);
    resize(960, 720);
    setChildIcon(this, pickers::mainWindowOf(parent));
    connect(WebBrowser, &QTextBrowser::anchorClicked, this, &F020_ReportSeting_Show::followLink);

    const QString page = pagePath();
    if (QFileInfo(page).isFile()) {
        WebBrowser->setSource(QUrl::fromLocalFile(page));
    } else {
        WebBrowser->setHtml(
            QStringLiteral("<p>找不到报表设置教程：%1</p>").arg(page.toHtmlEscaped()));
    }
}

QString F020_ReportSeting_Show::pagePath()
{
    return paths::resolveNoCase(paths::programFile(QStringLiteral("flash")),
                                QStringLiteral("ReportHead.htm"));
}

void F020_ReportSeting_Show::followLink(const QUrl &url)
{
    // A relative link is resolved against the page now shown. Whatever is then neither a local
    // file nor without a scheme, a web link say, goes to the desktop.
    const QUrl target = WebBrowser->source().resolved(url);
    if (target.isLocalFile() || target.scheme().isEmpty()) {
        WebBrowser->setSource(target);
    } else {
        openWithDesktop(target.toString());
    }
}
