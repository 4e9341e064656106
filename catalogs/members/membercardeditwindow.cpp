/*
 * Adds two choosers and card printing to the catalog edit window. The choosers show names, but the
 * card row stores ids: checkStored turns each choice into an id inside the save, and valuesToWrite
 * appends those ids to the values of the base class, so the check has to run first.
 */
#include "catalogs/members/membercardeditwindow.h"

#include "core/displaytext.h"
#include "core/frames/catalogchooser.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlRecord>

namespace catalogs {

MemberCardEditWindow::MemberCardEditWindow(EditWindowConfig config, QWidget *parent)
    : CatalogEditWindow(std::move(config), parent)
{
    // The boxes are looked up by column name, so the configuration must make both of these fields
    // as choosers.
    m_grade = qobject_cast<CatalogChooser *>(box(QStringLiteral("MemberGrade_Name")));
    m_rate = qobject_cast<CatalogChooser *>(box(QStringLiteral("Score_Change")));
    Q_ASSERT(m_grade && m_rate);
    // The card shows the lower points bound of the grade picked as its starting points.
    connect(m_grade, &CatalogChooser::picked, this, [this] {
        const QSqlRecord grade = m_grade->pickedRecord();
        setBoxText(QStringLiteral("MemberGrade_Floor"),
                   grade.isEmpty()
                       ? QString()
                       : nullToText(grade.value(QStringLiteral("MemberGrade_Floor")), QString()));
    });

    m_preview = makeEditButton("CMD_PREVIEW", QStringLiteral("预  览(&G)"), this);
    m_print = makeEditButton("CMD_PRINT", QStringLiteral("打  印(&G)"), this);
    buttonLayout()->addWidget(m_preview);
    buttonLayout()->addWidget(m_print);
    connect(m_preview, &QPushButton::clicked, this, [this] { showCard(false); });
    connect(m_print, &QPushButton::clicked, this, [this] { showCard(true); });
}

QString MemberCardEditWindow::unknownGradeMessage()
{
    return QStringLiteral("提示:没有这个会员等级,请从列表中选择初始等级.");
}

QString MemberCardEditWindow::unknownRateMessage()
{
    return QStringLiteral("提示:没有这个积分换算,请从列表中选择积分换算.");
}

bool MemberCardEditWindow::load()
{
    // A card still being added has no stored row to print, so both buttons are hidden.
    m_preview->setVisible(!isAdding());
    m_print->setVisible(!isAdding());
    return CatalogEditWindow::load();
}

void MemberCardEditWindow::fillFromRecord(const QSqlRecord &record)
{
    CatalogEditWindow::fillFromRecord(record);
    // Id and name are set as a pair after the base class has filled the boxes, so each chooser
    // starts with the stored id behind the text it shows.
    m_grade->setPicked(record.value(QStringLiteral("MemberGrade_ID")).toLongLong(),
                       nullToText(record.value(QStringLiteral("MemberGrade_Name")), QString()));
    m_rate->setPicked(record.value(QStringLiteral("MemberScore_ID")).toLongLong(),
                      nullToText(record.value(QStringLiteral("Score_Change")), QString()));
}

void MemberCardEditWindow::checkStored(const QSqlDatabase &db, bool adding)
{
    // The card table's write lock first: a grade or rate being deleted meanwhile waits, and
    // then sees this card.
    sql::lockForAllocation(db, QStringLiteral("T001_MemberInfo"));
    CatalogEditWindow::checkStored(db, adding);
    // An empty result means that the choice has no stored row; the refusal carries the chooser
    // along with the message.
    const std::optional<qint64> grade = m_grade->storedId(db);
    if (!grade) {
        throw Refusal{unknownGradeMessage(), m_grade};
    }
    const std::optional<qint64> rate = m_rate->storedId(db);
    if (!rate) {
        throw Refusal{unknownRateMessage(), m_rate};
    }
    // Both ids are kept only after both lookups succeed, so a refusal never leaves a new grade
    // beside an old rate.
    m_gradeId = *grade;
    m_rateId = *rate;
}

ColumnValues MemberCardEditWindow::valuesToWrite(bool adding)
{
    ColumnValues values = CatalogEditWindow::valuesToWrite(adding);
    values.append({QStringLiteral("MemberGrade_ID"), m_gradeId});
    values.append({QStringLiteral("MemberScore_ID"), m_rateId});
    return values;
}

void MemberCardEditWindow::showCard(bool print)
{
    // The stored card is printed, not what is typed and not yet saved.
    report::Report card;
    card.loadFromFile(report::templateFile(QStringLiteral("R001_MemberInfoView.grf")));
    const QVariant id = recordId();
    // The handler holds the report by reference and a copy of the id; the report is local, so it
    // and the connection end with this call.
    connect(&card, &report::Report::FetchRecord, &card, [&card, id] {
        QSqlQuery rows =
            sql::callProcedure(sql::mainConnection(), QStringLiteral("P001_MemberInfoFind"), {id});
        fillReportFromRecordset(&card, rows);
    });
    if (print) {
        card.print(true, this);
    } else {
        card.printPreview(this);
    }
}

} // namespace catalogs
