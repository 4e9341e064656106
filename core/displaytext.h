// Values of the account book as the windows show them.
#pragma once

#include <QString>

class QVariant;

// The default for a null value or a text of blanks; otherwise the value as text, untrimmed.
QString nullToText(const QVariant &value, const QString &defaultText);
