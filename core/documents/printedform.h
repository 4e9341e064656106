// The printed form of one document: the kind's form template (R002_ReceivingNoteB.grf), the
// rows its print procedure gives for the number, and the company's names, contact, telephone,
// fax and address in the fields TxtCompanyCN ... TxtCompanyAddress of every record. The edit
// window prints and previews it; the list window reprints it.
#pragma once

#include "core/documents/documentkind.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace report {
class Report;
}

namespace documents {

// Report fields from the company row read anew, each paired with its column and trimmed; none
// without a row, so the template's own texts stay. Throws sql::Error.
QList<std::pair<QString, QString>>
companyRowFields(const QList<std::pair<QString, QString>> &fieldColumns);

class PrintedForm : public QObject
{
    Q_OBJECT

public:
    PrintedForm(const DocumentKind &kind, const QString &number, QWidget *window);

    report::Report *report() const { return m_report; }
    void preview();
    bool print();
    bool exportPdf(const QString &file);

private:
    void fetch();
    void fillCompany();

    std::function<QList<std::pair<QString, QString>>()> m_formFields;
    QList<std::pair<QString, QString>> m_fields; // of the current fetch
    QString m_procedure;
    bool m_sessionCompany;
    QString m_number;
    QPointer<QWidget> m_window;
    report::Report *m_report;
};

} // namespace documents
