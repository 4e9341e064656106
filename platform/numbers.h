// Reading numbers from texts and writing them with the display patterns the windows use.
#pragma once

#include <QString>
#include <QStringView>

// The number a text begins with, blanks anywhere in it ignored, and 0 when it begins with no
// number: "  12.5abc" is 12.5, "1 234" is 1234, "abc" and "" are 0. The rule for every number
// read from a text box or a grid cell.
double numericValue(QStringView text);

// Whether the whole text is one number, blanks anywhere in it ignored: "12.5", "-3", " 1 234 "
// are; "", "12a", "1.2.3" are not. For boxes and cells that refuse what is no number.
bool isNumberText(QStringView text);

// The value written with a pattern such as "###0.00", "0.00", "#,##0.00" or "###0": as many
// decimals as the pattern has after its point ("#" ones dropped when zero), thousands grouped
// when the pattern has a comma, halves rounded away from zero on the value's decimal form
// (2.675 gives "2.68").
QString formatNumber(double value, QStringView pattern);
