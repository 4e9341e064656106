/*
 * Prints one document by filling a report template on demand. The constructor loads the template
 * and connects two report signals: when the report asks for records, fetch runs the print
 * procedure and keeps the kind's extra fields, and before a record is posted, fillCompany writes
 * the company texts and those fields into it. Previewing, printing and exporting only start the
 * report.
 */
#include "core/documents/printedform.h"

#include "core/session.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QSqlRecord>
#include <QWidget>

namespace documents {

// Only the first row is read. A NULL value, or a column the row does not have, gives an empty text
// that is still in the list and so still set on the report.
QList<std::pair<QString, QString>>
companyRowFields(const QList<std::pair<QString, QString>> &fieldColumns)
{
    QSqlQuery q = sql::exec(sql::mainConnection(), QStringLiteral("SELECT * FROM T001_Company"));
    QList<std::pair<QString, QString>> values;
    if (q.next()) {
        const QSqlRecord company = q.record();
        for (const auto &[field, column] : fieldColumns) {
            const QVariant v = company.value(column);
            values.append({field, v.isNull() ? QString() : v.toString().trimmed()});
        }
    }
    return values;
}

// What is needed of the kind is copied, so the form does not depend on it later. The window owns
// this object, which in turn owns the report.
PrintedForm::PrintedForm(const DocumentKind &kind, const QString &number, QWidget *window)
    : QObject(window), m_formFields(kind.formFields), m_procedure(kind.printProcedure),
      m_sessionCompany(kind.sessionCompanyFields), m_number(number), m_window(window),
      m_report(new report::Report(this))
{
    const QString file = report::templateFile(kind.formTemplate);
    QString why;
    if (!m_report->loadFromFile(file, &why)) {
        msg::warn(QStringLiteral("提示：单据打印模板无法读取，单据不能打印。请检查程序文件夹中的"
                                 "报表模板，或用“报表设置”重新设计它。\n") +
                      QDir::toNativeSeparators(file) + QStringLiteral("：") + why,
                  QStringLiteral("提示"), window);
    }
    connect(m_report, &report::Report::FetchRecord, this, &PrintedForm::fetch);
    connect(m_report, &report::Report::BeforePostRecord, this, &PrintedForm::fillCompany);
}

void PrintedForm::fetch()
{
    try {
        // Asked again at each fetch, and inside the try because such a function may read the
        // database, as companyRowFields does, and throw.
        m_fields = m_formFields ? m_formFields() : QList<std::pair<QString, QString>>();
        QSqlQuery rows = sql::callProcedure(sql::mainConnection(), m_procedure, {m_number});
        fillReportFromRecordset(m_report, rows);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
    }
}

void PrintedForm::fillCompany()
{
    if (m_sessionCompany) {
        const Session &s = session();
        m_report->setFieldText(QStringLiteral("TxtCompanyCN"), s.companyCnName);
        m_report->setFieldText(QStringLiteral("TxtCompanyEN"), s.companyEnName);
        m_report->setFieldText(QStringLiteral("TxtCompanyCallUser"), s.companyCallUser);
        m_report->setFieldText(QStringLiteral("TxtCompanyTel"), s.companyTel);
        m_report->setFieldText(QStringLiteral("TxtCompanyFax"), s.companyFax);
        m_report->setFieldText(QStringLiteral("TxtCompanyAddress"), s.companyAddress);
    }
    // Set after the session's texts, so a field named in both ends with the kind's text.
    for (const auto &[field, text] : std::as_const(m_fields)) {
        m_report->setFieldText(field, text);
    }
}

void PrintedForm::preview()
{
    m_report->printPreview(m_window);
}

bool PrintedForm::print()
{
    return m_report->print(true, m_window);
}

bool PrintedForm::exportPdf(const QString &file)
{
    return m_report->exportPdf(file);
}

} // namespace documents
