/*
 * Turns database values into display text; in cellText the order of the tests decides, with null
 * first, then date pattern, date type, number pattern and plain number.
 */
#include "core/displaytext.h"

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QVariant>

QString nullToText(const QVariant &value, const QString &defaultText)
{
    if (value.isNull() || !value.canConvert<QString>()) {
        return defaultText;
    }
    const QString text = value.toString();
    return text.trimmed().isEmpty() ? defaultText : text;
}

QString cellText(const QVariant &value, const QString &format)
{
    if (value.isNull()) {
        return {};
    }
    const int type = value.typeId();
    const bool isDate = type == QMetaType::QDate || type == QMetaType::QDateTime;
    if (format.contains(QLatin1String("yyyy"))) {
        const QDateTime at = sql::dateTime(value);
        // A value that does not read as a date is shown as it stands rather than blank.
        return at.isValid() ? at.toString(format) : value.toString();
    }
    if (isDate) {
        return dateText(sql::dateTime(value).date());
    }
    bool number = false;
    // Text that parses as a number takes the pattern too, not just numeric types.
    const double v = value.toDouble(&number);
    if (!format.isEmpty() && number) {
        return formatNumber(v, format);
    }
    if (type == QMetaType::Double) {
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
        return QString::number(v, 'g', 15);
    }
    return value.toString();
}
