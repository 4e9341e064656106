/*
 * Adds up amounts as whole millionths in one 128-bit integer, so the order of adding does not
 * change the total. Both add methods meet in toMicros, which turns a number into its decimal
 * digits; value turns the total back into a double through text, and format lays a pattern over
 * that double.
 */
#include "platform/decimalsum.h"

#include "platform/numbers.h"

#include <QVariant>

#include <cmath>

namespace {

constexpr int Places = 6;
constexpr qint64 Unit = 1000000;

// The decimal a value stands for, in millionths: its digits as text, not value * 10^6, which
// a large amount would round on the way.
__int128 toMicros(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    char text[400]; // the largest double has 309 digits
    const int length = writeFixed(value, Places, text, int(sizeof text));
    const bool negative = length > 0 && text[0] == '-';
    __int128 micros = 0;
    // With the point skipped, the digits read as one whole number: 12.5 is written as 12.500000
    // and becomes 12500000.
    for (int i = 0; i < length; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            micros = micros * 10 + (text[i] - '0');
        }
    }
    return negative ? -micros : micros;
}

} // namespace

void DecimalSum::add(const QVariant &value)
{
    bool ok = false;
    const double number = value.isNull() ? 0.0 : value.toDouble(&ok);
    if (ok) {
        add(number);
    }
}

void DecimalSum::add(double value)
{
    m_micros += toMicros(value);
}

double DecimalSum::value() const
{
    const bool negative = m_micros < 0;
    __int128 magnitude = negative ? -m_micros : m_micros;
    const auto fraction = qint64(magnitude % Unit);
    magnitude /= Unit;
    QString whole;
    do {
        whole.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    // The fraction needs its leading zeros: 50000 millionths give "0" and "050000", so 0.05 and
    // not 0.5.
    const QString text = (negative ? QStringLiteral("-") : QString()) + whole + u'.' +
                         QString::number(fraction).rightJustified(Places, u'0');
    return text.toDouble();
}

QString DecimalSum::format(QStringView pattern) const
{
    return formatNumber(value(), pattern);
}
