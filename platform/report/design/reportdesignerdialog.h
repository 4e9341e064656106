// The report template designer F020_ReportSeting: it opens one template file (RePath), lets
// the user redesign it or take over the layout of another template file, and saves it back so
// that the window using the template shows the new layout the next time it loads it.
//
// The windows of the subsystems reach it through core's window registry, which knows it by its
// name (core/shell/reportdesign.h):
//     windows::openReportDesigner(this, report::templateFile("R002_ReceivingNoteA.grf"));
//     windows::openReportDesigner(this, report::templateFile("R003_SalesBillB.grf"), 1);
// and the tutorial page by the name F020_ReportSeting_Show.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QShowEvent;

namespace report {

class Report;

namespace design {
class TemplateDesigner;
}

class ReportDesignerDialog : public QDialog
{
    Q_OBJECT
    // Also settable by name, for callers that reach the window through the window registry.
    Q_PROPERTY(QString RePath MEMBER RePath)
    Q_PROPERTY(int IsJobID MEMBER IsJobID)

public:
    // Keeps a saved template as a new express-waybill style: the file's bytes and extension
    // (empty bytes: a style without a file). Throws sql::Error when it cannot.
    using WaybillStyleStore = std::function<void(const QByteArray &file, const QString &ext)>;

    explicit ReportDesignerDialog(QWidget *parent = nullptr);
    ~ReportDesignerDialog() override;

    // Set by the caller before the window is shown: the full path of the template to open and
    // save back, and the job: 2 saves the design as a new express-waybill style instead, any
    // other value edits the template at RePath.
    QString RePath;
    int IsJobID = 0;

    // Where job 2 keeps its styles: the account book, which this layer does not know.
    void setWaybillStyleStore(WaybillStyleStore store) { m_waybillStore = std::move(store); }

    // The characters after the name's last "."; the whole name when it holds none.
    static QString fileExtension(const QString &fileName);

    design::TemplateDesigner *designer() const { return GRDesigner1; }
    Report *report() const { return m_report; }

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

    Report *m_report;
    design::TemplateDesigner *GRDesigner1;
    QLabel *m_fileLabel;
    WaybillStyleStore m_waybillStore;
    bool m_loaded = false;
    // Why the file at RePath could not be read when it was opened; empty when it was read
    // (or did not exist). Saving over such a file asks first.
    QString m_unreadable;
};

// Shows the designer modally on the template file `rePath`; the sales and warehouse document
// windows pass jobId 1. The caller reads nothing back: it loads the new layout the next time
// it loads the template.
void openReportDesigner(QWidget *parent, const QString &rePath, int jobId = 0);

} // namespace report
