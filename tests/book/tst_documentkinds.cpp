#include "support/testmain.h"

#include "book/book.h"
#include "book/documentkinds.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"
#include "platform/sql/engine.h"
#include "support/previousrelease.h"
#include "support/testengine.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return QString::fromUtf8(file.readAll());
}

// The procedures of the build before the table of kinds, kept as they were.
QString before(const QString &name)
{
    return readFile(QStringLiteral(NORLO_SOURCE_DIR "/tests/book/kinds_before/%1.sql").arg(name));
}

// Runs procedure text as sql::callProcedure runs a procedure's file: its :N bound in order.
QSqlQuery runText(const QSqlDatabase &db, const QString &text, const QVariantList &args)
{
    QSqlQuery last(db);
    for (const QString &statement : sql::splitStatements(sql::translate(db, text))) {
        static const QRegularExpression placeholder(QStringLiteral(":(\\d+)"));
        QVariantList params;
        QString bound;
        qsizetype at = 0;
        for (const QRegularExpressionMatch &m : placeholder.globalMatch(statement)) {
            bound += statement.mid(at, m.capturedStart() - at) + u'?';
            params.append(args.value(m.captured(1).toInt() - 1));
            at = m.capturedEnd();
        }
        bound += statement.mid(at);
        last = sql::exec(db, bound, params);
    }
    return last;
}

// The rows a query returns, its column names first, every value as text.
QList<QStringList> rowsOf(QSqlQuery query)
{
    QList<QStringList> rows;
    QStringList names;
    for (int i = 0; i < query.record().count(); ++i) {
        names.append(query.record().fieldName(i).toLower());
    }
    rows.append(names);
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = query.value(i);
            row.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows.append(row);
    }
    return rows;
}

// The rows without the column of that name (lower case).
QList<QStringList> withoutColumn(QList<QStringList> rows, const QString &name)
{
    const qsizetype at = rows.isEmpty() ? -1 : rows.constFirst().indexOf(name);
    if (at >= 0) {
        for (QStringList &row : rows) {
            row.removeAt(at);
        }
    }
    return rows;
}

QList<QStringList> rows(const QSqlDatabase &db, const QString &statement,
                        const QVariantList &params = {})
{
    return rowsOf(sql::exec(db, statement, params));
}

QList<QStringList> procedureRows(const QSqlDatabase &db, const QString &name,
                                 const QVariantList &args)
{
    return rowsOf(sql::callProcedure(db, name, args));
}

struct Kind
{
    const char *noun;
    bool lines;
    bool goods; // its lines carry goods
    bool range; // its list reads a date range
    int fields; // its list's search fields
};

const Kind PurchasingKinds[] = {
    {"PurchaseOrder", true, true, true, 2},  {"ReceivingNote", true, true, true, 2},
    {"PurchaseReturn", true, true, true, 4}, {"CashOrder", true, true, true, 2},
    {"Payment", true, false, true, 2},       {"PriorPay", false, false, false, 3},
};

// Texts that a search must take as they are.
const char *const Numbers[] = {"%1", "_2", "'3", "!4", "货5"};

// One side of trade whose documents take the lines of its orders: the tables' prefix, the
// order, the document that takes its lines, the one that returns those, and the partner.
struct OrderSide
{
    const char *prefix;
    const char *order;
    const char *taker;
    const char *returner;
    const char *partner;
    const char *orderTotal; // the order header's amount column
    const char *orderPrice; // the order line's price column
};

const OrderSide OrderSides[] = {
    {"T002", "PurchaseOrder", "ReceivingNote", "PurchaseReturn", "Supplier", "Amount", "OPrice"},
    {"T003", "SalesOrder", "SalesBill", "SalesReturn", "Client", "Total", "Price"},
};

void insertRow(const QSqlDatabase &db, const QString &table, const QStringList &columns,
               const QVariantList &values)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    sql::exec(db,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(u','), marks.join(u',')),
              values);
}

} // namespace

class TestDocumentKinds : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    sql::Engine *m_engine = nullptr;

    // A book with every purchasing kind's documents whose numbers and names hold the texts a
    // search must take as they are.
    static void addDocuments(const QSqlDatabase &db)
    {
        sql::exec(db, "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name) "
                      "VALUES (91, 'S%9', '百%_供应'), (92, 'S_9', 'O''Neil!'), "
                      "(93, 's!9', '华丰 abc')");
        sql::exec(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (9, '特%仓_')");
        sql::exec(db, "INSERT INTO T001_PayType (PayType_ID, PayType_Name) VALUES (9, '票''!')");
        const QStringList suppliers{"S%9", "S_9", "s!9", "S001", "NONE"};
        int id = 100;
        for (const Kind &kind : PurchasingKinds) {
            const QString noun = QLatin1String(kind.noun);
            const QString a = noun + u'A';
            const QString b = noun + u'B';
            const bool payments = noun == QLatin1String("Payment");
            const bool priced = noun == QLatin1String("PurchaseReturn") ||
                                noun == QLatin1String("CashOrder") || payments ||
                                noun == QLatin1String("PriorPay");
            for (int i = 0; i < 5; ++i) {
                ++id;
                const QString number = noun.left(2).toUpper() + QLatin1String(Numbers[i]);
                QStringList columns{a + "_ID", a + "_No", a + "_Date", "Supplier_NO"};
                QVariantList values{id, number, QStringLiteral("2024-05-0%1").arg(i + 1),
                                    suppliers.at(i)};
                if (noun != QLatin1String("PurchaseOrder") && !payments &&
                    noun != QLatin1String("PriorPay")) {
                    columns << "Store_ID";
                    values << (i % 2 ? 9 : 1);
                }
                if (priced) {
                    columns << "PayType_ID"
                            << "Account_ID";
                    values << (i % 2 ? 9 : 1) << (i % 3);
                }
                if (noun == QLatin1String("PurchaseReturn")) {
                    columns << a + "_Type" << a + "_Off";
                    values << (i % 2 ? "退还现款" : "冲抵往来") << i % 2;
                }
                if (i == 4) {
                    columns << a + "_CHECK";
                    values << 1;
                }
                QStringList marks;
                marks.fill(QStringLiteral("?"), columns.size());
                sql::exec(db,
                          QStringLiteral("INSERT INTO T002_%1 (%2) VALUES (%3)")
                              .arg(a, columns.join(u','), marks.join(u',')),
                          values);
                if (!kind.lines) {
                    continue;
                }
                for (int line = 0; line < 2; ++line) {
                    if (kind.goods) {
                        sql::exec(db,
                                  QStringLiteral("INSERT INTO T002_%1 (%1_ID, %1_No, Goods_No, "
                                                 "%1_Qty, %1_Amount) VALUES (?, ?, ?, ?, ?)")
                                      .arg(b),
                                  {id * 10 + line, number, line ? "S02" : "W01", 3 + line,
                                   12.5 * (line + 1)});
                    } else {
                        sql::exec(db,
                                  "INSERT INTO T002_PaymentB (PaymentB_ID, PaymentB_No, "
                                  "ReceivingNoteB_No, PaymentB_APay, PaymentB_DPay) "
                                  "VALUES (?, ?, ?, ?, ?)",
                                  {id * 10 + line, number,
                                   line ? "RP-202403080001" : "RN-202402260001", 10 + line, 9});
                    }
                }
            }
        }
    }

    // The seeds of the schema up to the version: a seed is numbered as the migration whose
    // tables it fills.
    static void runSeeds(const QSqlDatabase &db, int version)
    {
        const QDir seeds(QStringLiteral(":/book/seed"));
        for (const QString &entry :
             seeds.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            if (entry.section(u'_', 0, 0).toInt() <= version) {
                sql::runScript(db, readFile(seeds.filePath(entry)));
            }
        }
    }

    // A book of the build before the table of kinds: its scripts, the demonstration book's
    // rows, every purchasing kind, the other entries and issues of splits, assemblies and
    // unpacking, and its ledger made by that build.
    static void makePreviousBuildBook(const QSqlDatabase &db)
    {
        book::migrate(db, book::Schema::Book, 90);
        runSeeds(db, 90);
        addDocuments(db);
        sql::runScript(db, "INSERT INTO T004_StoreOEntryA (StoreOEntryA_ID, StoreOEntryA_Date, "
                           "StoreOEntryA_No, Store_ID) VALUES (1, '2024-04-01', 'CF-1', 2);"
                           "INSERT INTO T004_StoreOEntryB (StoreOEntryB_ID, StoreOEntryB_No, "
                           "Goods_No, StoreOEntryB_Qty, StoreOEntryB_Price, "
                           "StoreOEntryB_Amount) VALUES (1, 'CF-1', 'W01', 24, 0.5, 12);"
                           "INSERT INTO T004_StoreEOutA (StoreEOutA_ID, StoreEOutA_Date, "
                           "StoreEOutA_No, Store_ID) VALUES (1, '2024-04-01', 'CF-1', 2);"
                           "INSERT INTO T004_StoreEOutB (StoreEOutB_ID, StoreEOutB_No, "
                           "Goods_No, StoreEOutB_Qty, StoreEOutB_Price, StoreEOutB_Amount) "
                           "VALUES (1, 'CF-1', 'S02', 2, 6, 12)");
        runText(db, before("P005_StockLedgerRebuild"), {});
    }

    // The versions of the book's scripts, in order.
    static QList<int> scriptVersions()
    {
        QList<int> versions;
        const QDir schema(QStringLiteral(":/book/schema"));
        for (const QString &entry :
             schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            versions.append(entry.section(u'_', 0, 0).toInt());
        }
        return versions;
    }

    // Brings a book up a script at a time, each in a migration of its own.
    static void migrateByScript(const QSqlDatabase &db, int upTo)
    {
        for (const int version : scriptVersions()) {
            if (version > book::schemaVersion(db, book::Schema::Book) && version <= upTo) {
                book::migrate(db, book::Schema::Book, version);
            }
        }
    }

    // Every table, column, key, index and view of a book, as the engine keeps them.
    static QList<QStringList> schemaOf(const QSqlDatabase &db)
    {
        if (sql::isServer(db)) {
            return rows(db, "SELECT 'column', table_name, ordinal_position::text, column_name, "
                            "data_type, udt_name, is_nullable, COALESCE(column_default, ''), "
                            "is_identity FROM information_schema.columns "
                            "WHERE table_schema = current_schema() "
                            "UNION ALL SELECT 'index', tablename, '', indexname, indexdef, '', "
                            "'', '', '' FROM pg_indexes WHERE schemaname = current_schema() "
                            "UNION ALL SELECT 'view', viewname, '', '', definition, '', '', '', "
                            "'' FROM pg_views WHERE schemaname = current_schema() "
                            "UNION ALL SELECT 'key', conrelid::regclass::text, '', conname, "
                            "pg_get_constraintdef(oid), '', '', '', '' FROM pg_constraint "
                            "WHERE connamespace = current_schema()::regnamespace "
                            "ORDER BY 1, 2, 3, 4");
        }
        return rows(db, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                        "WHERE name NOT LIKE 'sqlite_stat%' ORDER BY type, name");
    }

    // Every row of every table but the dates the scripts were applied, each table's in the
    // order of their text; a sum to the millionth (the last bits of a sum of amounts are those
    // of the order the engine read them in).
    static QList<QStringList> dataOf(const QSqlDatabase &db)
    {
        QList<QStringList> all;
        QStringList tables = db.tables();
        tables.sort(Qt::CaseInsensitive);
        for (const QString &table : std::as_const(tables)) {
            const bool versions =
                table.compare(QLatin1String("TSchema_Version"), Qt::CaseInsensitive) == 0;
            QSqlQuery query = sql::exec(db, QStringLiteral("SELECT * FROM %1").arg(table));
            QList<QStringList> found;
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i) {
                    const QVariant v = query.value(i);
                    if (versions && query.record().fieldName(i).toLower() == "applied_date") {
                        continue;
                    }
                    row.append(v.isNull() ? QStringLiteral("<null>")
                               : v.typeId() == QMetaType::Double
                                   ? QString::number(v.toDouble(), 'f', 6)
                                   : v.toString());
                }
                found.append(row);
            }
            std::sort(found.begin(), found.end());
            all.append({table});
            all.append(found);
        }
        return all;
    }

    // Everything a reader of stock, cost, payables and the partner pages sees.
    static QString ownValue(const QString &column)
    {
        return "CASE WHEN Ledger_Kind IN ('InitialStorage', 'ReceivingNote', 'PurchaseReturn', "
               "'CashOrder') THEN " +
               column + " END";
    }

    // The ledger whole, each movement's value too.
    static QList<QStringList> ledger(const QSqlDatabase &db)
    {
        return rows(db, "SELECT * FROM T005_StockLedger ORDER BY Ledger_Kind, Ledger_LineID, "
                        "Ledger_Side");
    }

    // The goods whose value in the stock summary is not the sum of their movements' values.
    static constexpr int CostColumn = 5;
    static constexpr int ValueColumn = 6;
    static int valuedApart(const QSqlDatabase &db)
    {
        const QList<QStringList> summary = procedureRows(db, "P005_StoreGoodsAll", {"-1", ""});
        QHash<QString, double> sums;
        QSqlQuery q = sql::exec(db, "SELECT Goods_No, SUM(Ledger_Amount) FROM T005_StockLedger "
                                    "GROUP BY Goods_No");
        while (q.next()) {
            sums.insert(q.value(0).toString(), q.value(1).toDouble());
        }
        int apart = 0;
        for (const QStringList &row : summary.mid(1)) {
            apart +=
                std::abs(row.at(ValueColumn).toDouble() - sums.value(row.constFirst())) > 0.005;
        }
        return apart;
    }

    // The actual stock summary's columns as a book of the build before the kept stock had
    // them (read with that build's procedure there: it summed the ledger), without their
    // values unless asked (an upgrade values the movements that set no cost at the cost each
    // met, where the earlier build had their documents' prices).
    static QList<QStringList> stockSummary(const QSqlDatabase &db, const QVariantList &args,
                                           bool previous, int columns = ValueColumn)
    {
        QList<QStringList> rows = previous ? rowsOf(runText(db, before("P005_StoreGoodsAll"), args))
                                           : procedureRows(db, "P005_StoreGoodsAll", args);
        for (QStringList &row : rows) {
            row = row.mid(0, columns);
        }
        return rows;
    }

    // The goods with no stock that keep a value.
    static int valueWithoutStock(const QSqlDatabase &db)
    {
        return sql::scalar(db, "SELECT COUNT(*) FROM T005_GoodsStock WHERE ABS(Stock_Qty) < "
                               "0.000001 AND ABS(Stock_Amount) >= 0.005")
            .toInt();
    }

    static QList<QList<QStringList>> figures(const QSqlDatabase &db, bool previous = false)
    {
        const QVariantList year{"2024-01-01", "2024-12-31"};
        QList<QList<QStringList>> all;
        // The movements (an earlier build's ledger has nothing else), and the values of the
        // kinds that set the cost; every other movement is valued at the cost it met (checked
        // apart: an upgrade values an earlier book's so), and value moved between stores where a
        // store is left at none or below.
        all << rows(db, "SELECT Ledger_Kind, Ledger_LineID, Ledger_No, Ledger_Type, Ledger_Date, "
                        "Store_ID, Goods_No, Ledger_Qty, " +
                            ownValue("Ledger_Price") + ", " + ownValue("Ledger_Amount") +
                            ", Ledger_Partner FROM T005_StockLedger " +
                            (previous ? "" : "WHERE Ledger_Side < 2 ") +
                            "ORDER BY Ledger_Kind, Ledger_LineID")
            << rows(db, "SELECT Goods_No, Store_ID, SUM(Ledger_Qty) FROM T005_StockLedger "
                        "GROUP BY Goods_No, Store_ID ORDER BY Goods_No, Store_ID")
            // The costs apart: an upgrade makes them what the replay of the rules leaves.
            << rows(db, "SELECT Goods_No FROM T001_Goods ORDER BY Goods_No")
            << rows(db, "SELECT Goods_ID, Goods_No, Goods_Name, T_QTY FROM V005_StoreGoodsID_Qty "
                        "ORDER BY Goods_No")
            << rows(db, "SELECT * FROM V005_AccountPayable ORDER BY T_Supplier_No, T_DATE, "
                        "T_TYPE, T_NO")
            << rows(db, "SELECT * FROM V005_ReceiveSList ORDER BY T_Client_No, T_DATE")
            << rows(db, "SELECT * FROM V005_SupplierAllGoods ORDER BY T_Supplier_No, T_DATE, "
                        "T_NO, T_Goods_No, T_QTY")
            << procedureRows(db, "P005_AccPayCount", year + QVariantList{"-1", ""})
            << procedureRows(db, "P005_AccPayCount", year + QVariantList{"0", "五金"})
            << procedureRows(db, "P005_ReceiveSL", year + QVariantList{"-1", ""})
            << procedureRows(db, "P005_SupplierAllGoods", year + QVariantList{"-1", ""})
            << procedureRows(db, "P005_ClientSCList", year + QVariantList{"-1", ""})
            << stockSummary(db, {"-1", ""}, previous, CostColumn)
            << stockSummary(db, {"4", "供"}, previous, CostColumn);
        return all;
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        auto engine = testengine::make(m_dir->filePath("data"));
        m_engine = engine.get();
        sql::setEngine(std::move(engine));
    }

    void cleanup()
    {
        QSqlDatabase::removeDatabase(sql::MainConnection);
        sql::setEngine(nullptr);
        delete m_dir;
    }

    // The upgrade's walk of the ledger tells how far it has come goods by goods (the window's
    // bar moves with it rather than standing at its last step), and places every document. A
    // walk stopped half-way (the program ended after some goods were written) leaves nothing of
    // it: the next open walks the whole ledger again.
    void theUpgradeTellsItsWalkAsItGoes()
    {
        m_engine->create("D01");
        {
            sql::ScopedConnection made("D01");
            const QSqlDatabase db = made.db();
            book::migrate(db, book::Schema::Book);
            sql::runScript(db, "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 1200) INSERT INTO T001_Goods (Goods_ID, Goods_No, "
                               "Goods_Name, Goods_Cost, Goods_CostType) SELECT i, 'W' || i, "
                               "'货品' || i, 5, '移动加权平均法' FROM n;"
                               "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 1200) INSERT INTO T001_InitialStorage "
                               "(InitialStorage_ID, InitialStorage_Date, Store_ID, Goods_No, "
                               "InitialStorage_Qty, InitialStorage_Cost, InitialStorage_Amount) "
                               "SELECT i, '2024-01-01', 1, 'W' || i, 10, 5, 50 FROM n");
            stock::rebuildLedger(db);
            previousrelease::make(db);
            sql::exec(db, "UPDATE T005_StockLedger SET Ledger_Seq = NULL");
        }
        int scriptSteps = 0;
        const auto stopHalfWay = [&scriptSteps](int done, int of, double within) {
            scriptSteps = std::max(scriptSteps, of);
            if (done == of - 1 && within > 0 && within < 1) {
                throw std::runtime_error("stopped half-way");
            }
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, book::openBook("D01", "stopped", stopHalfWay));
        QVERIFY(scriptSteps > 2);
        QSqlDatabase::removeDatabase("stopped");
        {
            sql::ScopedConnection stopped("D01");
            QCOMPARE(sql::scalar(stopped.db(), "SELECT COUNT(*) FROM TSchema_Tasks").toInt(), 1);
            QCOMPARE(sql::scalar(stopped.db(), "SELECT COUNT(*) FROM T005_DocumentPlace").toInt(),
                     0);
            QCOMPARE(sql::scalar(stopped.db(), "SELECT COUNT(*) FROM T005_GoodsStock").toInt(),
                     1200);
        }
        QList<double> walked;
        const QSqlDatabase db =
            book::openBook("D01", sql::MainConnection, [&](int done, int of, double within) {
                if (done == of - 1 && within > 0) {
                    walked.append(within);
                }
            });
        QVERIFY2(walked.size() >= 3, qPrintable(QString::number(walked.size())));
        QVERIFY(std::is_sorted(walked.cbegin(), walked.cend()));
        QCOMPARE(walked.constLast(), 1.0);
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM T005_StockLedger l WHERE NOT EXISTS "
                                 "(SELECT 1 FROM T005_DocumentPlace p WHERE p.Place_Kind = "
                                 "l.Ledger_Kind AND p.Place_No = '' AND p.Place_Line = "
                                 "l.Ledger_LineID)")
                     .toInt(),
                 0);
        QCOMPARE(
            sql::scalar(db, "SELECT COUNT(DISTINCT Place_Seq) FROM T005_DocumentPlace").toInt(),
            1200);
        QCOMPARE(sql::scalar(db, "SELECT MAX(Place_Seq) FROM T005_DocumentPlace").toInt(), 1200);
        QCOMPARE(sql::scalar(db, "SELECT SUM(Stock_Amount) FROM T005_GoodsStock").toDouble(),
                 60000.0);
    }

    // The walk of a whole ledger is one transaction on a session the server ends when it sits
    // idle in it past its bound: the walk never does, in its parts nor in a long pause of its
    // own work between statements (the order of an older book's saves made).
    void aLongWalkNeverIdlesPastTheServersBound()
    {
        m_engine->create("D01");
        sql::ScopedConnection made("D01");
        const QSqlDatabase db = made.db();
        book::migrate(db, book::Schema::Book);
        if (!sql::isServer(db)) {
            QSKIP("the embedded engine ends no session");
        }
        sql::runScript(db, "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 4000) INSERT INTO T001_Goods (Goods_ID, Goods_No, "
                           "Goods_Name, Goods_Cost, Goods_CostType) SELECT i, 'W' || i, "
                           "'货品' || i, 5, '移动加权平均法' FROM n;"
                           "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 20000) INSERT INTO T001_InitialStorage "
                           "(InitialStorage_ID, InitialStorage_Date, Store_ID, Goods_No, "
                           "InitialStorage_Qty, InitialStorage_Cost, InitialStorage_Amount) "
                           "SELECT i, '2024-01-01', 1, 'W' || (1 + i % 4000), 2, 5 + i % 7, "
                           "2 * (5 + i % 7) FROM n");
        sql::exec(db, "SET idle_in_transaction_session_timeout = 600");
        stock::rebuildLedger(db);
        {
            sql::Transaction transaction(db);
            stock::walkLedger(db, {},
                              [](const QList<stock::ReadDocument> &documents,
                                 const QList<QList<stock::ReadMovement>> &,
                                 const std::function<void()> &stayAwake) {
                                  // Three times the bound without a statement, asking to stay
                                  // awake.
                                  for (int slice = 0; slice < 36; ++slice) {
                                      QThread::msleep(50);
                                      stayAwake();
                                  }
                                  QList<qint64> places;
                                  for (qsizetype d = 0; d < documents.size(); ++d) {
                                      places.append(d + 1);
                                  }
                                  return places;
                              });
            transaction.commit();
        }
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM T005_DocumentPlace").toInt(), 20000);
        QCOMPARE(sql::scalar(db, "SELECT SUM(Stock_Qty) FROM T005_GoodsStock").toDouble(), 40000.0);
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM T005_StockLedger").toInt(), 20000);
    }

    // The procedures made from the table return what the hand-written ones returned, for
    // every search field and the texts a search must take as they are.
    void generatedProceduresReturnWhatTheHandWrittenOnesDid()
    {
        m_engine->create("D01");
        const QSqlDatabase db = book::openBook("D01");
        runSeeds(db, book::latestVersion(book::Schema::Book));
        addDocuments(db);
        const QStringList texts{"%",  "_",   "'",   "!",   "货",  "",    "x",
                                "S%", "百%", "O'N", "票'", "ABC", "特%", "2"};
        const QStringList fields{"-1", "0", "1", "2", "3", "9"};
        int compared = 0;
        for (const Kind &kind : PurchasingKinds) {
            const QString noun = QLatin1String(kind.noun);
            const QString list = QStringLiteral("P002_%1AList").arg(noun);
            for (const QString &field : fields) {
                for (const QString &text : texts) {
                    QList<QVariantList> argumentSets;
                    if (kind.range) {
                        argumentSets << QVariantList{"2024-01-01", "2024-12-31", field, text}
                                     << QVariantList{"2024-05-02", "2024-05-03", field, text};
                    } else {
                        argumentSets << QVariantList{field, text};
                    }
                    for (const QVariantList &args : std::as_const(argumentSets)) {
                        const auto old = rowsOf(runText(db, before(list), args));
                        QCOMPARE(procedureRows(db, list, args), old);
                        compared += old.size() - 1;
                    }
                }
            }
            QSqlQuery ids =
                sql::exec(db, QStringLiteral("SELECT %1A_ID, %1A_No FROM T002_%1A").arg(noun));
            while (ids.next()) {
                const QString find = QStringLiteral("P002_%1AFind").arg(noun);
                QCOMPARE(procedureRows(db, find, {ids.value(0)}),
                         rowsOf(runText(db, before(find), {ids.value(0)})));
                if (!kind.lines) {
                    continue;
                }
                for (const char *suffix : {"BFind", "BList"}) {
                    const QString name = QStringLiteral("P002_%1%2").arg(noun, suffix);
                    const auto old = rowsOf(runText(db, before(name), {ids.value(1)}));
                    // Since then a payment's lines name the document each settles as its save
                    // finds it again (its table and id).
                    QCOMPARE(
                        withoutColumn(procedureRows(db, name, {ids.value(1)}), "settled_source"),
                        old);
                    compared += old.size() - 1;
                }
            }
        }
        // The partners' balances, now summed per partner before they are joined.
        for (const char *name : {"P005_AccPayCount", "P005_ReceiveSL"}) {
            for (const QVariantList &range : {QVariantList{"2024-01-01", "2024-12-31"},
                                              QVariantList{"2024-03-09", "2024-03-15"},
                                              QVariantList{"2024-05-02", "2024-05-03"}}) {
                for (const char *field : {"-1", "0", "NO", "1"}) {
                    for (const char *text :
                         {"", "五金", "S001", "s%9", "S%9", "华强", "C001", "%", "_", "O'N"}) {
                        const QVariantList args = range + QVariantList{field, text};
                        const auto old = rowsOf(runText(db, before(name), args));
                        QCOMPARE(procedureRows(db, name, args), old);
                        compared += old.size() - 1;
                    }
                }
            }
        }
        // The cases found rows, not only empty lists.
        QVERIFY2(compared > 1000, qPrintable(QString::number(compared)));
    }

    // A shop's orders and what later documents took of them: two partners, orders on several
    // days, their lines taken in part, in full and beyond by several documents, lines taken
    // back by negative lines, goods no longer in the book, returns of what was taken, and
    // most lines from no order.
    static void addOrdersAndTakers(const QSqlDatabase &db, const OrderSide &side)
    {
        const QString prefix = QLatin1String(side.prefix);
        const QString order = QLatin1String(side.order);
        const QString taker = QLatin1String(side.taker);
        const QString returner = QLatin1String(side.returner);
        const QString partner = QLatin1String(side.partner);
        insertRow(db, "T001_" + partner, {partner + "_ID", partner + "_NO", partner + "_Name"},
                  {9101, "P-91", "东方贸易"});
        insertRow(db, "T001_" + partner, {partner + "_ID", partner + "_NO", partner + "_Name"},
                  {9102, "P-92", "西城商行"});
        // What each order line's taker lines take, in parts: a line left open, taken in full,
        // beyond, taken and given back, and one nothing took.
        const QList<QList<double>> takes{{3, 2}, {1.5, 2.5}, {2, 1.5}, {4, -4}, {}, {6, 0.25}};
        const double quantities[] = {10, 4, 2.5, 4, 7, 8};
        const char *goods[] = {"S01", "S02", "GONE", "S01", "S03", "S02"};
        int line = 900000;
        int taken = 910000;
        int taking = 0;
        // Three more orders on the day of the fifth, whose numbers sort otherwise when their
        // case counts ("sa-4_" before "SA-4B" without case, after it with).
        const QString upper = order.left(2).toUpper();
        const QString lower = order.left(2).toLower();
        const QStringList sameDay{lower + "-3z", upper + "-4B", lower + "-4_"};
        for (int o = 0; o < 6 + sameDay.size(); ++o) {
            const QString number =
                o < 6 ? QStringLiteral("%1-%2").arg(upper).arg(o) : sameDay.at(o - 6);
            insertRow(db, prefix + "_" + order + "A",
                      {order + "A_ID", order + "A_No", order + "A_Date", partner + "_NO",
                       order + "A_Delivery", order + "A_SumQty", order + "A_" + side.orderTotal,
                       order + "A_Discount"},
                      {900 + o, number, QStringLiteral("2024-03-0%1").arg(std::min(o + 1, 5)),
                       o >= 6 ? "P-91" : (o % 3 == 2 ? "p-92" : (o % 2 ? "P-92" : "P-91")),
                       QStringLiteral("2024-04-0%1").arg(o + 1), 30 + o, 300.5 + o, 95});
            for (int l = 0; l < 6; ++l) {
                if ((o + l) % 4 == 3) {
                    continue; // orders of fewer lines
                }
                ++line;
                const double qty = quantities[l] + (l == 4 ? o : 0);
                insertRow(db, prefix + "_" + order + "B",
                          {order + "B_ID", order + "B_No", "Goods_No", order + "B_Qty",
                           order + "B_Amount", order + "B_Discount", order + "B_dPrice",
                           order + "B_" + side.orderPrice, order + "B_Remark"},
                          {line, number, goods[l], qty, qty * 2.5, 90 + l, 2.5, 2.25,
                           l == 2 ? QVariant() : QVariant(QStringLiteral("第%1行").arg(l))});
                for (const double q : takes.at((l + o) % takes.size())) {
                    ++taken;
                    const QString doc =
                        QStringLiteral("%1-%2").arg(taker.left(2)).arg(taking++ % 5);
                    insertRow(db, prefix + "_" + taker + "B",
                              {order + "B_ID", taker + "B_ID", taker + "B_No", "Goods_No",
                               taker + "B_Qty", taker + "B_Amount"},
                              {line, taken, doc, goods[l], q, q * 3});
                    if (taken % 3 == 0) {
                        insertRow(db, prefix + "_" + returner + "B",
                                  {taker + "B_ID", returner + "B_ID", returner + "B_No", "Goods_No",
                                   returner + "B_Qty", returner + "B_Amount"},
                                  {taken, taken, "RT-1", goods[l], 0.5, 1.5});
                    }
                }
            }
        }
        // Most lines from no order, and returns of lines from no order.
        for (int i = 0; i < 40; ++i) {
            ++taken;
            insertRow(db, prefix + "_" + taker + "B",
                      {order + "B_ID", taker + "B_ID", taker + "B_No", "Goods_No", taker + "B_Qty",
                       taker + "B_Amount"},
                      {0, taken, QStringLiteral("NO-%1").arg(i % 4), goods[i % 6], i % 5 + 1,
                       (i % 5 + 1) * 3.5});
            insertRow(db, prefix + "_" + returner + "B",
                      {taker + "B_ID", returner + "B_ID", returner + "B_No", "Goods_No",
                       returner + "B_Qty", returner + "B_Amount"},
                      {i % 2 ? taken : 0, taken, "RT-2", goods[i % 6], 1, 3.5});
        }
    }

    // The order pickers and every reader of what was taken of an order's lines (the order
    // execution reports, the alert window's due orders) return what the texts that summed per
    // order line returned, on a book of shop's shape.
    void orderPickersReturnWhatTheViewOfEveryLineDid()
    {
        m_engine->create("D01");
        const QSqlDatabase db = book::openBook("D01");
        runSeeds(db, book::latestVersion(book::Schema::Book));
        for (const OrderSide &side : OrderSides) {
            addOrdersAndTakers(db, side);
        }
        const QList<QVariantList> ranges{{"2024-01-01", "2024-12-31"},
                                         {"2024-03-02", "2024-03-04"},
                                         {"2024-03-06", "2024-03-06"},
                                         {"2025-01-01", "2025-01-31"}};
        int compared = 0;
        for (const OrderSide &side : OrderSides) {
            const QString order = QLatin1String(side.order);
            for (const char *suffix : {"_Heads", "_Lines"}) {
                const QString name = "P020_" + order + suffix;
                for (const QVariantList &range : ranges) {
                    for (const char *partner : {"P-91", "P-92", "p-92", "S001", "C001", "NONE"}) {
                        const QVariantList args = range + QVariantList{partner};
                        const auto old = rowsOf(runText(db, before(name), args));
                        QCOMPARE(procedureRows(db, name, args), old);
                        compared += old.size() - 1;
                    }
                }
            }
        }
        QVERIFY2(compared > 60, qPrintable(QString::number(compared)));
        // The views, in one order.
        for (const char *view : {"V005_Supplier_GoodsList", "V005_Client_GoodsList2"}) {
            const QString orderBy = "ORDER BY T_NO, T_PO_QTY, T_Goods_No";
            const auto old = rows(db, "SELECT * FROM (" + before(view) + ") v " + orderBy);
            QCOMPARE(rows(db, QStringLiteral("SELECT * FROM %1 %2").arg(view, orderBy)), old);
            QVERIFY(old.size() > 25);
        }
        for (const char *view : {"V020_PurchaseOrder_List", "V020_SalesOrder_List"}) {
            const QString order = QString::fromLatin1(view).section(u'_', 1, 1);
            const QString orderBy = QStringLiteral("ORDER BY %1B_ID").arg(order);
            const auto old = rows(db, "SELECT * FROM (" + before(view) + ") v " + orderBy);
            QCOMPARE(rows(db, QStringLiteral("SELECT * FROM %1 %2").arg(view, orderBy)), old);
            QVERIFY(old.size() > 25);
        }
    }

    // The partners' twin procedures made from one template each return what the hand-written
    // pairs returned: the list window's search over every field, the goods lines by number,
    // by name and for all, and the overdue documents, which turn on the due day (overdue
    // from the day after it) and on an amount left once rounded to the cent.
    void partnerTwinsReturnWhatTheHandWrittenOnesDid()
    {
        m_engine->create("D01");
        const QSqlDatabase db = book::openBook("D01");
        runSeeds(db, book::latestVersion(book::Schema::Book));
        addDocuments(db);
        sql::exec(db, "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, Client_Bank, "
                      "Client_Contact, Client_Fax) VALUES (91, 'C%9', '百%_客户', 'B_1', "
                      "'O''Neil', '!9'), (92, 'C_9', 'ABC 华', '', 'x%', NULL)");
        sql::exec(db, "UPDATE T001_Supplier SET Supplier_Bank = 'B_1', Supplier_Tel1 = '5%' "
                      "WHERE Supplier_ID = 91");
        const QDate today = QDate::currentDate();
        const auto day = [&today](int days) {
            return today.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
        };
        // Number, date, days to pay, total, settled by the lines: due today, due yesterday,
        // paid but for a third of a cent, paid but for a cent, paid in full, due in a month.
        const struct
        {
            const char *number;
            int dated;
            int days;
            double total;
            double settled;
        } owed[] = {{"%T1", -30, 30, 100, 0},     {"_T2", -31, 30, 100, 40},
                    {"'T3", -60, 10, 50, 49.997}, {"!T4", -60, 10, 50, 49.99},
                    {"T5", -90, 0, 80, 80},       {"T6", 0, 30, 70, 0}};
        int id = 900;
        for (const auto &o : owed) {
            ++id;
            sql::exec(db,
                      "INSERT INTO T002_ReceivingNoteA (ReceivingNoteA_ID, ReceivingNoteA_No, "
                      "ReceivingNoteA_Date, Supplier_NO, ReceivingNoteA_PayDay, "
                      "ReceivingNoteA_Amount, ReceivingNoteA_Remark) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {id, QStringLiteral("RN%1").arg(QLatin1String(o.number)), day(o.dated),
                       id % 2 ? "S%9" : "NONE", o.days, o.total, "备注"});
            sql::exec(db,
                      "INSERT INTO T002_PaymentB (PaymentB_ID, PaymentB_No, ReceivingNoteB_No, "
                      "PaymentB_APay) VALUES (?, 'PM-T', ?, ?)",
                      {id, QStringLiteral("RN%1").arg(QLatin1String(o.number)), o.settled});
            sql::exec(db,
                      "INSERT INTO T003_SalesBillA (SalesBillA_ID, SalesBillA_No, SalesBillA_Date, "
                      "Client_NO, SalesBillA_Prompt, SalesBillA_Total, SalesBillA_Remark) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {id, QStringLiteral("SB%1").arg(QLatin1String(o.number)), day(o.dated),
                       id % 2 ? "C%9" : "C_9", o.days, o.total, QVariant()});
            sql::exec(db,
                      "INSERT INTO T003_SalesReceiveB (SalesReceiveB_ID, SalesReceiveB_No, "
                      "SalesBillB_No, SalesReceiveB_Gether) VALUES (?, 'SR-T', ?, ?)",
                      {id, QStringLiteral("SB%1").arg(QLatin1String(o.number)), o.settled});
            sql::exec(db,
                      "INSERT INTO T003_SalesBillB (SalesBillB_ID, SalesBillB_No, Goods_No, "
                      "SalesBillB_Qty, SalesBillB_Amount) VALUES (?, ?, 'W01', 2, 9.5)",
                      {id, QStringLiteral("SB%1").arg(QLatin1String(o.number))});
        }
        int compared = 0;
        const auto compare = [&](const char *name, const QVariantList &args) {
            if (QTest::currentTestFailed()) {
                return; // the first difference says it
            }
            const auto old = rowsOf(runText(db, before(QLatin1String(name)), args));
            QCOMPARE(procedureRows(db, QLatin1String(name), args), old);
            compared += old.size() - 1;
        };
        for (const char *name : {"P005_AccountPayable_Message", "P005_AccountReceivable_Message"}) {
            compare(name, {});
        }
        const QStringList texts{"", "%", "_", "'", "!", "B_", "5%", "百%", "O'N", "abc", "9", "x"};
        for (const char *name : {"P001_SupplierList", "P001_ClientList"}) {
            for (int field = -1; field <= 10; ++field) {
                for (const QString &text : texts) {
                    compare(name, {QString::number(field), text});
                }
            }
        }
        for (const char *name : {"P005_SupplierAllGoods", "P005_ClientSCList"}) {
            for (const QVariantList &range :
                 {QVariantList{"2000-01-01", "2099-12-31"}, QVariantList{day(-45), day(0)},
                  QVariantList{day(0), day(-45)}}) {
                for (const char *field : {"-1", "NO", "1", "0"}) {
                    for (const char *text : {"", "S%9", "s%9", "C_9", "c%9", "百%_供应", "百%",
                                             "ABC 华", "abc 华", "%", "_"}) {
                        compare(name, range + QVariantList{field, text});
                    }
                }
            }
        }
        QVERIFY2(compared > 200, qPrintable(QString::number(compared)));
    }

    // A book of the build before the table of kinds (its scripts, its ledger, every purchasing
    // kind, opening stock and the other entries and issues of splits, assemblies and
    // unpacking) shows the same stock, cost, payables and partner pages once upgraded, and
    // again once its ledger is made anew from the generated views.
    void aBookOfThePreviousBuildShowsTheSameFigures()
    {
        m_engine->create("D01");
        QList<QList<QStringList>> old;
        {
            sql::ScopedConnection made("D01");
            const QSqlDatabase db = made.db();
            makePreviousBuildBook(db);
            old = figures(db, true);
            QVERIFY(old.first().size() > 20);
        }
        const QSqlDatabase db = book::openBook("D01");
        QCOMPARE(book::schemaVersion(db, book::Schema::Book),
                 book::latestVersion(book::Schema::Book));
        const QList<QList<QStringList>> upgraded = figures(db);
        for (int i = 0; i < old.size(); ++i) {
            QCOMPARE(upgraded.at(i), old.at(i));
        }
        // Nothing but value moved between stores beside the movements: no correction.
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM T005_StockLedger WHERE Ledger_Side <> 0 "
                                 "AND Ledger_AtCost <> 3")
                     .toInt(),
                 0);
        QCOMPARE(valuedApart(db), 0);
        // Its lines at a price of none worth 12.50 give the rule (which takes the price) and the
        // value (the line's amount) other figures: only a goods with no stock holds no value.
        QCOMPARE(valueWithoutStock(db), 0);
        // Each goods' kept stocks, over all stores and per store, are made from the ledger the
        // upgrade found, with the rows and the values they sum.
        const char *const keptOff =
            "SELECT COUNT(*) FROM (SELECT Goods_No, SUM(Ledger_Qty) AS Qty, COUNT(*) AS Moves, "
            "SUM(Ledger_Amount) AS Amount FROM T005_StockLedger GROUP BY Goods_No) l "
            "LEFT JOIN T005_GoodsStock s ON s.Goods_No = l.Goods_No WHERE s.Goods_No IS NULL "
            "OR s.Stock_Qty <> l.Qty OR s.Stock_Moves <> l.Moves "
            "OR ABS(s.Stock_Amount - l.Amount) > 0.005";
        QCOMPARE(sql::scalar(db, keptOff).toInt(), 0);
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM T005_GoodsStock").toInt(),
                 sql::scalar(db, "SELECT COUNT(DISTINCT Goods_No) FROM T005_StockLedger").toInt());
        const char *const keptInStoresOff =
            "SELECT COUNT(*) FROM (SELECT Goods_No, Store_ID, SUM(Ledger_Qty) AS Qty, COUNT(*) "
            "AS Moves, SUM(Ledger_Amount) AS Amount FROM T005_StockLedger GROUP BY Goods_No, "
            "Store_ID) l LEFT JOIN T005_StoreGoodsStock s ON s.Goods_No = l.Goods_No "
            "AND s.Store_ID = l.Store_ID WHERE s.Goods_No IS NULL OR s.Stock_Qty <> l.Qty "
            "OR s.Stock_Moves <> l.Moves OR ABS(s.Stock_Amount - l.Amount) > 0.005";
        QCOMPARE(sql::scalar(db, keptInStoresOff).toInt(), 0);
        QVERIFY(
            sql::scalar(db, "SELECT COUNT(DISTINCT Store_ID) FROM T005_StoreGoodsStock").toInt() >
            1);
        const QList<QStringList> valued = ledger(db);
        stock::rebuildLedger(db);
        const QList<QList<QStringList>> rebuilt = figures(db);
        for (int i = 0; i < old.size(); ++i) {
            QCOMPARE(rebuilt.at(i), old.at(i));
        }
        QCOMPARE(ledger(db), valued);
    }

    // A book brought up to date in one go (its scripts in one transaction, an index that one
    // makes and a later one drops never made) is the book its scripts make one at a time: every
    // table, column, key, index and view, and every row; and a book made new has the same
    // tables, columns, keys, indexes and views. So from the build before the table of kinds,
    // and from a version between (the ledger's rows of sides, its order of documents kept).
    void anUpgradeInOneGoIsTheUpgradeScriptByScript()
    {
        m_engine->create("Dnew");
        QList<QStringList> made;
        {
            sql::ScopedConnection fresh("Dnew");
            book::migrate(fresh.db(), book::Schema::Book);
            made = schemaOf(fresh.db());
        }
        QVERIFY(made.size() > 200);
        for (const int start : {90, 201}) {
            QList<QStringList> schemas[2];
            QList<QStringList> data[2];
            for (const int byScript : {0, 1}) {
                const QString name = byScript ? QStringLiteral("D02") : QStringLiteral("D01");
                m_engine->create(name);
                {
                    sql::ScopedConnection book(name);
                    makePreviousBuildBook(book.db());
                    migrateByScript(book.db(), start);
                    if (byScript) {
                        migrateByScript(book.db(), book::latestVersion(book::Schema::Book));
                    } else {
                        book::migrate(book.db(), book::Schema::Book);
                    }
                    QCOMPARE(book::schemaVersion(book.db(), book::Schema::Book),
                             book::latestVersion(book::Schema::Book));
                    schemas[byScript] = schemaOf(book.db());
                    data[byScript] = dataOf(book.db());
                }
                m_engine->drop(name);
            }
            QCOMPARE(schemas[0], schemas[1]);
            QCOMPARE(schemas[0], made);
            QCOMPARE(data[0], data[1]);
            QVERIFY(data[0].size() > 500);
        }
    }

    // An upgrade that stops at one of its scripts leaves the book as it found it: at its
    // version, with its ledger, never at a version between; the next open brings it up.
    void anUpgradeThatStopsLeavesTheBookAtItsVersion()
    {
        m_engine->create("D01");
        const char *const previousLedger =
            "SELECT * FROM T005_StockLedger ORDER BY Ledger_Kind, Ledger_LineID";
        QList<QStringList> found;
        {
            sql::ScopedConnection made("D01");
            makePreviousBuildBook(made.db());
            found = rows(made.db(), previousLedger);
            QVERIFY(found.size() > 20);
            // A table under the name a later script gives the kept stock stops that script.
            sql::exec(made.db(), "CREATE TABLE T005_StoreGoodsStock (x INTEGER)");
        }
        QVERIFY_THROWS_EXCEPTION(sql::Error, book::openBook("D01", "first"));
        QSqlDatabase::removeDatabase("first");
        {
            sql::ScopedConnection stopped("D01");
            QCOMPARE(book::schemaVersion(stopped.db(), book::Schema::Book), 90);
            QCOMPARE(rows(stopped.db(), previousLedger), found);
            sql::exec(stopped.db(), "DROP TABLE T005_StoreGoodsStock");
        }
        const QSqlDatabase db = book::openBook("D01");
        QCOMPARE(book::schemaVersion(db, book::Schema::Book),
                 book::latestVersion(book::Schema::Book));
        QCOMPARE(
            sql::scalar(db, "SELECT COUNT(*) FROM T005_StockLedger WHERE Ledger_Side < 2").toInt(),
            found.size() - 1);
    }

    // A book of the build before the ledger valued its movements at cost (its ledger at the
    // documents' prices, the cost each purchase's save found and left recorded), upgraded as
    // the books that took the first upgrade were: that upgrade valued every sale at the cost of
    // its day. S01 bought 10 at 30.00, 4 sold, 10 bought at 40.00 (36.25): the 4 were valued at
    // 36.25, and the stock's movements summed to 555.00 against 16 x 36.25 = 580.00. The next
    // upgrade values each at the cost it met (580.00 both ways), from the records, or the
    // ledger's order alone; and a cost the earlier rule took below none (G2: 10 at 12, 10 at 8,
    // 10 sold, 9 returned at 12 gave -8.00) is mended: the return carries what the supplier
    // credited, and a correction on its line brings the unit left to the cost. A goods
    // only bought keeps its values, and its cost below none is mended too (G4: 10 at 4, 10 at
    // 6 leave 5.00).
    void anUpgradedBookValuesEachMovementAtTheCostItMet()
    {
        m_engine->create("D01");
        const char *const movements =
            "SELECT Goods_No, Ledger_No, Ledger_Qty, Ledger_Price, Ledger_Amount "
            "FROM T005_StockLedger ORDER BY Goods_No, Ledger_Date, Ledger_No, Ledger_Side";
        const char *const values =
            "SELECT Goods_No, SUM(Ledger_Qty) AS Qty, SUM(Ledger_Amount) AS Amount "
            "FROM T005_StockLedger GROUP BY Goods_No ORDER BY Goods_No";
        {
            sql::ScopedConnection made("D01");
            const QSqlDatabase db = made.db();
            book::migrate(db, book::Schema::Book, 199);
            sql::runScript(
                db,
                "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Cost, Goods_Price, "
                "Goods_CostType, Goods_PriceType, Goods_PricePer) VALUES "
                "(1, 'S01', '扳手', 36.25, 50, '移动加权平均法', '指定销售价', 0), "
                "(2, 'G2', '螺母', -8, 1, '移动加权平均法', '销售百分比', 150), "
                "(3, 'S02', '螺丝刀', 7, 9, '移动加权平均法', '指定销售价', 0), "
                "(4, 'G4', '垫圈', -3, 2, '移动加权平均法', '指定销售价', 0);"
                "INSERT INTO T005_StockLedger (Ledger_Kind, Ledger_LineID, Ledger_Side, "
                "Ledger_No, Ledger_Type, Ledger_Date, Store_ID, Goods_No, Ledger_Qty, "
                "Ledger_Price, Ledger_Amount, Ledger_Partner) VALUES "
                "('ReceivingNote', 1, 0, 'RN1', '采购收货', '2024-03-01', 1, 'S01', 10, 30, 300, "
                "''),"
                "('SalesBill', 1, 0, 'SB1', '销售开单', '2024-03-02', 1, 'S01', -4, 45, -180, ''),"
                "('ReceivingNote', 2, 0, 'RN2', '采购收货', '2024-03-03', 1, 'S01', 10, 40, 400, "
                "''),"
                "('ReceivingNote', 3, 0, 'RN3', '采购收货', '2024-03-01', 1, 'G2', 10, 12, 120, "
                "''),"
                "('ReceivingNote', 4, 0, 'RN4', '采购收货', '2024-03-02', 1, 'G2', 10, 8, 80, ''),"
                "('SalesBill', 3, 0, 'SB3', '销售开单', '2024-03-03', 1, 'G2', -10, 1, -10, ''),"
                "('PurchaseReturn', 1, 0, 'RP1', '采购退货', '2024-03-04', 1, 'G2', -9, 12, "
                "-108, ''),"
                // S02 was saved before the costs were recorded: the ledger's order alone.
                "('ReceivingNote', 5, 0, 'RN5', '采购收货', '2024-03-01', 1, 'S02', 3, 5, 15, ''),"
                "('SalesBill', 4, 0, 'SB4', '销售开单', '2024-03-02', 1, 'S02', -1, 9, -9, ''),"
                "('ReceivingNote', 6, 0, 'RN6', '采购收货', '2024-03-03', 1, 'S02', 2, 9.5, 19, "
                "''),"
                "('ReceivingNote', 7, 0, 'RN7', '采购收货', '2024-03-01', 1, 'G4', 10, 4, 40, ''),"
                "('ReceivingNote', 8, 0, 'RN8', '采购收货', '2024-03-02', 1, 'G4', 10, 6, 60, '');"
                "INSERT INTO T005_DocumentCost (Cost_Kind, Cost_No, Goods_ID, Cost_Seq, "
                "Cost_Before, Cost_After) VALUES ('ReceivingNote', 'RN1', 1, 1, 6.5, 30), "
                "('ReceivingNote', 'RN3', 2, 2, 0, 12), ('ReceivingNote', 'RN4', 2, 3, 12, 10), "
                "('ReceivingNote', 'RN2', 1, 4, 30, 36.25), "
                "('PurchaseReturn', 'RP1', 2, 5, 10, -8)");
            book::migrate(db, book::Schema::Book, 249);
            QCOMPARE(rows(db, values), (QList<QStringList>{{"goods_no", "qty", "amount"},
                                                           {"G2", "1", "172"},
                                                           {"G4", "20", "100"},
                                                           {"S01", "16", "555"},
                                                           {"S02", "4", "27"}}));
        }
        const QSqlDatabase db = book::openBook("D01");
        QCOMPARE(rows(db, movements), (QList<QStringList>{{"goods_no", "ledger_no", "ledger_qty",
                                                           "ledger_price", "ledger_amount"},
                                                          {"G2", "RN3", "10", "12", "120"},
                                                          {"G2", "RN4", "10", "8", "80"},
                                                          {"G2", "SB3", "-10", "10", "-100"},
                                                          {"G2", "RP1", "-9", "12", "-108"},
                                                          {"G2", "RP1", "0", "0", "18"},
                                                          {"G4", "RN7", "10", "4", "40"},
                                                          {"G4", "RN8", "10", "6", "60"},
                                                          {"S01", "RN1", "10", "30", "300"},
                                                          {"S01", "SB1", "-4", "30", "-120"},
                                                          {"S01", "RN2", "10", "40", "400"},
                                                          {"S02", "RN5", "3", "5", "15"},
                                                          {"S02", "SB4", "-1", "5", "-5"},
                                                          {"S02", "RN6", "2", "9.5", "19"}}));
        // The actual stock summary and the movements close on one value: 16 x 36.25, 1 x 10.00,
        // and S02's 29.00, 4 at the cost its movements leave it, 7.25 (the book's 7.00 goes).
        QCOMPARE(rows(db, values), (QList<QStringList>{{"goods_no", "qty", "amount"},
                                                       {"G2", "1", "10"},
                                                       {"G4", "20", "100"},
                                                       {"S01", "16", "580"},
                                                       {"S02", "4", "29"}}));
        QCOMPARE(stockSummary(db, {"-1", ""}, false, ValueColumn + 1),
                 (QList<QStringList>{{"t_goods_no", "t_goods_name", "t_spec", "t_unit", "t_qty_sum",
                                      "t_cost", "t_amount_sum"},
                                     {"G2", "螺母", "<null>", "", "1", "10", "10"},
                                     {"G4", "垫圈", "<null>", "", "20", "5", "100"},
                                     {"S01", "扳手", "<null>", "", "16", "36.25", "580"},
                                     {"S02", "螺丝刀", "<null>", "", "4", "7.25", "29"}}));
        QCOMPARE(rows(db, "SELECT Goods_No, Goods_Cost, Goods_Price FROM T001_Goods "
                          "ORDER BY Goods_No"),
                 (QList<QStringList>{{"goods_no", "goods_cost", "goods_price"},
                                     {"G2", "10", "15"},
                                     {"G4", "5", "2"},
                                     {"S01", "36.25", "50"},
                                     {"S02", "7.25", "9"}}));
    }

    // An upgrade stopped where the views are made (a table stands under a view's name) keeps
    // the scripts it ran and every row; the next open makes the views.
    void anUpgradeStoppedAtTheViewsIsFinishedAtTheNextOpen()
    {
        m_engine->create("D01");
        int ledgerRows = 0;
        {
            sql::ScopedConnection made("D01");
            book::migrate(made.db(), book::Schema::Book, 90);
            runSeeds(made.db(), 90);
            runText(made.db(), before("P005_StockLedgerRebuild"), {});
            ledgerRows = sql::scalar(made.db(), "SELECT COUNT(*) FROM T005_StockLedger").toInt();
            QVERIFY(ledgerRows > 0);
            sql::exec(made.db(), "CREATE TABLE V005_AccountBalance (x INTEGER)");
        }
        QVERIFY_THROWS_EXCEPTION(sql::Error, book::openBook("D01", "first"));
        QSqlDatabase::removeDatabase("first");
        {
            sql::ScopedConnection stopped("D01");
            QCOMPARE(book::schemaVersion(stopped.db(), book::Schema::Book),
                     book::latestVersion(book::Schema::Book));
            QCOMPARE(sql::scalar(stopped.db(), "SELECT COUNT(*) FROM T005_StockLedger "
                                               "WHERE Ledger_Side = 0")
                         .toInt(),
                     ledgerRows);
            sql::exec(stopped.db(), "DROP TABLE V005_AccountBalance");
        }
        const QSqlDatabase db = book::openBook("D01");
        QCOMPARE(sql::scalar(db, "SELECT Account_Balance FROM V005_AccountBalance "
                                 "WHERE Account_ID = 1")
                     .toDouble(),
                 4880.0);
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM T005_StockLedger").toInt(), ledgerRows);
    }

    // The demonstration book's accounts: each opening amount, less the cash purchase (现金, 120)
    // and the payment's actual amount (银行, 966) and the prepayment (银行, 500) paid from them,
    // with the cash sale (现金, 40), the receipt's actual amount (银行, 159) and the sales
    // prepayment (银行, 1000) received; the transfers (银行 to 现金 3000, 现金 to 建行 1500),
    // the other expenses (银行 4500, 现金 260.5) and the other receipt (银行 86.4).
    void accountBalancesOfTheDemonstrationBook()
    {
        const QString file =
            QDir(QStringLiteral(NORLO_PROGRAM_DIR)).filePath(book::SampleBookTemplate);
        book::restoreBackup(*m_engine, file, "D01", {}, false);
        const QSqlDatabase db = book::openBook("D01");
        QCOMPARE(rows(db, "SELECT Account_ID, Account_Balance FROM V005_AccountBalance "
                          "ORDER BY Account_ID"),
                 (QList<QStringList>{{"account_id", "account_balance"},
                                     {"1", "6159.5"},
                                     {"2", "112279.4"},
                                     {"3", "31500"}}));
        // A return refunded in cash brings its amount back; one set off against the account
        // moves no money.
        sql::exec(db, "UPDATE T002_PurchaseReturnA SET PurchaseReturnA_Type = '退还现款', "
                      "Account_ID = 3");
        QCOMPARE(sql::scalar(db, "SELECT Account_Balance FROM V005_AccountBalance "
                                 "WHERE Account_ID = 3")
                     .toDouble(),
                 31564.0);
        QCOMPARE(rows(db, "SELECT Money_Kind, Money_No, Money_Type, Account_ID, Money_Amount "
                          "FROM V005_MoneyMovement WHERE Money_Kind <> 'Account' "
                          "ORDER BY Money_Date, Money_No, Account_ID"),
                 (QList<QStringList>{
                     {"money_kind", "money_no", "money_type", "account_id", "money_amount"},
                     {"AccountTurn", "AT-202403050001", "帐户转账", "1", "3000"},
                     {"AccountTurn", "AT-202403050001", "帐户转账", "2", "-3000"},
                     {"PurchaseReturn", "RP-202403080001", "采购退货", "3", "64"},
                     {"CashOrder", "CO-202403100001", "现金采购", "1", "-120"},
                     {"OtherExpense", "OE-202403100001", "其他支出", "2", "-4500"},
                     {"SalesCash", "SC-202403120001", "现金销售", "1", "40"},
                     {"Payment", "PM-202403150001", "采购付款", "2", "-966"},
                     {"OtherExpense", "OE-202403180001", "其他支出", "1", "-260.5"},
                     {"SalesReceive", "SRE-202403180001", "销售收款", "2", "159"},
                     {"PriorPay", "PP-202403200001", "采购预付", "2", "-500"},
                     {"SalesPrior", "SP-202403200001", "销售预收", "2", "1000"},
                     {"OtherReceipt", "OR-202403210001", "其他收入", "2", "86.4"},
                     {"AccountTurn", "AT-202403250001", "帐户转账", "1", "-1500"},
                     {"AccountTurn", "AT-202403250001", "帐户转账", "3", "1500"}}));
    }

    // The opening balances the reports read: a partner's balance carried into a range, and a
    // goods' stock before it.
    void openingBalancesBeforeARange()
    {
        const QString file =
            QDir(QStringLiteral(NORLO_PROGRAM_DIR)).filePath(book::SampleBookTemplate);
        book::restoreBackup(*m_engine, file, "D01", {}, false);
        const QSqlDatabase db = book::openBook("D01");
        const auto count = [&](const char *procedure, const QVariant &start, const char *partner) {
            return sql::callProcedure(db, procedure, {start, "2024-12-31", 0, partner});
        };
        // Each supplier's carried balance is the sum of its movements dated before the start,
        // as P005_AccPayCount carries it; a time of day on the start is not read.
        for (const char *start : {"2024-01-01", "2024-03-09", "2024-03-15", "2024-03-16",
                                  "2024-03-15 18:00:00", "2025-01-01"}) {
            QSqlQuery sums =
                sql::callProcedure(db, "P005_AccPayCount",
                                   {QString::fromLatin1(start).left(10), "2025-12-31", "-1", ""});
            while (sums.next()) {
                QSqlQuery one =
                    count("P005_AccountPayableSum", start, qPrintable(sums.value(0).toString()));
                QVERIFY(one.next());
                QCOMPARE(one.value(0).toDouble(), sums.value(2).toDouble());
            }
            QSqlQuery clients =
                sql::callProcedure(db, "P005_ReceiveSL",
                                   {QString::fromLatin1(start).left(10), "2025-12-31", "-1", ""});
            while (clients.next()) {
                QSqlQuery one =
                    count("P005_ReceiveSListSum", start, qPrintable(clients.value(0).toString()));
                QVERIFY(one.next());
                QCOMPARE(one.value(0).toDouble(), clients.value(2).toDouble());
            }
        }
        QSqlQuery none = count("P005_AccountPayableSum", "2024-12-31", "NO-SUCH");
        QVERIFY(none.next());
        QCOMPARE(none.value(0).toDouble(), 0.0);

        // The goods' stock before the start bound, over every store, from the ledger.
        const auto opening = [&](const QVariant &start, const char *goods) {
            QSqlQuery row =
                sql::callProcedure(db, "P005_StoreGoodsList1", {start, "2024-12-31", 0, goods});
            return row.next() ? QStringList{row.value(0).toString(), row.value(1).toString()}
                              : QStringList{};
        };
        QSqlQuery goods = sql::exec(db, "SELECT DISTINCT Goods_No FROM T005_StockLedger");
        while (goods.next()) {
            const QString number = goods.value(0).toString();
            for (const char *start : {"2024-01-01", "2024-03-08", "2024-03-09", "2030-01-01"}) {
                QSqlQuery expected = sql::exec(
                    db,
                    "SELECT COALESCE(SUM(Ledger_Qty), 0), COALESCE(SUM(Ledger_Amount), 0) "
                    "FROM T005_StockLedger WHERE Goods_No = ? AND Ledger_Date < ?",
                    {number, start});
                QVERIFY(expected.next());
                const QStringList got = opening(start, qPrintable(number));
                QCOMPARE(got.value(0).toDouble(), expected.value(0).toDouble());
                QCOMPARE(got.value(1).toDouble(), expected.value(1).toDouble());
            }
        }
        QCOMPARE(opening(QDateTime(QDate(2030, 1, 1), QTime(8, 0)), "NO-SUCH"),
                 (QStringList{"0", "0"}));
    }

    // A kind added by one row of the table, moving goods out of one store and into another,
    // gets its procedures and its place in every union view, and the ledger a row per side.
    void aKindAddedByOneRowJoinsEverything()
    {
        const QString folder = m_dir->filePath("kinds");
        QDir().mkpath(folder);
        const QString table = QDir(folder).filePath("kinds.cmake");
        {
            QFile file(table);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("include(" NORLO_SOURCE_DIR "/book/kinds/kinds.cmake)\n"
                       "document_kind(TestMove TYPE 测试调拨\n"
                       "    HEADER T009_TestMoveA LINES T009_TestMoveB PARTNER Client\n"
                       "    PROCEDURES P009\n"
                       "    LIST a.@A_ID a.@A_No a.@A_Date a.Client_NO c.Client_Name a.@A_CHECK\n"
                       "        \"COALESCE(si.Store_Name, '') AS StoreIn_Name\"\n"
                       "    JOINS \"LEFT JOIN T001_Store si ON si.Store_ID = a.StoreIn_ID\"\n"
                       "    SEARCH a.@A_No c.Client_Name\n"
                       "    LINE_FIND b.@B_ID b.Goods_No g.Goods_Name b.@B_Qty\n"
                       "    PRINT a.@A_No c.Client_Name st.Store_Name b.Goods_No b.@B_Qty\n"
                       "    STOCK a.Store_ID - a.StoreIn_ID +\n"
                       "    DEALINGS -\n"
                       "    BALANCE 0 a.@A_Amount 0\n"
                       "    MONEY a.Account_ID a.@A_Amount)\n");
        }
        QProcess cmake;
        cmake.start(QStringLiteral(NORLO_CMAKE_COMMAND),
                    {"-DNORLO_KINDS_TABLE=" + table, "-DNORLO_KINDS_OUT=" + folder, "-P",
                     QStringLiteral(NORLO_SOURCE_DIR "/book/kinds/generate.cmake")});
        QVERIFY(cmake.waitForFinished(60000));
        QVERIFY2(cmake.exitCode() == 0, cmake.readAllStandardError().constData());

        m_engine->create("D01");
        const QSqlDatabase db = book::openBook("D01");
        runSeeds(db, book::latestVersion(book::Schema::Book));
        sql::runScript(db, "CREATE TABLE T009_TestMoveA (TestMoveA_ID INTEGER PRIMARY KEY, "
                           "TestMoveA_No {ci_text} NOT NULL, TestMoveA_Date {date}, "
                           "Client_NO {ci_text}, Store_ID INTEGER, StoreIn_ID INTEGER, "
                           "Account_ID INTEGER, TestMoveA_Amount DOUBLE PRECISION, "
                           "TestMoveA_CHECK SMALLINT NOT NULL DEFAULT 0);"
                           "CREATE TABLE T009_TestMoveB (TestMoveB_ID INTEGER PRIMARY KEY, "
                           "TestMoveB_No {ci_text} NOT NULL, Goods_No {ci_text}, "
                           "TestMoveB_Qty DOUBLE PRECISION, TestMoveB_DPrice DOUBLE PRECISION, "
                           "TestMoveB_Amount DOUBLE PRECISION);"
                           "INSERT INTO T009_TestMoveA VALUES (1, 'TM_1', '2024-06-01', 'C001', "
                           "1, 2, 3, 40, 0);"
                           "INSERT INTO T009_TestMoveB VALUES (7, 'TM_1', 'W01', 5, 8, 40)");
        sql::runScript(db, readFile(QDir(folder).filePath("views/kinds.sql")));
        const auto procedure = [&](const char *name, const QVariantList &args) {
            return rowsOf(runText(
                db, readFile(QDir(folder).filePath(QStringLiteral("procedures/%1.sql").arg(name))),
                args));
        };
        const auto list = procedure("P009_TestMoveAList", {"2024-01-01", "2024-12-31", "0", "m_"});
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1).value(1), "TM_1");
        QCOMPARE(list.at(1).value(5), "未审");
        QCOMPARE(list.at(1).value(6), "原料仓");
        QCOMPARE(procedure("P009_TestMoveAList", {"2024-01-01", "2024-12-31", "0", "%"}).size(), 1);
        QCOMPARE(procedure("P009_TestMoveAFind", {1}).size(), 2);
        QCOMPARE(procedure("P009_TestMoveBFind", {"TM_1"}).at(1),
                 (QStringList{"7", "W01",
                              sql::scalar(db, "SELECT Goods_Name FROM T001_Goods "
                                              "WHERE Goods_No = 'W01'")
                                  .toString(),
                              "5"}));
        QCOMPARE(procedure("P009_TestMoveBList", {"TM_1"}).size(), 2);

        QCOMPARE(rows(db, "SELECT Move_Side, Store_ID, Move_Qty, Move_Amount, Move_Partner "
                          "FROM V005_StockMovement WHERE Move_Kind = 'TestMove' "
                          "ORDER BY Move_Side"),
                 (QList<QStringList>{
                     {"move_side", "store_id", "move_qty", "move_amount", "move_partner"},
                     // A kind that sets no cost moves at the goods' cost (W01: 1.20).
                     {"0", "1", "-5", "-6", "华强电子"},
                     {"1", "2", "5", "6", "华强电子"}}));
        sql::callProcedure(db, "P005_StockLedgerRebuild");
        QCOMPARE(rows(db, "SELECT Ledger_Side, Store_ID, Ledger_Qty FROM T005_StockLedger "
                          "WHERE Ledger_Kind = 'TestMove' ORDER BY Ledger_Side"),
                 (QList<QStringList>{{"ledger_side", "store_id", "ledger_qty"},
                                     {"0", "1", "-5"},
                                     {"1", "2", "5"}}));
        QCOMPARE(
            sql::scalar(db, "SELECT T_QTY FROM V005_ClientSCList WHERE T_NO = 'TM_1'").toDouble(),
            -5.0);
        QCOMPARE(
            sql::scalar(db, "SELECT T_RPay FROM V005_ReceiveSList WHERE T_NO = 'TM_1'").toDouble(),
            40.0);
        QCOMPARE(sql::scalar(db, "SELECT Money_Amount FROM V005_MoneyMovement "
                                 "WHERE Money_No = 'TM_1' AND Account_ID = 3")
                     .toDouble(),
                 40.0);
        // The purchasing kinds keep their places.
        QVERIFY(sql::scalar(db, "SELECT COUNT(*) FROM V005_SupplierAllGoods").toInt() > 0);
    }

    // The save's cost rule and the ledger read a kind's directions from the table.
    void theTableSaysEachKindsDirectionsOnce()
    {
        const auto receiving = book::documentKindDirections("ReceivingNote");
        QVERIFY(receiving);
        QCOMPARE(receiving->costSign, 1);
        QCOMPARE(receiving->stockKind(), "ReceivingNote");
        QCOMPARE(receiving->stockSides, QList<int>{1});
        QCOMPARE(book::documentKindDirections("PurchaseReturn")->costSign, -1);
        QCOMPARE(book::documentKindDirections("PurchaseReturn")->stockSides, QList<int>{-1});
        QCOMPARE(book::documentKindDirections("CashOrder")->costSign, 1);
        QCOMPARE(book::documentKindDirections("PurchaseOrder")->stockKind(), QString());
        QCOMPARE(book::documentKindDirections("Payment")->costSign, 0);
        QVERIFY(!book::documentKindDirections("NoSuchKind"));
    }
};

NORLO_TEST(TestDocumentKinds)
#include "tst_documentkinds.moc"
