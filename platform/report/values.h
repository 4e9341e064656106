// Values of report fields: the conversion to a field's type, the display formats ("###0.00",
// "yyyy-MM-dd", "是;否") and the [#Name:format#] placeholders of text boxes.
#pragma once

#include "platform/report/reporttemplate.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace report {

// The value converted to a field type; a null QVariant when it is null or does not convert
// (a text that is no number or no date, a whole number beyond 32 bits).
QVariant coerce(FieldType type, const QVariant &value);

// The value as text without display format: numbers in their shortest form, dates as
// yyyy-MM-dd (with HH:mm:ss when the time is not midnight), truth values as 1 or 0.
QString plainText(const QVariant &value);

// The value shown with a display format. Numbers: "0", "0.00", "###0.00", "#,##0.00", "0.##",
// "0%", with literal text before or after; dates and times: Qt patterns ("yyyy-MM-dd HH:mm");
// truth values: "yes text;no text". An empty format gives the plain text (dates as yyyy-MM-dd).
QString formatValue(const QVariant &value, const QString &format);

// Replaces each [#Name#] or [#Name:format#] in `text` by resolve(Name) shown in that format.
QString expandPlaceholders(const QString &text,
                           const std::function<QVariant(const QString &name)> &resolve);

// The first of `names` equal to `name` without case, -1 when none: names of fields, columns,
// cells and parameters all compare so.
inline int indexOfName(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

// Windows colour values as the windows give them (red is 255: blue, green, red from the top).
inline QColor winColor(int bgr)
{
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

// The engine's font for a spec, against the report's font. Printed text uses a CJK font
// whose text layer reads back correctly from the PDF.
QFont resolveFont(const FontSpec &spec, const FontSpec &reportFont);
QString alignmentName(Qt::Alignment alignment);
Qt::Alignment alignmentFromName(const QString &name);

} // namespace report
