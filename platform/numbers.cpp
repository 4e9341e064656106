/*
 * Reads doubles out of typed text and writes them back as display text. numericValue takes the
 * number at the start of a text, while isNumberText judges the whole of it; numberFault asks
 * isNumberText first and numericValue only afterwards, and numberFaultMessage words the result.
 * formatNumber gets its digits from roundedFixed and then edits them as a string. writeFixed goes
 * its own way through std::to_chars and rounds the double itself, not its 15-digit form, so the
 * two writers can differ on 2.675. The functions share no state.
 */
#include "platform/numbers.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
// Just these four characters are skipped. Any other space, a no-break space for one, ends the
// number in numericValue and makes isNumberText refuse the text.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Only ASCII digits count. QChar::isDigit accepts digits of other scripts too, which numericValue
// would garble when it narrows the character to char.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Halves away from zero on the value's 15-significant-digit decimal form, so that a value typed
// as 2.675 (stored as 2.67499...) is written 2.68, as the user expects.
QString roundedFixed(double value, int decimals)
{
    const double magnitude = std::abs(value);
    // Infinity and NaN have no digits to round, and converting their logarithm to int below would
    // be undefined.
    if (!std::isfinite(value)) {
        return QString::number(value, 'f', decimals);
    }
    // Below 1 the zero before the point counts as the one integer digit, which also keeps 0 away
    // from log10.
    const int intDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    const int kept = 15 - intDigits;
    // With no digit left beyond the wanted decimals there is nothing to round. From 1e15 up kept
    // is negative and ends here too, so past this line there is a point to remove.
    if (kept <= decimals) {
        return QString::number(value, 'f', decimals);
    }
    QByteArray digits = QByteArray::number(magnitude, 'f', kept);
    digits.remove(digits.indexOf('.'), 1);
    qint64 divisor = 1;
    for (int i = decimals; i < kept; ++i) {
        divisor *= 10;
    }
    // Integer arithmetic makes the half go up: 2.675 to two places has kept 14, digits
    // 267500000000000 and divisor 10^12; adding 5*10^11 and dividing gives 268, written 2.68.
    const qint64 scaled = (digits.toLongLong() + divisor / 2) / divisor;
    QString text = QString::number(scaled);
    if (decimals > 0) {
        // Small results need leading zeros before the point can go in: 0.05 gives 5, padded to
        // 005, then 0.05.
        if (text.size() <= decimals) {
            text.prepend(QString(decimals + 1 - text.size(), u'0'));
        }
        text.insert(text.size() - decimals, u'.');
    }
    // The digits came from the magnitude, so the sign is put back here, but not on a result
    // rounded to zero: -0.001 to two places is 0.00.
    if (value < 0 && scaled != 0) {
        text.prepend(u'-');
    }
    return text;
}
} // namespace

// Copies the accepted characters into a plain ASCII number and stops at the first that cannot
// continue it. For "-1 2.5d+x" it collects -12.5E+, stops at x, cuts the unfinished exponent off
// at position 5 and returns -12.5.
double numericValue(QStringView text)
{
    // Sign, digits, one point, digits, then an exponent that counts only with a digit after it.
    enum State { Start, Mantissa, Fraction, ExponentSign, Exponent };
    QByteArray number;
    State state = Start;
    bool mantissaDigit = false;
    // Where the E stands while no digit has followed it, otherwise -1. Still set after the loop,
    // it tells where to cut.
    qsizetype exponentAt = -1;
    for (QChar c : text) {
        if (isBlank(c)) {
            continue;
        }
        const char ch = char(c.unicode());
        if (isDigit(c)) {
            number += ch;
            if (state == Start || state == Mantissa || state == Fraction) {
                mantissaDigit = true;
                // Fraction has to stay Fraction, or a second point would be accepted.
                state = state == Fraction ? Fraction : Mantissa;
            } else {
                state = Exponent;
                exponentAt = -1;
            }
        } else if ((c == u'+' || c == u'-') &&
                   ((state == Start && number.isEmpty()) || number.endsWith('E'))) {
            // A leading sign leaves the state at Start, and number is then no longer empty, so a
            // second sign ends the reading.
            number += ch;
        } else if (c == u'.' && (state == Start || state == Mantissa)) {
            number += ch;
            state = Fraction;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && mantissaDigit &&
                   (state == Mantissa || state == Fraction)) {
            exponentAt = number.size();
            number += 'E';
            state = ExponentSign;
        } else {
            break;
        }
    }
    if (exponentAt >= 0) {
        number.truncate(exponentAt);
    }
    if (!mantissaDigit) {
        return 0.0;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

// Exponents are not accepted here: 1e5 is refused, although numericValue reads it as 100000.
bool isNumberText(QStringView text)
{
    // Sign, digits with at most one point among or after them, at least one digit.
    bool digit = false;
    bool point = false;
    bool sign = false;
    for (QChar c : text) {
        if (isBlank(c)) {
            continue;
        }
        if (isDigit(c)) {
            // A sign must come before any digit or point, so 5- and .-5 are refused.
            digit = true;
        } else if ((c == u'+' || c == u'-') && !digit && !point && !sign) {
            sign = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Refuses a lone sign, a lone point and a blank text; 5. and .5 pass.
    return digit;
}

NumberFault numberFault(QStringView text, NumberSign sign)
{
    // Has to come first: numericValue would read 12a as 12 and abc as 0, and both could pass the
    // sign tests.
    if (!isNumberText(text)) {
        return NumberFault::NotNumber;
    }
    const double value = numericValue(text);
    if (sign == NumberSign::NotNegative && value < 0) {
        return NumberFault::Negative;
    }
    if (sign == NumberSign::Positive && !(value > 0)) {
        return NumberFault::NotPositive;
    }
    return NumberFault::None;
}

QString numberFaultMessage(NumberFault fault, const QString &field)
{
    switch (fault) {
    case NumberFault::None:
        break;
    case NumberFault::NotNumber:
        return QStringLiteral("提示:%1必须是数字.").arg(field);
    case NumberFault::Negative:
        return QStringLiteral("提示:%1不能为负数.").arg(field);
    case NumberFault::NotPositive:
        return QStringLiteral("提示:%1必须大于0.").arg(field);
    }
    return {};
}

// Counts the 0 and # places after the point, rounds to their sum, then trims and groups the text.
// 1234.5 with "#,##0.0#" becomes 1234.50, then 1234.5, then 1,234.5.
QString formatNumber(double value, QStringView pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    int required = 0;
    int optional = 0;
    if (point >= 0) {
        for (QChar c : pattern.mid(point + 1)) {
            if (c == u'0') {
                ++required;
            } else if (c == u'#') {
                ++optional;
            }
        }
    }
    QString text = roundedFixed(value, required + optional);
    if (optional > 0) {
        qsizetype end = text.size();
        // Drops at most as many zeros as there are # places, so the places marked 0 stay.
        while (optional-- > 0 && text.at(end - 1) == u'0') {
            --end;
        }
        // With only # places the point may be left bare: 5 with "0.##" goes from 5.00 to 5. and
        // then to 5.
        if (text.at(end - 1) == u'.') {
            --end;
        }
        text.truncate(end);
    }
    if (pattern.left(point < 0 ? pattern.size() : point).contains(u',')) {
        const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
        qsizetype intEnd = text.indexOf(u'.');
        if (intEnd < 0) {
            intEnd = text.size();
        }
        // Working from the right keeps the positions still to come valid. Stopping at sign
        // prevents a comma before the first digit: -123 stays as it is, -123456 becomes -123,456.
        for (qsizetype at = intEnd - 3; at > sign; at -= 3) {
            text.insert(at, u',');
        }
    }
    return text;
}

// No terminating zero is written; the caller has to use the returned length.
int writeFixed(double value, int decimals, char *out, int size)
{
    // to_chars writes the decimal nearest the double as QString::number does, but one exactly
    // halfway (1/128 to six places, an amount too large for its cents) to even: the digit past
    // the last one written tells such a one, and QString::number writes it.
    if (value == 0) {
        value = 0; // QString::number writes no sign for minus zero
    }
    // These limits keep the trial text inside longer: a sign, 15 integer digits, a point and 31
    // decimals make 48 characters.
    if (std::isfinite(value) && std::abs(value) < 1e15 && decimals >= 0 && decimals <= 30) {
        char longer[64];
        const auto past = std::to_chars(longer, longer + sizeof longer, value,
                                        std::chars_format::fixed, decimals + 1);
        // An exact half always shows 5 as the extra digit, so any other digit rules it out. 1/128
        // is 0.0078125: to_chars would give 0.007812 for six places, QString::number gives
        // 0.007813. Values that show a 5 without being halves merely take the slower way.
        if (past.ec == std::errc() && past.ptr[-1] != '5') {
            const auto written =
                std::to_chars(out, out + size, value, std::chars_format::fixed, decimals);
            return written.ec == std::errc() ? int(written.ptr - out) : -1;
        }
    }
    const QByteArray text = QString::number(value, 'f', decimals).toLatin1();
    if (text.size() > size) {
        return -1;
    }
    std::memcpy(out, text.constData(), size_t(text.size()));
    return int(text.size());
}
