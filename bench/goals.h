// The goal lines of the benches and their verdict: each measured case prints the median and
// the worst of its rounds beside its goal and the floor measured in turns with it in the same
// run, and says MISSED when it misses; a case that misses, throws or ends in an error fails the
// bench, whose exit code is then 1 and whose last lines name each failed case.
#pragma once

#include "platform/sql/sql.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace goals {

// The verdict of the run, per case: every case that failed (an error, a refused save, a throw)
// or missed its goal in this run, and why. The bench's exit code follows it.
inline QStringList &failedCases()
{
    static QStringList cases;
    return cases;
}

// The full name ("case/engine") of the case running now, for its goal line.
inline std::string &currentCase()
{
    static std::string name;
    return name;
}

inline void failCase(benchmark::State &state, const std::string &why)
{
    failedCases().append(QString::fromStdString(currentCase() + ": " + why));
    state.SkipWithError(why.c_str());
}

// What a case is held to: its median under belowMs, or under belowMs at every round
// (everyRound: its worst), or within timesFloor of its floor's median.
struct Goal
{
    double belowMs = 0;
    double timesFloor = 0;
    bool everyRound = false;
};

// The steps of a measured case, each handed the round: `floor` and `work` timed, in turns, so
// that both meet the same load; `prepare` and `check` (either may be empty) untimed, before
// the round and after its work. A step that throws fails the case.
struct Steps
{
    std::function<void(int round)> prepare = {};
    std::function<void(int round)> floor = {};
    std::function<void(int round)> work = {};
    std::function<void(int round)> check = {};
};

// The floor of a case that has none closer to it: one trivial statement's round trip.
inline std::function<void(int)> roundTrip(const QSqlDatabase &db)
{
    return [db](int) { sql::scalar(db, QStringLiteral("SELECT 1")); };
}

// A case that reads fewer rows than its book holds for what it shows times an empty or a short
// window, not the work: it fails. `wanted` is what it must read of them (all, or a first
// screen's worth of a longer list), counted apart from what it times.
inline void expectRows(long long read, long long wanted, const char *what = "rows")
{
    if (read < wanted) {
        throw std::runtime_error(QStringLiteral("%1 %2 read where the book holds %3 for it")
                                     .arg(read)
                                     .arg(QLatin1String(what))
                                     .arg(wanted)
                                     .toStdString());
    }
}

inline double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double millisecondsOf(const std::function<void(int)> &step, int round)
{
    QElapsedTimer timer;
    timer.start();
    step(round);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Prints the goal line of figures measured in turns with their floor (the median and the worst
// beside the floor's median, the goal, met or MISSED), in `unit` (Goal::belowMs is in it too),
// as the case's line or, with a suffix, one line of several of the case; sets its counters. A
// missed goal fails the case and the bench.
inline void judge(benchmark::State &state, const Goal &goal, const std::vector<double> &works,
                  const std::vector<double> &floors, const char *unit = "ms",
                  const char *suffix = "")
{
    // The suffix goes with the case's own name, before its engine ("case/engine").
    std::string name = currentCase();
    name.insert(std::min(name.rfind('/'), name.size()), suffix);
    const double workMedian = median(works);
    const double worst = works.empty() ? 0 : *std::max_element(works.begin(), works.end());
    const double floorMedian = median(floors);
    const double ratio = floorMedian > 0 ? workMedian / floorMedian : 0;
    QString held;
    bool met = true;
    if (goal.timesFloor > 0) {
        met = ratio <= goal.timesFloor;
        held = QStringLiteral("%1x the floor, goal <= %2x")
                   .arg(ratio, 0, 'f', 2)
                   .arg(goal.timesFloor, 0, 'f', 1);
    } else if (goal.everyRound) {
        met = worst < goal.belowMs;
        held = QStringLiteral("goal < %1 %2 at every round").arg(goal.belowMs).arg(unit);
    } else {
        met = workMedian < goal.belowMs;
        held = QStringLiteral("goal < %1 %2").arg(goal.belowMs).arg(unit);
    }
    const std::string counter = std::string("_") + unit + suffix;
    state.counters["median" + counter] = workMedian;
    state.counters["worst" + counter] = worst;
    state.counters["floor" + counter] = floorMedian;
    std::printf("goal %s: median %.2f %s, worst %.2f %s, floor median %.2f %s (%d rounds each); "
                "%s: %s\n",
                name.c_str(), workMedian, unit, worst, unit, floorMedian, unit, int(works.size()),
                qPrintable(held), met ? "met" : "MISSED");
    std::fflush(stdout);
    if (!met) {
        failCase(state, suffix[0] ? std::string(suffix + 1) + " goal missed" : "goal missed");
    }
}

// Runs the steps `rounds` times after `warmUp` rounds that are not counted, prints the goal
// line (median and worst of the work, the floor's median, the goal, met or MISSED) and sets
// the case's counters. A missed goal or a step that throws fails the case and the bench.
inline void measure(benchmark::State &state, const Goal &goal, int rounds, const Steps &steps,
                    int warmUp = 1)
{
    const char *name = currentCase().c_str();
    std::vector<double> floors;
    std::vector<double> works;
    try {
        for (int round = 0; round < warmUp + rounds; ++round) {
            if (steps.prepare) {
                steps.prepare(round);
            }
            const double f = millisecondsOf(steps.floor, round);
            const double w = millisecondsOf(steps.work, round);
            if (steps.check) {
                steps.check(round);
            }
            if (round >= warmUp) {
                floors.push_back(f);
                works.push_back(w);
            }
        }
    } catch (const std::exception &e) {
        std::printf("goal %s: FAILED (%s)\n", name, e.what());
        std::fflush(stdout);
        failCase(state, e.what());
        return;
    }
    judge(state, goal, works, floors);
}

// The console's table, noting every case that ended in an error as failed.
class FailingReporter : public benchmark::ConsoleReporter
{
public:
    // In colour on a terminal only, as the library's own table.
    FailingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const QString name = QString::fromStdString(run.run_name.function_name);
            const bool noted = std::any_of(
                failedCases().cbegin(), failedCases().cend(),
                [&name](const QString &failed) { return failed.startsWith(name + u':'); });
            if (run.error_occurred && !noted) {
                failedCases().append(name + QStringLiteral(": ") +
                                     QString::fromStdString(run.error_message));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Runs the registered cases (Google Benchmark's command line), noting every failed one.
inline void runCases(int argc, char **argv)
{
    // Run once per book: the library takes its flags out of the list it is given.
    std::vector<char *> args(argv, argv + argc);
    args.push_back(nullptr);
    benchmark::Initialize(&argc, args.data());
    FailingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// Names every failed case; 1 when a case failed or missed its goal, else 0.
inline int exitCode()
{
    for (const QString &failed : failedCases()) {
        std::printf("FAILED: %s\n", qPrintable(failed));
    }
    std::fflush(stdout);
    return failedCases().isEmpty() ? 0 : 1;
}

} // namespace goals
