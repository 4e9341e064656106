// Values of the account book as the windows show them.
#pragma once

#include <QString>

class QVariant;

// The default for a null value or a text of blanks; otherwise the value as text, untrimmed.
QString nullToText(const QVariant &value, const QString &defaultText);

// A value of a row as a list or a grid shows it: empty for null; a date or date and time by a
// date pattern ("yyyy-MM-dd HH:mm"), else by its day; a number by a number pattern ("##0.00"),
// else a floating-point one with the digits it has; anything else as its text.
QString cellText(const QVariant &value, const QString &format = {});
