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

// What a number box or cell may hold besides one number: any sign, not below zero (a quantity,
// price or measure), or above zero (what a split takes or gives, a packing ratio).
enum class NumberSign { Any, NotNegative, Positive };

// Why a typed text is refused by a box of that sign: none, no number (the whole text must be one
// number by isNumberText; a blank text is none either, the caller decides first what a blank box
// means), below zero, or not above zero.
enum class NumberFault { None, NotNumber, Negative, NotPositive };
NumberFault numberFault(QStringView text, NumberSign sign);

// The message for a refused text of the field named ("数量"): "提示:数量必须是数字.",
// "提示:数量不能为负数." or "提示:数量必须大于0.". Empty for NumberFault::None.
QString numberFaultMessage(NumberFault fault, const QString &field);

// The value written with a pattern such as "###0.00", "0.00", "#,##0.00" or "###0": as many
// decimals as the pattern has after its point ("#" ones dropped when zero), thousands grouped
// when the pattern has a comma, halves rounded away from zero on the value's decimal form
// (2.675 gives "2.68").
QString formatNumber(double value, QStringView pattern);

// The value written with `decimals` places after the point just as QString::number(value, 'f',
// decimals) writes it (a value exactly halfway rounded up, away from zero), into `out`, without
// making a string: for the numbers written on every row of a list. The characters written, or
// -1 when they do not fit in `size`.
int writeFixed(double value, int decimals, char *out, int size);
