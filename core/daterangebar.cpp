/*
 * Builds two labels and two date boxes, appends them to the caller's row from left to right, and
 * hands back pointers to the date boxes so the caller can read the range.
 */
#include "core/daterangebar.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

DateRangeBar addDateRangeBar(QHBoxLayout *row, QWidget *parent, const QString &caption,
                             int firstLabel)
{
    // Read once, so both ends come from the same day: on 2024-03-15 the range is 2024-03-01 to
    // 2024-03-15.
    const QDate today = QDate::currentDate();
    const auto label = [parent, firstLabel](int i, const QString &text) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QStringLiteral("L_str(%1)").arg(firstLabel + i));
        return l;
    };
    const auto date = [parent](const char *name, const QDate &day) {
        auto *box = new QDateEdit(day, parent);
        box->setObjectName(QLatin1String(name));
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return box;
    };
    DateRangeBar bar{date("D_Start", QDate(today.year(), today.month(), 1)), date("D_End", today)};
    row->addWidget(label(0, caption));
    row->addWidget(bar.start);
    row->addWidget(label(1, QStringLiteral("至")));
    row->addWidget(bar.end);
    return bar;
}
