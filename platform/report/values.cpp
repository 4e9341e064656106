/*
 * Converts loosely typed values to a field's type, and turns values into display text, fonts and
 * alignment words. Incoming data goes through coerce, where text is read by parseNumber or
 * parseDateTime and whatever does not convert ends as a null QVariant. On the way out formatValue
 * picks a formatter by the value's runtime type, and plainText serves wherever no format applies;
 * expandPlaceholders sends each placeholder's resolved value down that same path. Numbers and
 * dates each have a quick route for the common shapes, with a slower general one behind it. The
 * only state kept between calls is a per-thread cache of parsed number formats and a few constant
 * statics.
 */
#include "platform/report/values.h"

#include "platform/numbers.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace report {
namespace {

// Bool is deliberately no number here: callers handle truth values in a branch of their own, so
// adding it would change which branch they take.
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
    // An invalid date or time gives an invalid QDateTime, which coerce later turns into a null
    // value.
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss", as the database gives its dates,
// read without making a string on the way (a fetch reads one per row).
std::optional<QDateTime> parseIsoQuickly(QStringView t)
{
    // Reads a fixed run of ASCII digits and sets the output only when every character is one, so
    // signs and blanks are refused.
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
    // The length test has to come first: it keeps the at() calls that follow, here and in digits,
    // inside the text.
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
    // A text of the right shape naming an impossible day, such as "2024-02-30", returns a filled
    // optional holding an invalid QDateTime. The caller takes that as final and does not try the
    // slower parser.
    return wallClock(QDate(y, mo, d), QTime(h, mi, sec));
}

// Tries the fixed ISO shapes first, then splits the trimmed text at the first blank, or at a 'T'
// when there is no blank. "2024/3/5 9:05:07" splits into "2024/3/5", read by the slash pattern,
// and "9:05:07", whose one-digit hour the H:mm:ss pattern accepts.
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
    // Midnight stands only for a missing time part. A time part that is present but unreadable
    // leaves the time invalid, and wallClock then rejects the whole value rather than keeping the
    // date alone.
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, Qt::ISODateWithMs);
        if (!time.isValid()) {
            time = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        }
    }
    return wallClock(date, time);
}

// Writes ten decimals and strips the zeros at the end: 1234.5 goes from "1234.5000000000" to
// "1234.5". From 1e15 upwards it uses 15 significant digits instead, because a double has no ten
// meaningful decimals left there.
QString numberText(double d)
{
    if (std::fabs(d) >= 1e15) {
        return QString::number(d, 'g', 15);
    }
    QString s = QString::number(d, 'f', 10);
    // The decimal point stops this loop, so the zeros of a whole number survive: "100.0000000000"
    // becomes "100." and then "100".
    while (s.endsWith(u'0')) {
        s.chop(1);
    }
    if (s.endsWith(u'.')) {
        s.chop(1);
    }
    // A tiny negative such as -1e-12 has lost all its digits by now and would otherwise show as
    // "-0".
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

// A number format taken apart: the digits part between literal texts.
struct NumberFormat
{
    QString prefix;
    QString suffix;
    bool grouping = false;
    bool percent = false;
    // Counts the '0' marks before the point; '#' marks there add nothing. At zero, a lone "0"
    // before the point is dropped.
    int minInt = 0;
    int minFrac = 0;
    // Counts both '0' and '#' after the point, so it is never below minFrac. Rounding uses this
    // one, and minFrac limits how many trailing zeros may be stripped.
    int maxFrac = 0;
};

// Takes the unbroken run of "#0,." characters from start as the digits part and leaves the rest as
// literal text. "¥#,##0.00" with start 1 gives prefix "¥", grouping on, minInt 1, and 2 for both
// minFrac and maxFrac.
NumberFormat parseNumberFormat(const QString &format, qsizetype start)
{
    qsizetype end = start;
    while (end < format.size() && QStringLiteral("#0,.").contains(format.at(end))) {
        ++end;
    }
    NumberFormat f;
    f.prefix = format.left(start);
    f.suffix = format.mid(end);
    const QString core = format.mid(start, end - start);
    const qsizetype dot = core.indexOf(u'.');
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
    f.grouping = intPart.contains(u',');
    f.minInt = int(intPart.count(u'0'));
    f.minFrac = int(fracPart.count(u'0'));
    f.maxFrac = int(fracPart.count(u'0') + fracPart.count(u'#'));
    f.percent = f.prefix.contains(u'%') || f.suffix.contains(u'%');
    return f;
}

// The same few formats come on every row of a list: each is taken apart once.
const NumberFormat &numberFormat(const QString &format, qsizetype start)
{
    // One cache per thread needs no lock. The format alone is the key because start follows from
    // it. The returned reference points into the hash, so it must not be used after another call
    // on the same thread, which may insert or clear; formatNumber makes just one call.
    thread_local QHash<QString, NumberFormat> known;
    auto it = known.constFind(format);
    if (it == known.constEnd()) {
        // Emptying the cache at 64 entries bounds its size when formats vary without end; those
        // still in use are simply parsed again.
        if (known.size() >= 64) {
            known.clear();
        }
        it = known.insert(format, parseNumberFormat(format, start));
    }
    return *it;
}

// "###0.00", "#,##0.00", "0.##", "0%", "¥#,##0.00": the digits part between literal texts.
QString formatNumber(double value, const QString &format)
{
    const qsizetype start = digitPosition(format);
    if (start < 0) {
        return numberText(value);
    }
    const NumberFormat &f = numberFormat(format, start);
    if (f.percent) {
        // Scaling comes before rounding, so the decimals of the format apply to the percentage:
        // 0.256 with "0%" becomes 25.6, then 26, and shows as "26%".
        value *= 100;
    }
    // Halves round away from zero, as amounts are rounded on paper.
    const double scale = std::pow(10.0, f.maxFrac);
    // Works on the absolute value, so halves round alike on both sides of zero; the sign is added
    // again further down.
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    char written[64];
    const int length = writeFixed(rounded, f.maxFrac, written, int(sizeof written));
    // A negative length from writeFixed switches to QString's own conversion. The fraction below
    // is a view into this string, so it has to stay alive and unchanged until the result is built.
    const std::string digits = length >= 0 ? std::string(written, size_t(length))
                                           : QString::number(rounded, 'f', f.maxFrac).toStdString();
    const size_t dot = digits.find('.');
    std::string intDigits = f.maxFrac > 0 ? digits.substr(0, dot) : digits;
    std::string_view fracDigits;
    if (f.maxFrac > 0) {
        fracDigits = std::string_view(digits).substr(dot == std::string::npos ? 0 : dot + 1);
    }
    // Strips optional zeros only: with "0.##", 2.5 is written "2.50" and becomes "2.5", while 2
    // loses its whole fraction and with it the point.
    while (int(fracDigits.size()) > f.minFrac && fracDigits.back() == '0') {
        fracDigits.remove_suffix(1);
    }
    // With no '0' before the point, 0.5 in "#.##" shows as ".5", and zero in "#" shows as no
    // digits at all.
    if (intDigits == "0" && f.minInt == 0) {
        intDigits.clear();
    }
    if (int(intDigits.size()) < f.minInt) {
        intDigits.insert(0, size_t(f.minInt) - intDigits.size(), '0');
    }
    // Grouping follows the padding so that padded zeros are grouped too: 7 in "0,000" becomes
    // "0007" and then "0,007". Commas go in from the right, which leaves the positions still to
    // come unshifted: "1234567", "1234,567", "1,234,567".
    if (f.grouping) {
        for (qsizetype i = qsizetype(intDigits.size()) - 3; i > 0; i -= 3) {
            intDigits.insert(size_t(i), 1, ',');
        }
    }
    // The rounded value decides as well, so -0.004 in "0.00" shows "0.00" without a minus. The
    // sign goes after the prefix: "¥-5.00".
    const bool negative = value < 0 && rounded != 0.0;
    QString result;
    result.reserve(f.prefix.size() + 1 + qsizetype(intDigits.size()) + 1 +
                   qsizetype(fracDigits.size()) + f.suffix.size());
    result += f.prefix;
    if (negative) {
        result += u'-';
    }
    result += QLatin1String(intDigits.data(), qsizetype(intDigits.size()));
    if (!fracDigits.empty()) {
        result += u'.';
        result += QLatin1String(fracDigits.data(), qsizetype(fracDigits.size()));
    }
    result += f.suffix;
    return result;
}

// A date written as "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss" (the formats of
// nearly every date), digit by digit rather than by QLocale reading the format for each value;
// none for other formats and for dates those write otherwise (years beyond four digits).
std::optional<QString> isoText(const QDateTime &dt, const QString &format)
{
    static const QString day = QStringLiteral("yyyy-MM-dd");
    static const QString minute = QStringLiteral("yyyy-MM-dd HH:mm");
    static const QString second = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The text length also stands for the format chosen: 10, 16 or 19 characters, and 0 for a
    // format this function leaves to QDateTime::toString.
    const int length = format == day ? 10 : format == minute ? 16 : format == second ? 19 : 0;
    const QDate date = dt.date();
    const QTime time = dt.time();
    if (length == 0 || !dt.isValid() || date.year() < 1 || date.year() > 9999) {
        return std::nullopt;
    }
    char16_t text[19];
    // Fills the field from its last digit backwards, which pads with zeros: 7 at width 2 gives
    // "07".
    const auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            text[at + i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
    };
    put(0, date.year(), 4);
    text[4] = u'-';
    put(5, date.month(), 2);
    text[7] = u'-';
    put(8, date.day(), 2);
    if (length > 10) {
        text[10] = u' ';
        put(11, time.hour(), 2);
        text[13] = u':';
        put(14, time.minute(), 2);
    }
    if (length > 16) {
        text[16] = u':';
        put(17, time.second(), 2);
    }
    return QString(reinterpret_cast<const QChar *>(text), length);
}

QString dateText(const QDateTime &dt, const QString &format)
{
    if (const auto quick = isoText(dt, format)) {
        return *quick;
    }
    return dt.toString(format);
}

} // namespace

// A value already of the target type returns early and unchanged, apart from date-times not in
// UTC. Each case returns by itself, and a source type it has no rule for, such as a date for an
// Integer field, gives null.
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
        // The range is tested on the rounded double, before the cast, because converting an
        // out-of-range double to int is undefined. 2147483647.4 rounds down and passes;
        // 2147483647.5 rounds to 2147483648 and gives null.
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
            // Blank text means false here, whereas Integer and Float fields turn it into null.
            // Other text counts by its number, so "2" is true, and a word that is neither listed
            // nor a number gives null.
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
            // Keeps the clock reading and only relabels it as UTC: 09:30 local time stays 09:30
            // and is not shifted.
            dt = given.timeSpec() == Qt::UTC ? given : wallClock(given.date(), given.time());
        } else if (value.typeId() == QMetaType::QDate) {
            dt = wallClock(value.toDate(), QTime(0, 0));
        } else if (text) {
            dt = parseDateTime(value.toString());
        }
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    }
    // Reached only for a field type without a case above; the value then passes through
    // unconverted.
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
    case QMetaType::Int:
        return QString::number(value.toInt()); // as toString() has it, without its conversion
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as a plain date, so a date-time that really falls at
        // 00:00:00 shows no time.
        return dateText(dt, dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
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
        // Text before the first semicolon is for true, the rest for false: "是;否" shows "是" for
        // true. Without a semicolon the value falls back to 1 or 0.
        const qsizetype semi = format.indexOf(u';');
        if (semi < 0) {
            return plainText(value);
        }
        return value.toBool() ? format.left(semi) : format.mid(semi + 1);
    }
    if (isDate(value)) {
        return dateText(value.toDateTime(), format);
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
    // The name ends at the first colon, so a format may hold colons itself: "[#Time:HH:mm#]" asks
    // resolve for "Time" and formats with "HH:mm". Matching runs over the original text, so a
    // placeholder inside a resolved value is not expanded again.
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += formatValue(resolve(m.captured(1).trimmed()), m.captured(2));
        last = m.capturedEnd();
    }
    // Copies what follows the last match, or the whole text when "[#" occurs but no complete
    // placeholder does.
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
    // Only family and size fall back to the report's font; bold, italic and underline come from
    // the spec alone. The chosen family goes first in the list, with the CJK families behind it
    // for characters it lacks.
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

// Always writes a horizontal word, "left" when no other applies, but a vertical one only when a
// flag is set. "center" is horizontal and "middle" vertical, so alignmentFromName can read each
// word without its position: Qt::AlignCenter gives "center middle".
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

// Word order and case do not matter, and unknown words are skipped. Flags add up, so two
// horizontal words set both.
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
    // Only the horizontal side gets a default; without a vertical word no vertical flag is set,
    // and the caller has to allow for that.
    if (!(a & Qt::AlignHorizontal_Mask)) {
        a |= Qt::AlignLeft;
    }
    return a;
}

} // namespace report
