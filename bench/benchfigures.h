// What the benches that print a table of figures share: the resident memory of the process,
// each case run in a process of its own (so that its peak memory is its own), and the table
// that puts every figure beside its goal and the floor measured in the same run.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <QtNumeric>

#include <cstdio>
#include <fstream>
#include <utility>

namespace benchfigures {

// A field of /proc/self/status ("VmRSS:", "VmHWM:") in MiB.
inline double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

inline double residentMiB()
{
    return statusMiB("VmRSS:");
}

inline double peakMiB()
{
    return statusMiB("VmHWM:");
}

// Starts the peak over from the present resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// What a case reports to the driver: one line per figure on its standard output.
inline void put(const char *name, double value)
{
    std::printf("figure %s %.3f\n", name, value);
    std::fflush(stdout);
}

// How many cases failed in this run (a non-zero exit, a crash, a figure missing): the table
// says so at its end and the bench's exit code follows.
inline QStringList &failedCases()
{
    static QStringList cases;
    return cases;
}

// The figures a case reported. A case that failed reported none that count: every figure asked
// of it is missing (NaN), which the table prints as "failed" beside its goal, never as 0.
class Figures
{
public:
    Figures() = default;
    Figures(QString name, QHash<QString, double> figures, bool failed)
        : m_name(std::move(name)), m_figures(std::move(figures)), m_failed(failed)
    {
    }

    bool failed() const { return m_failed; }
    // The figure, or NaN when the case failed or did not report it (counted as a failure).
    double value(const char *figure) const
    {
        const auto found = m_figures.constFind(QLatin1String(figure));
        if (m_failed || found == m_figures.constEnd()) {
            if (!m_failed && !failedCases().contains(m_name)) {
                std::fprintf(stderr, "case %s did not report %s\n", qPrintable(m_name), figure);
                failedCases().append(m_name);
            }
            return qQNaN();
        }
        return *found;
    }

private:
    QString m_name;
    QHash<QString, double> m_figures;
    bool m_failed = false;
};

// Runs this program again with `args` and collects the figures it reports. A case that does
// not end normally with 0 (an error, an exception, a crash) is a failed case: its errors are
// passed on and its figures are none.
inline Figures runCase(const QStringList &args)
{
    const QString name = args.join(u' ');
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    const bool finished = child.waitForFinished(-1);
    QHash<QString, double> figures;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words.at(0) == "figure") {
            figures.insert(QString::fromLatin1(words.at(1)), words.at(2).toDouble());
        }
    }
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        const QString how = !finished ? child.errorString()
                            : child.exitStatus() != QProcess::NormalExit
                                ? QStringLiteral("crashed")
                                : QStringLiteral("exit code %1").arg(child.exitCode());
        std::fprintf(stderr, "case %s failed: %s\n", qPrintable(name), qPrintable(how));
        failedCases().append(name);
        return Figures(name, {}, true);
    }
    return Figures(name, figures, false);
}

// A figure held to a limit it is to stay under.
struct Limit
{
    double figure;
    double below;
};

struct Row
{
    QString what;
    QString rows;
    QString engine;
    QString value;
    QString goal;
    QString floor;
    QList<Limit> limits = {}; // none: a figure shown without a verdict
};

// met, MISSED, failed (a figure missing) or "-" for a row without limits.
inline QString verdict(const Row &r)
{
    if (r.limits.isEmpty()) {
        return QStringLiteral("-");
    }
    bool met = true;
    for (const Limit &l : r.limits) {
        if (qIsNaN(l.figure)) {
            return QStringLiteral("failed");
        }
        met = met && l.figure < l.below;
    }
    return met ? QStringLiteral("met") : QStringLiteral("MISSED");
}

// A figure with its unit; a missing one (a failed case) as "failed".
inline QString number(double value, const char *unit)
{
    if (qIsNaN(value)) {
        return QStringLiteral("failed");
    }
    return QString::number(value, 'f', value < 10 ? 2 : (value < 100 ? 1 : 0)) + u' ' +
           QLatin1String(unit);
}

// Prints the table, then the cases that failed and the figures that missed their goals;
// returns the bench's exit code, 1 when a case failed or a goal was missed.
inline int printTable(const QList<Row> &rows)
{
    const QStringList head{QStringLiteral("figure"), QStringLiteral("rows"),
                           QStringLiteral("engine"), QStringLiteral("measured"),
                           QStringLiteral("goal"),   QStringLiteral("floor"),
                           QStringLiteral("verdict")};
    QList<qsizetype> widths;
    for (const QString &h : head) {
        widths.append(h.size());
    }
    const auto cells = [](const Row &r) {
        return QStringList{r.what, r.rows, r.engine, r.value, r.goal, r.floor, verdict(r)};
    };
    for (const Row &r : rows) {
        const QStringList c = cells(r);
        for (int i = 0; i < c.size(); ++i) {
            widths[i] = std::max(widths[i], c.at(i).size());
        }
    }
    const auto line = [&](const QStringList &c) {
        QString out;
        for (int i = 0; i < c.size(); ++i) {
            out += c.at(i).leftJustified(widths.at(i) + 2);
        }
        std::printf("%s\n", qPrintable(out.trimmed()));
    };
    line(head);
    for (const Row &r : rows) {
        line(cells(r));
    }
    for (const QString &failed : failedCases()) {
        std::printf("FAILED: case %s\n", qPrintable(failed));
    }
    bool missed = false;
    for (const Row &r : rows) {
        if (verdict(r) == QLatin1String("MISSED")) {
            std::printf("MISSED: %s, %s, %s: %s, goal %s\n", qPrintable(r.what), qPrintable(r.rows),
                        qPrintable(r.engine), qPrintable(r.value), qPrintable(r.goal));
            missed = true;
        }
    }
    std::fflush(stdout);
    return failedCases().isEmpty() && !missed ? 0 : 1;
}

} // namespace benchfigures
