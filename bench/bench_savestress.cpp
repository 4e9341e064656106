// Concurrent saves: writers each on a connection of their own save receiving notes and purchase
// returns of 5 to 20 lines over 8 shared goods, in random orders, on the embedded engine and on
// the PostgreSQL server that NORLO_BENCH_PG (or NORLO_TEST_PG) names (loopback):
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_savestress [writers]
//       [documents per writer] [seconds]   (one command line; 8, 100 and 300 by default)
// Goal: no failed save (every deadlock the server breaks is run again inside the store), the
// stock of every goods equal to a replay of the stored lines. Each writer stops at its count or
// when the time is up. It prints the figures per engine and exits 1 when a save failed or the
// stock is wrong.
#include "benchbook.h"
#include "book/stock/ledgerpost.h"
#include "core/documents/documentstore.h"
#include "core/session.h"
#include "core/stock/goodsrules.h"
#include "purchasing/purchasingkinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QRandomGenerator>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

const char StressBook[] = "Dbench_savestress";
// The goods are G1 to G8: fill makes them, draft picks from them and wrongStock checks them, all
// by this count. A document of more than eight lines therefore repeats some goods.
constexpr int Goods = 8;

// One per call of stress, shared by reference by its writers. stress reads it only after joining
// them, so it takes no lock there.
struct Figures
{
    std::atomic<int> saved{0};
    std::atomic<int> failed{0};
    // Guards failures alone; the counters are atomic.
    QMutex mutex;
    QStringList failures; // the first few messages
};

// Makes the rows that draft names (store 1, supplier B001, the goods) and writes no stock, so the
// documents alone account for what wrongStock finds.
void fill(const QSqlDatabase &db)
{
    sql::Transaction rows(db);
    sql::runScript(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '总仓')");
    sql::runScript(db, "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name, "
                       "Supplier_SelsID) VALUES (1, 'B001', '供应商甲', 1)");
    for (int g = 1; g <= Goods; ++g) {
        sql::exec(db,
                  "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Unit, "
                  "Goods_Cost, Goods_Price, Goods_CostType, Goods_PriceType) "
                  "VALUES (?, ?, ?, '个', 5, 8, '移动加权平均法', '指定销售价')",
                  {g, QStringLiteral("G%1").arg(g), QStringLiteral("货品%1").arg(g)});
    }
    rows.commit();
}

// Header field names are built from the kind's prefix, so the shared fields are written once: a
// note gets ReceivingNoteA_No, a return PurchaseReturnA_No. Fields that only one kind has are set
// apart.
documents::DocumentDraft draft(bool note, const QString &number, QRandomGenerator &random)
{
    documents::DocumentDraft d;
    const QString prefix =
        note ? QStringLiteral("ReceivingNoteA") : QStringLiteral("PurchaseReturnA");
    d.header = {{prefix + "_No", number},
                {prefix + "_Date", QStringLiteral("2024-06-15")},
                {"Supplier_NO", QStringLiteral("B001")},
                {"Store_ID", 1},
                {prefix + "_Discount", 100},
                {prefix + "_Note", QStringLiteral("收据")}};
    if (note) {
        d.set("ReceivingNoteA_PayDay", 30);
        d.set("ReceivingNoteA_Executive", QString());
    } else {
        d.set("PurchaseReturnA_Type", QStringLiteral("冲抵往来"));
        d.set("PayType_ID", 0);
        d.set("Account_ID", 0);
    }
    // bounded(16) yields 0 to 15, hence 5 to 20 lines.
    const int lines = 5 + int(random.bounded(16));
    for (int i = 0; i < lines; ++i) {
        documents::DocumentLine l;
        // Goods are drawn independently for each line, so two documents can touch the same goods
        // in opposite orders, which is what provokes deadlocks.
        l.goodsNo = QStringLiteral("G%1").arg(1 + random.bounded(Goods));
        l.qty = 1 + random.bounded(5);
        l.price = 2 + random.bounded(20);
        l.dprice = l.price;
        l.amount = l.qty * l.price;
        l.gridRow = i + 1;
        d.lines.append(l);
    }
    return d;
}

// Body of one writer thread. It opens and removes its own connection because a Qt SQL connection
// may be used only in the thread that created it.
void write(sql::Engine &engine, int writer, int documents, qint64 deadline, Figures &figures)
{
    // Static, so all writers share it: connections open one at a time, while the saves run
    // unlocked.
    static QMutex opening;
    QSqlDatabase db;
    const QString name = QStringLiteral("stress_w%1").arg(writer);
    {
        QMutexLocker lock(&opening);
        db = engine.open(QLatin1String(StressBook), name);
    }
    // A fixed seed per writer: each run draws the same documents, though their interleaving still
    // varies.
    QRandomGenerator random(quint32(writer + 1));
    QElapsedTimer clock;
    clock.start();
    // The time is checked only between documents, so a save under way is finished, and it counts
    // from this writer's own start.
    for (int n = 0; n < documents && clock.elapsed() < deadline; ++n) {
        // Even and odd writers start with opposite kinds: writer 0 with a note, writer 1 with a
        // return.
        const bool note = (n + writer) % 2 == 0;
        // Writer and counter keep the numbers distinct across threads: writer 0 saves RN-W0-0,
        // then RP-W0-1.
        const QString number =
            QStringLiteral("%1-W%2-%3").arg(note ? "RN" : "RP").arg(writer).arg(n);
        try {
            documents::DocumentStore store(
                note ? purchasing::receivingNote() : purchasing::purchaseReturn(), db);
            const documents::SaveResult saved = store.add(draft(note, number, random));
            if (saved.saved()) {
                ++figures.saved;
                continue;
            }
            QMutexLocker lock(&figures.mutex);
            figures.failures.append(saved.refusal->message);
        } catch (const sql::Error &e) {
            QMutexLocker lock(&figures.mutex);
            figures.failures.append(e.message());
        }
        // Reached by a refusal and by a caught error alike, since a successful save has already
        // continued. The writer then goes on to its next document.
        ++figures.failed;
    }
    db.close();
    // The handle must let go of the connection before removeDatabase, or Qt warns that it is still
    // in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

// Goods whose stock differs from the sum of the stored lines.
int wrongStock(const QSqlDatabase &db)
{
    int wrong = 0;
    for (int g = 1; g <= Goods; ++g) {
        const QString goods = QStringLiteral("G%1").arg(g);
        const double in = sql::scalar(db,
                                      "SELECT COALESCE(SUM(ReceivingNoteB_Qty), 0) FROM "
                                      "T002_ReceivingNoteB WHERE Goods_No = ?",
                                      {goods})
                              .toDouble();
        const double out = sql::scalar(db,
                                       "SELECT COALESCE(SUM(PurchaseReturnB_Qty), 0) FROM "
                                       "T002_PurchaseReturnB WHERE Goods_No = ?",
                                       {goods})
                               .toDouble();
        // With 40 received and 15 returned the stock must be 25. Goods without a sum count as 0,
        // and the tolerance absorbs floating-point rounding.
        if (qAbs(stock::goodsSum(db, goods).value_or(0) - (in - out)) > 1e-6) {
            ++wrong;
        }
    }
    return wrong;
}

bool stress(sql::Engine &engine, const QString &templates, const QString &label, int writers,
            int documents, int seconds)
{
    // A run that was cut short can leave its book behind.
    if (engine.exists(QLatin1String(StressBook))) {
        engine.drop(QLatin1String(StressBook));
    }
    book::restoreBackup(engine, templates + u'/' + QLatin1String(book::EmptyBookTemplate),
                        QLatin1String(StressBook), {}, false);
    bool good = false;
    {
        QSqlDatabase db = engine.open(QLatin1String(StressBook), QStringLiteral("stress_main"));
        book::migrate(db, book::Schema::Book);
        fill(db);
        Figures figures;
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            // std::thread copies its arguments, so the engine and the figures go by std::ref; both
            // outlive the threads, which are joined below.
            threads.emplace_back(write, std::ref(engine), w, documents, qint64(seconds) * 1000,
                                 std::ref(figures));
        }
        // The stock can be compared with the lines only once no writer is saving.
        for (std::thread &t : threads) {
            t.join();
        }
        const qint64 ms = clock.elapsed();
        const int wrong = wrongStock(db);
        const int saved = figures.saved.load();
        std::printf("%-9s %d writers: %d saved, %d failed in %lld ms (%.1f saves/s), goods with "
                    "wrong stock: %d (goal: 0 failed, 0 wrong)\n",
                    qPrintable(label), writers, saved, figures.failed.load(), ms,
                    ms > 0 ? saved * 1000.0 / double(ms) : 0.0, wrong);
        for (const QString &failure : figures.failures.mid(0, 5)) {
            std::printf("  failed: %s\n", qPrintable(failure.simplified()));
        }
        // A run that saved nothing does not pass, even without failures.
        good = figures.failed.load() == 0 && wrong == 0 && saved > 0;
        // The main connection is gone before the book is dropped below.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("stress_main"));
    }
    engine.drop(QLatin1String(StressBook));
    return good;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchbook::raiseServerBound();
    session().currentUserName = QStringLiteral("bench");
    // Text that is not a number converts to 0 and is raised to 1; 50 writers become 32.
    const int writers = argc > 1 ? qBound(1, QString::fromLocal8Bit(argv[1]).toInt(), 32) : 8;
    const int documents = argc > 2 ? qBound(1, QString::fromLocal8Bit(argv[2]).toInt(), 1000) : 100;
    const int seconds = argc > 3 ? qBound(1, QString::fromLocal8Bit(argv[3]).toInt(), 3600) : 300;
    // Declared before the engine, so the folder is removed only after the engine that keeps its
    // data there is destroyed.
    QTemporaryDir folder;
    sql::EmbeddedEngine embedded(folder.filePath(QStringLiteral("data")));
    // Must precede both stress calls: the server's book is restored from these templates too.
    book::buildTemplates(embedded, folder.path());
    bool good =
        stress(embedded, folder.path(), QStringLiteral("embedded"), writers, documents, seconds);
    const QString server = benchbook::serverSetting();
    if (!server.isEmpty()) {
        const std::unique_ptr<sql::Engine> pg = benchbook::serverEngine(server);
        // stress stands left of the && so that the server run happens even when the embedded one
        // failed.
        good = stress(*pg, folder.path(), QStringLiteral("server"), writers, documents, seconds) &&
               good;
    }
    return good ? 0 : 1;
}
