// What the report tests share: a report window opened over a date range, the search bar used
// as a user uses it, and the records a fetch gave, read back field by field.
#pragma once

#include "support/documentui.h"
#include "support/ui.h"

#include "core/reports/reportwindow.h"
#include "core/shell/windowregistry.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSqlRecord>

namespace reporttest {

// The window of that menu key, its range set (a window without one keeps none): March 2024
// unless given.
inline reports::ReportWindow *open(const QString &key, const QDate &start = QDate(2024, 3, 1),
                                   const QDate &end = QDate(2024, 3, 31))
{
    auto *w = qobject_cast<reports::ReportWindow *>(windows::open(key));
    if (w && w->startDate()) {
        w->startDate()->setDate(start);
        w->endDate()->setDate(end);
    }
    return w;
}

// A caption typed into the field box, a text into the search box, then the search button.
inline void search(reports::ReportWindow *w, const QString &caption, const QString &text)
{
    testui::child<QComboBox>(w, QStringLiteral("C_Search_Field"))->setEditText(caption);
    testui::child<QComboBox>(w, QStringLiteral("C_Search_Text"))->setEditText(text);
    testui::click(w, QStringLiteral("CMD_Search"));
}

// A text into the search box, then the search button, the field as it stands.
inline void search(reports::ReportWindow *w, const QString &text)
{
    testui::child<QComboBox>(w, QStringLiteral("C_Search_Text"))->setEditText(text);
    testui::click(w, QStringLiteral("CMD_Search"));
}

// The engine's plan of the window's statement over its range as it stands, its steps one
// a line. A table of a few rows the server sorts sooner than it reads it by an index: only
// an order no index gives is sorted in its plan.
inline QString planOf(reports::ReportWindow *w)
{
    const QSqlDatabase db = sql::mainConnection();
    QVariantList params;
    QString text = w->statement(params);
    for (const QVariant &value : std::as_const(params)) {
        const QString literal = value.typeId() == QMetaType::QDate
                                    ? value.toDate().toString(QStringLiteral("''yyyy-MM-dd''"))
                                    : u'\'' + value.toString() + u'\'';
        text.replace(text.indexOf(u'?'), 1, literal);
    }
    const bool server = sql::isServer(db);
    if (server) {
        sql::exec(db, QStringLiteral("SET enable_sort = off"));
    }
    QSqlQuery plan = sql::exec(
        db, (server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + text);
    QStringList steps;
    while (plan.next()) {
        steps.append(plan.value(plan.record().count() - 1).toString());
    }
    if (server) {
        sql::exec(db, QStringLiteral("RESET enable_sort"));
    }
    return steps.join(u'\n');
}

// The caption at that position taken from the field box's list.
inline void choose(reports::ReportWindow *w, int index)
{
    auto *field = testui::child<QComboBox>(w, QStringLiteral("C_Search_Field"));
    field->setCurrentIndex(index);
    emit field->activated(index);
}

// The drop list of the search box.
inline QStringList searchTexts(reports::ReportWindow *w)
{
    w->report()->finishReading();
    auto *box = testui::child<QComboBox>(w, QStringLiteral("C_Search_Text"));
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

// The records the window fetched last, each as the values of the fields named: numbers as
// doubles, everything else as text (an empty text for null).
inline QList<QVariantList> records(reports::ReportWindow *w, const QStringList &fields)
{
    report::Report *r = w->report();
    r->finishReading();
    QList<QVariantList> rows;
    for (int i = 0; i < r->recordCount(); ++i) {
        QVariantList row;
        for (const QString &f : fields) {
            const QVariant v = r->value(i, r->fieldIndex(f));
            row << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                            v.typeId() == QMetaType::LongLong
                        ? QVariant(v.toDouble())
                        : QVariant(v.toString()));
        }
        rows << row;
    }
    return rows;
}

// A document of the kind saved as its edit window saves it: the header's values by column, the
// lines as the grid hands them over.
inline void saveDocument(const documents::DocumentKind &k, const frames::ColumnValues &header,
                         const QList<documents::DocumentLine> &lines)
{
    documents::DocumentDraft d;
    d.header = header;
    d.lines = lines;
    const documents::SaveResult saved = documentui::store(k).add(d);
    QVERIFY2(saved.saved(), qPrintable(k.noun + u' ' + header.value(0).second.toString() + u' ' +
                                       (saved.refusal ? saved.refusal->message : QString())));
}

// A warehouse document handled by 王强: a single-store kind's in that store (1 成品仓, 3 门市仓)
// for the department (D04 仓储部, D02 销售部; empty: none), a transfer out of `store` (1 where
// none is given) into `entryStore`.
inline void saveWarehouseDocument(const documents::DocumentKind &k, const QString &number,
                                  const QString &day, int store, const QString &department,
                                  const QList<documents::DocumentLine> &lines, int entryStore = 3)
{
    const QString a = k.noun + u'A';
    frames::ColumnValues header{{a + "_No", number}, {a + "_Date", day}, {a + "_Operator", "王强"}};
    if (k.noun == QLatin1String("StoreTransfer")) {
        header += {{"Store_ID_Out", store > 0 ? store : 1}, {"Store_ID_Entry", entryStore}};
    } else {
        header += {{"Store_ID", store}, {"Store_Name", store == 1 ? "成品仓" : "门市仓"}};
    }
    if (!department.isEmpty()) {
        header += {{"Department_No", department},
                   {"Department_Name", department == QLatin1String("D04") ? "仓储部" : "销售部"}};
    }
    saveDocument(k, header, lines);
}

} // namespace reporttest
