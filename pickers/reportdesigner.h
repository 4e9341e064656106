// The report template designer F020_ReportSeting: it opens one template file (RePath), lets
// the user redesign it or take over the layout of another template file, and saves it back so
// that the window using the template shows the new layout the next time it loads it.
//
// List and report windows open it from their 设置 button, document windows from their design
// button:
//     openReportDesigner(this, report::templateFile("R002_ReceivingNoteA.grf"));
//     openReportDesigner(this, report::templateFile("R003_SalesBillB.grf"), 1);
// and their tutorial button shows the tutorial page: openReportTutorial(this).
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QShowEvent;

namespace report {
class Report;
}
namespace pickers {
class TemplateDesigner;
}

class F020_ReportSeting : public QDialog
{
    Q_OBJECT
    // Also settable by name, for callers that reach the window through the window registry.
    Q_PROPERTY(QString RePath MEMBER RePath)
    Q_PROPERTY(int IsJobID MEMBER IsJobID)

public:
    explicit F020_ReportSeting(QWidget *parent = nullptr);
    ~F020_ReportSeting() override;

    // Set by the caller before the window is shown: the full path of the template to open and
    // save back, and the job: 2 saves the design as a new express-waybill style instead, any
    // other value edits the template at RePath.
    QString RePath;
    int IsJobID = 0;

    // The characters after the name's last "."; the whole name when it holds none.
    static QString GetFileExt(const QString &fileName);

    pickers::TemplateDesigner *designer() const { return GRDesigner1; }
    report::Report *report() const { return m_report; }

    // Closing (关闭, Esc, the close box) asks first when the design has changes.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void openOther();
    void save();
    bool mayReplaceUnreadable(const QString &target);
    void saveAsWaybillStyle();

    report::Report *m_report;
    pickers::TemplateDesigner *GRDesigner1;
    QLabel *m_fileLabel;
    bool m_loaded = false;
    // Why the file at RePath could not be read when it was opened; empty when it was read
    // (or did not exist). Saving over such a file asks first.
    QString m_unreadable;
};

// Shows the designer modally on the template file `rePath`; the sales and warehouse document
// windows pass jobId 1. The caller reads nothing back: it loads the new layout the next time
// it loads the template.
void openReportDesigner(QWidget *parent, const QString &rePath, int jobId = 0);

// Shows the report-design tutorial page (F020_ReportSeting_Show) modally.
void openReportTutorial(QWidget *parent);
