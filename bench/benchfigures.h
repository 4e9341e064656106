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

#include <cstdio>
#include <fstream>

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

// Runs this program again with `args` and collects the figures it reports; empty when it
// failed (its errors are passed on).
inline QHash<QString, double> runCase(const QStringList &args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    QHash<QString, double> figures;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words.at(0) == "figure") {
            figures.insert(QString::fromLatin1(words.at(1)), words.at(2).toDouble());
        }
    }
    if (child.exitCode() != 0) {
        std::fprintf(stderr, "case %s failed\n", qPrintable(args.join(u' ')));
        return {};
    }
    return figures;
}

struct Row
{
    QString what;
    QString rows;
    QString engine;
    QString value;
    QString goal;
    QString floor;
};

inline QString number(double value, const char *unit)
{
    return QString::number(value, 'f', value < 10 ? 2 : (value < 100 ? 1 : 0)) + u' ' +
           QLatin1String(unit);
}

inline void printTable(const QList<Row> &rows)
{
    const QStringList head{QStringLiteral("figure"), QStringLiteral("rows"),
                           QStringLiteral("engine"), QStringLiteral("measured"),
                           QStringLiteral("goal"),   QStringLiteral("floor")};
    QList<qsizetype> widths;
    for (const QString &h : head) {
        widths.append(h.size());
    }
    const auto cells = [](const Row &r) {
        return QStringList{r.what, r.rows, r.engine, r.value, r.goal, r.floor};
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
    std::fflush(stdout);
}

} // namespace benchfigures
