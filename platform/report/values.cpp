#include "platform/report/values.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace report {
namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

// A number from a text with its blanks trimmed; nullopt when it is no number.
std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

// Dates and times of the records are wall-clock values with no zone: kept as UTC so that
// making, comparing and showing them never asks the system for its time zone (that costs a
// file lookup per value, and a fetch makes a value per row).
QDateTime wallClock(const QDate &date, const QTime &time)
{
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss", as the database gives its dates,
// read without making a string on the way (a fetch reads one per row).
std::optional<QDateTime> parseIsoQuickly(QStringView t)
{
    const auto digits = [&t](qsizetype at, qsizetype count, int *out) {
        int v = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9') {
                return false;
            }
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if ((t.size() != 10 && t.size() != 16 && t.size() != 19) || t.at(4) != u'-' ||
        t.at(7) != u'-' || !digits(0, 4, &y) || !digits(5, 2, &mo) || !digits(8, 2, &d)) {
        return std::nullopt;
    }
    if (t.size() > 10) {
        if ((t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':' || !digits(11, 2, &h) ||
            !digits(14, 2, &mi)) {
            return std::nullopt;
        }
        if (t.size() == 19 && (t.at(16) != u':' || !digits(17, 2, &sec))) {
            return std::nullopt;
        }
    }
    return wallClock(QDate(y, mo, d), QTime(h, mi, sec));
}

QDateTime parseDateTime(const QString &text)
{
    if (const auto quick = parseIsoQuickly(text)) {
        return *quick;
    }
    const QString t = text.trimmed();
    qsizetype split = t.indexOf(u' ');
    if (split < 0) {
        split = t.indexOf(u'T');
    }
    const QString datePart = split < 0 ? t : t.left(split);
    const QString timePart = split < 0 ? QString() : t.mid(split + 1).trimmed();
    QDate date = QDate::fromString(datePart, Qt::ISODate);
    if (!date.isValid()) {
        date = QDate::fromString(datePart, QStringLiteral("yyyy/M/d"));
    }
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, Qt::ISODateWithMs);
        if (!time.isValid()) {
            time = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        }
    }
    return wallClock(date, time);
}

QString numberText(double d)
{
    if (std::fabs(d) >= 1e15) {
        return QString::number(d, 'g', 15);
    }
    QString s = QString::number(d, 'f', 10);
    while (s.endsWith(u'0')) {
        s.chop(1);
    }
    if (s.endsWith(u'.')) {
        s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Where a number format's digits begin ('#' or '0'), -1 for a format of no number.
qsizetype digitPosition(const QString &format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == u'#' || format.at(i) == u'0') {
            return i;
        }
    }
    return -1;
}

// "###0.00", "#,##0.00", "0.##", "0%", "¥#,##0.00": the digits part between literal texts.
QString formatNumber(double value, const QString &format)
{
    const qsizetype start = digitPosition(format);
    if (start < 0) {
        return numberText(value);
    }
    qsizetype end = start;
    while (end < format.size() && QStringLiteral("#0,.").contains(format.at(end))) {
        ++end;
    }
    const QString prefix = format.left(start);
    const QString suffix = format.mid(end);
    const QString core = format.mid(start, end - start);
    const qsizetype dot = core.indexOf(u'.');
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
    const bool grouping = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = int(fracPart.count(u'0') + fracPart.count(u'#'));

    if (prefix.contains(u'%') || suffix.contains(u'%')) {
        value *= 100;
    }
    // Halves round away from zero, as amounts are rounded on paper.
    const double scale = std::pow(10.0, maxFrac);
    double rounded = std::round(std::fabs(value) * scale) / scale;
    QString digits = QString::number(rounded, 'f', maxFrac);
    QString intDigits = maxFrac > 0 ? digits.left(digits.indexOf(u'.')) : digits;
    QString fracDigits = maxFrac > 0 ? digits.mid(digits.indexOf(u'.') + 1) : QString();
    while (fracDigits.size() > minFrac && fracDigits.endsWith(u'0')) {
        fracDigits.chop(1);
    }
    if (intDigits == QLatin1String("0") && minInt == 0) {
        intDigits.clear();
    }
    while (intDigits.size() < minInt) {
        intDigits.prepend(u'0');
    }
    if (grouping) {
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3) {
            intDigits.insert(i, u',');
        }
    }
    QString result = intDigits;
    if (!fracDigits.isEmpty()) {
        result += u'.' + fracDigits;
    }
    const bool zero = rounded == 0.0;
    return prefix + (value < 0 && !zero ? QStringLiteral("-") : QString()) + result + suffix;
}

} // namespace

QVariant coerce(FieldType type, const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        return {};
    }
    const bool text = value.typeId() == QMetaType::QString;
    switch (type) {
    case FieldType::Text:
        return text ? value : QVariant(plainText(value));
    case FieldType::Integer: {
        if (value.typeId() == QMetaType::Int) {
            return value;
        }
        std::optional<double> d;
        if (value.typeId() == QMetaType::Bool) {
            d = value.toBool() ? 1 : 0;
        } else if (isNumber(value)) {
            d = value.toDouble();
        } else if (text) {
            d = parseNumber(value.toString());
        }
        if (!d) {
            return {};
        }
        // A whole number of 32 bits; halves go to the even neighbour.
        const double r = std::nearbyint(*d);
        if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max()) {
            return {};
        }
        return QVariant(int(r));
    }
    case FieldType::Float: {
        if (value.typeId() == QMetaType::Double) {
            return value;
        }
        if (value.typeId() == QMetaType::Bool) {
            return QVariant(value.toBool() ? 1.0 : 0.0);
        }
        if (isNumber(value)) {
            return QVariant(value.toDouble());
        }
        if (text) {
            if (const auto d = parseNumber(value.toString())) {
                return QVariant(*d);
            }
        }
        return {};
    }
    case FieldType::Boolean: {
        if (value.typeId() == QMetaType::Bool) {
            return value;
        }
        if (isNumber(value)) {
            return QVariant(value.toDouble() != 0);
        }
        if (text) {
            const QString t = value.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("yes") || t == u"是") {
                return QVariant(true);
            }
            if (t == QLatin1String("false") || t == QLatin1String("no") || t == u"否" ||
                t.isEmpty()) {
                return QVariant(false);
            }
            if (const auto d = parseNumber(t)) {
                return QVariant(*d != 0);
            }
        }
        return {};
    }
    case FieldType::DateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime given = value.toDateTime();
            dt = given.timeSpec() == Qt::UTC ? given : wallClock(given.date(), given.time());
        } else if (value.typeId() == QMetaType::QDate) {
            dt = wallClock(value.toDate(), QTime(0, 0));
        } else if (text) {
            dt = parseDateTime(value.toString());
        }
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    }
    return value;
}

QString plainText(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        return {};
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (format.isEmpty() || value.isNull() || !value.isValid()) {
        return plainText(value);
    }
    if (value.typeId() == QMetaType::Bool) {
        const qsizetype semi = format.indexOf(u';');
        if (semi < 0) {
            return plainText(value);
        }
        return value.toBool() ? format.left(semi) : format.mid(semi + 1);
    }
    if (isDate(value)) {
        return value.toDateTime().toString(format);
    }
    if (isNumber(value)) {
        return formatNumber(value.toDouble(), format);
    }
    if (value.typeId() == QMetaType::QString) {
        // A text field shown with a number format: format it when it reads as a number.
        if (digitPosition(format) >= 0) {
            if (const auto d = parseNumber(value.toString())) {
                return formatNumber(*d, format);
            }
        }
        return value.toString();
    }
    return plainText(value);
}

QString expandPlaceholders(const QString &text,
                           const std::function<QVariant(const QString &)> &resolve)
{
    if (!text.contains(QLatin1String("[#"))) {
        return text;
    }
    // A format may hold # digits ("0.##", "###0.00"): it ends at the first "#]".
    static const QRegularExpression re(QStringLiteral("\\[#([^#\\]:]+)(?::([^\\[\\]]*?))?#\\]"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += formatValue(resolve(m.captured(1).trimmed()), m.captured(2));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QFont resolveFont(const FontSpec &spec, const FontSpec &reportFont)
{
    // Noto CJK comes out of Qt's PDF writer with a text layer that reads back wrong (radicals
    // for common characters, digits lost); DejaVu Sans for Latin text and digits and Droid Sans
    // Fallback for Chinese read back as they were written.
    static const QStringList cjk{QStringLiteral("DejaVu Sans"),
                                 QStringLiteral("Droid Sans Fallback"),
                                 QStringLiteral("Noto Sans CJK SC")};
    const QString family = !spec.family.isEmpty() ? spec.family : reportFont.family;
    QFont font;
    font.setFamilies(family.isEmpty() ? cjk : QStringList{family} + cjk);
    const double size = spec.size > 0 ? spec.size : (reportFont.size > 0 ? reportFont.size : 9);
    font.setPointSizeF(size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

QString alignmentName(Qt::Alignment a)
{
    QStringList parts;
    if (a & Qt::AlignHCenter) {
        parts << QStringLiteral("center");
    } else if (a & Qt::AlignRight) {
        parts << QStringLiteral("right");
    } else if (a & Qt::AlignJustify) {
        parts << QStringLiteral("justify");
    } else {
        parts << QStringLiteral("left");
    }
    if (a & Qt::AlignTop) {
        parts << QStringLiteral("top");
    } else if (a & Qt::AlignBottom) {
        parts << QStringLiteral("bottom");
    } else if (a & Qt::AlignVCenter) {
        parts << QStringLiteral("middle");
    }
    return parts.join(u' ');
}

Qt::Alignment alignmentFromName(const QString &name)
{
    Qt::Alignment a;
    const QStringList words = name.toLower().split(u' ', Qt::SkipEmptyParts);
    for (const QString &w : words) {
        if (w == QLatin1String("left")) {
            a |= Qt::AlignLeft;
        } else if (w == QLatin1String("center")) {
            a |= Qt::AlignHCenter;
        } else if (w == QLatin1String("right")) {
            a |= Qt::AlignRight;
        } else if (w == QLatin1String("justify")) {
            a |= Qt::AlignJustify;
        } else if (w == QLatin1String("top")) {
            a |= Qt::AlignTop;
        } else if (w == QLatin1String("middle")) {
            a |= Qt::AlignVCenter;
        } else if (w == QLatin1String("bottom")) {
            a |= Qt::AlignBottom;
        }
    }
    if (!(a & Qt::AlignHorizontal_Mask)) {
        a |= Qt::AlignLeft;
    }
    return a;
}

} // namespace report
