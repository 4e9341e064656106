// The date range a document list, a picker and (next) a report window read: a caption, the
// start date (D_Start), "至" and the end date (D_End), from the first of this month to today,
// both picked from a calendar and shown yyyy-MM-dd.
#pragma once

#include <QString>

class QDateEdit;
class QHBoxLayout;
class QWidget;

struct DateRangeBar
{
    QDateEdit *start = nullptr;
    QDateEdit *end = nullptr;
};

// Adds the range's labels (L_str(firstLabel), L_str(firstLabel + 1)) and boxes to the row.
DateRangeBar addDateRangeBar(QHBoxLayout *row, QWidget *parent, const QString &caption,
                             int firstLabel = 0);
