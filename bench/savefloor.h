// The goal lines of the document saves (bench_sales, bench_purchasing): a save timed beside its
// floor, one bare transaction writing the same rows with one statement per table, the two run
// in turns in the same run so that both meet the same load; each figure the median of its
// rounds, the goal a multiple of the floor. A missed goal, or a save that fails, fails the
// bench (its exit code).
#pragma once

#include "core/documents/documentstore.h"
#include "platform/sql/sql.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace savefloor {

// Whether a goal of this run was missed or its case failed.
inline bool &missed()
{
    static bool missed = false;
    return missed;
}

// The next id of a table (untimed: the floor's rows are known before it starts).
inline qint64 nextFree(const QSqlDatabase &db, const QString &table, const QString &column)
{
    return sql::scalar(db,
                       QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table))
        .toLongLong();
}

// A stock-ledger row of the floor: a goods no goods row has, so that no stock moves.
inline QVariantList ledgerRow(const QString &kind, qint64 lineId, const QString &number, int store,
                              const QString &goods, double qty, double price)
{
    return {kind,
            lineId,
            0,
            number,
            QStringLiteral("floor"),
            QDate(2024, 6, 15),
            store,
            goods,
            qty,
            price,
            qty * price,
            QString()};
}

inline void writeLedger(const QSqlDatabase &db, const QList<QVariantList> &rows)
{
    sql::insertRows(db, QStringLiteral("T005_StockLedger"),
                    {QStringLiteral("Ledger_Kind"), QStringLiteral("Ledger_LineID"),
                     QStringLiteral("Ledger_Side"), QStringLiteral("Ledger_No"),
                     QStringLiteral("Ledger_Type"), QStringLiteral("Ledger_Date"),
                     QStringLiteral("Store_ID"), QStringLiteral("Goods_No"),
                     QStringLiteral("Ledger_Qty"), QStringLiteral("Ledger_Price"),
                     QStringLiteral("Ledger_Amount"), QStringLiteral("Ledger_Partner")},
                    rows);
}

// The partner's price memory of the goods, as the save keeps it.
inline void writePriceMemory(const QSqlDatabase &db, const QString &partner,
                             const QStringList &goods, double price)
{
    QList<QVariantList> rows;
    for (const QString &g : goods) {
        rows.append({partner, g, price, 100, QDateTime::currentDateTime()});
    }
    sql::insertRows(db, QStringLiteral("T003_SalesClientDanjia"),
                    {QStringLiteral("Client_ID"), QStringLiteral("Products_ID"),
                     QStringLiteral("Amount"), QStringLiteral("Price"),
                     QStringLiteral("Update_Time")},
                    rows,
                    QStringLiteral(" ON CONFLICT (Client_ID, Products_ID) DO UPDATE SET "
                                   "Amount = excluded.Amount, Price = excluded.Price, "
                                   "Update_Time = excluded.Update_Time"));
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

inline double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The steps of a save case, each handed the round: `prepare` and `check` untimed, before the
// round and after its save; `floor` and `save` timed.
struct Steps
{
    std::function<void(int round)> prepare;
    std::function<void(int round)> floor;
    std::function<void(int round)> save;
    std::function<void(int round)> check;
};

// The steps of a case that saves a document a round beside its floor: round r saves
// draftOf(n) beside floorOf(n), n counting on from where the case's earlier runs stopped
// (`next`) so that no number repeats; `before` and `after`, untimed, around the save.
inline Steps documentSteps(documents::DocumentStore &store, int &next,
                           std::function<documents::DocumentDraft(int n)> draftOf,
                           std::function<void(int n)> floorOf, std::function<void()> before = {},
                           std::function<void()> after = {})
{
    struct Shared
    {
        int first = 0;
        documents::DocumentDraft draft;
    };
    auto shared = std::make_shared<Shared>();
    Steps steps;
    steps.prepare = [&next, shared, draftOf, before](int r) {
        shared->first = r == 0 ? next : shared->first;
        shared->draft = draftOf(shared->first + r);
        if (before) {
            before();
        }
    };
    steps.floor = [shared, floorOf](int r) { floorOf(shared->first + r); };
    steps.save = [&store, shared](int) {
        const documents::SaveResult saved = store.add(shared->draft);
        if (!saved.saved()) {
            throw std::runtime_error(saved.refusal->message.toStdString());
        }
    };
    steps.check = [&next, shared, after](int r) {
        next = shared->first + r + 1;
        if (after) {
            after();
        }
    };
    return steps;
}

// Runs the steps `rounds` times after `warmUp` rounds that are not counted; prints the goal
// line and sets the case's counters. A step that throws fails the case.
inline void measure(benchmark::State &state, const std::string &name, int rounds, double factor,
                    const Steps &steps, int warmUp = 3)
{
    std::vector<double> floors;
    std::vector<double> saves;
    try {
        for (int round = 0; round < warmUp + rounds; ++round) {
            steps.prepare(round);
            const double f = millisecondsOf([&] { steps.floor(round); });
            const double s = millisecondsOf([&] { steps.save(round); });
            steps.check(round);
            if (round >= warmUp) {
                floors.push_back(f);
                saves.push_back(s);
            }
        }
    } catch (const std::exception &e) {
        missed() = true;
        state.SkipWithError(e.what());
        std::printf("goal %s: FAILED (%s)\n", name.c_str(), e.what());
        return;
    }
    const double saveMedian = median(saves);
    const double floorMedian = median(floors);
    const double ratio = floorMedian > 0 ? saveMedian / floorMedian : 0;
    const bool met = ratio <= factor;
    missed() = missed() || !met;
    state.counters["save_median_ms"] = saveMedian;
    state.counters["floor_median_ms"] = floorMedian;
    state.counters["x_floor"] = ratio;
    std::printf("goal %s: save median %.2f ms, floor median %.2f ms (%d rounds each): %.2fx the "
                "floor, goal <= %.1fx: %s\n",
                name.c_str(), saveMedian, floorMedian, rounds, ratio, factor,
                met ? "met" : "MISSED");
    std::fflush(stdout);
    if (!met) {
        state.SkipWithError("goal missed");
    }
}

} // namespace savefloor
