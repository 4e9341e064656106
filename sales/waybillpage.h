// The express-waybill page (快递单打印) of the sales edit windows: one courier waybill at a time,
// proposed from the client picked in the window and the company profile, saved as a row of
// T021_QuickPrintA under a "QP-" number of its own and printed on a style of T021_QuickPrintB.
// It keeps its own state: the document's id, number and saved flag are never read or changed.
#pragma once

#include "core/documents/documentkind.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class MultiColumnCombo;

namespace documents {
class DocumentEditWindow;
}
namespace frames {
class CatalogChooser;
}
namespace report {
class Report;
}

namespace sales {

// What differs between the windows that carry the page.
struct WaybillPageConfig
{
    // The client of a stored document opened for change is proposed as the recipient (order,
    // bill, cash sale); otherwise only a client picked while the window is open.
    bool proposesLoadedClient = true;
    // The recipient drop-down's 新  增 adds a client (order, bill, cash sale).
    bool recipientQuickAdd = true;
};

// The page as a page of the document frame, under its tab caption (速递单管理, 快递单管理).
documents::EditPage waybillPage(const QString &caption, WaybillPageConfig config = {});

class WaybillPage : public QWidget
{
    Q_OBJECT

public:
    WaybillPage(documents::DocumentEditWindow *window, WaybillPageConfig config);

    // The waybill this page saved last (0: none) and the number shown.
    qint64 waybillId() const { return m_id; }
    QString waybillNumber() const;

    // Proposes recipient, date, number, freight payers and sender (FillWaybillPage).
    void fill();
    // The checks before a save, the first failing one said and its box focused.
    bool check();
    // Checks and adds the waybill under a number taken in the save's transaction (uAddRs_QP).
    bool save();
    // Empties the page for the next waybill (Clear_BP_Txt).
    void clear();
    // The saved waybill on its style's template, fetched by its id.
    void preview();
    bool print();
    bool exportPdf(const QString &file);
    // Typed since the page was filled, saved or emptied.
    bool hasUnsavedInput() const { return m_typed; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *addBox(const QString &name, QWidget *parent);
    void proposeRecipient();
    void proposeSender();
    void recipientPicked();
    // The template file of a style's stored path.
    static QString styleTemplate(QString path);
    // The report of the saved waybill on its style's template; none when there is no template.
    report::Report *waybillReport();
    void setSavedButtons(bool saved);
    // Closes the window, unsaved, for the express-report window, where styles are kept.
    void openStyleWindow();

    QPointer<documents::DocumentEditWindow> m_window;
    WaybillPageConfig m_config;
    qint64 m_id = 0;
    QString m_clientNo;       // the client picked last in the window or the recipient drop-down
    QString m_stylePath;      // of the style picked, until its box is typed in
    QString m_savedStylePath; // of the style the last waybill was saved with
    bool m_typed = false;
    bool m_enterKept = false;

    QLineEdit *m_number = nullptr;
    QLineEdit *m_date = nullptr;
    frames::CatalogChooser *m_style = nullptr;
    frames::CatalogChooser *m_recipient = nullptr;
    frames::CatalogChooser *m_sender = nullptr;
    QLineEdit *m_senderCompany = nullptr;
    QLineEdit *m_senderTel = nullptr;
    QLineEdit *m_senderAddress = nullptr;
    QLineEdit *m_recipientName = nullptr;
    QLineEdit *m_recipientTel = nullptr;
    QLineEdit *m_recipientAddress = nullptr;
    QLineEdit *m_sent = nullptr;
    QLineEdit *m_pieces = nullptr;
    MultiColumnCombo *m_payer = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_preview = nullptr;
};

} // namespace sales
