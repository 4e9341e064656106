// Driving a report window as a user does in the report tests: opened from its menu key over
// March 2024, searched from its search bar, its caption chosen, and what it fetched read back.
#pragma once

#include "support/ui.h"

#include "core/reports/reportwindow.h"
#include "core/shell/windowregistry.h"
#include "platform/report/report.h"

#include <QComboBox>
#include <QDateEdit>

namespace reportdriver {

inline reports::ReportWindow *open(const QString &key)
{
    auto *w = qobject_cast<reports::ReportWindow *>(windows::open(key));
    if (w && w->startDate()) {
        w->startDate()->setDate(QDate(2024, 3, 1));
        w->endDate()->setDate(QDate(2024, 3, 31));
    }
    return w;
}

// The search button with that field text and search text.
inline void search(reports::ReportWindow *w, const QString &caption, const QString &text)
{
    testui::child<QComboBox>(w, QStringLiteral("C_Search_Field"))->setEditText(caption);
    testui::child<QComboBox>(w, QStringLiteral("C_Search_Text"))->setEditText(text);
    testui::click(w, QStringLiteral("CMD_Search"));
}

// The search button with the field as it stands.
inline void search(reports::ReportWindow *w, const QString &text)
{
    testui::child<QComboBox>(w, QStringLiteral("C_Search_Text"))->setEditText(text);
    testui::click(w, QStringLiteral("CMD_Search"));
}

// The caption at that position taken from the field's list.
inline void choose(reports::ReportWindow *w, int index)
{
    auto *field = testui::child<QComboBox>(w, QStringLiteral("C_Search_Field"));
    field->setCurrentIndex(index);
    emit field->activated(index);
}

// The drop list of the search text.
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

// The records a window fetched, each as the values of the fields named (numbers as doubles).
inline QList<QVariantList> records(reports::ReportWindow *w, const QStringList &fields)
{
    report::Report *r = w->report();
    r->finishReading();
    QList<QVariantList> rows;
    for (int i = 0; i < r->recordCount(); ++i) {
        QVariantList row;
        for (const QString &f : fields) {
            const QVariant v = r->value(i, r->fieldIndex(f));
            row << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                        ? QVariant(v.toDouble())
                        : QVariant(v.toString()));
        }
        rows << row;
    }
    return rows;
}

} // namespace reportdriver
