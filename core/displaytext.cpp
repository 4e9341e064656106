#include "core/displaytext.h"

#include <QVariant>

QString nullToText(const QVariant &value, const QString &defaultText)
{
    if (value.isNull() || !value.canConvert<QString>()) {
        return defaultText;
    }
    const QString text = value.toString();
    return text.trimmed().isEmpty() ? defaultText : text;
}
