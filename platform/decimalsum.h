// A running total of amounts or quantities kept as an exact decimal: each value counts at the
// decimal it stands for (six places), so a total over many rows carries neither a rounding per
// row nor the drift of adding binary fractions.
#pragma once

#include <QString>
#include <QStringView>

class QVariant;

class DecimalSum
{
public:
    // A value that is null or no number counts as 0.
    void add(const QVariant &value);
    void add(double value);

    // The total as the double nearest to it, and as text with a display pattern ("##0.00").
    double value() const;
    QString format(QStringView pattern) const;

private:
    __int128 m_micros = 0; // millionths
};
