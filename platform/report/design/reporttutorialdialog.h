// The tutorial page of report design, F020_ReportSeting_Show: the program folder's
// flash/ReportHead.htm in a browser. Links to other local pages open in it; addresses on the
// web open in the desktop's browser.
#pragma once

#include <QDialog>

class QTextBrowser;
class QUrl;

namespace report {

class ReportTutorialDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportTutorialDialog(QWidget *parent = nullptr);

    static QString pagePath();
    QTextBrowser *browser() const { return WebBrowser; }

private:
    void followLink(const QUrl &url);

    QTextBrowser *WebBrowser;
};

// Shows the tutorial page modally.
void openReportTutorial(QWidget *parent);

} // namespace report
