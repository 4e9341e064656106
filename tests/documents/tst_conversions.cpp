#include "support/testmain.h"

#include "book/book.h"
#include "book/stock/wholeledger.h"
#include "goods/split/splitstore.h"
#include "keptstock.h"
#include "kinddrafts.h"
#include "support/bookfixture.h"
#include "support/previousrelease.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using documents::DocumentDraft;
using documents::DocumentStore;
using kinddrafts::kindOf;

namespace {

// A goods' stock over all stores, its value and its cost, as the book keeps them.
QString goodsFigures(const QSqlDatabase &db, const QString &goods)
{
    QSqlQuery row = sql::exec(db,
                              "SELECT COALESCE(k.Stock_Qty, 0), COALESCE(k.Stock_Amount, 0), "
                              "g.Goods_Cost FROM T001_Goods g LEFT JOIN T005_GoodsStock k ON "
                              "k.Goods_No = g.Goods_No WHERE g.Goods_No = ?",
                              {goods});
    if (!row.next()) {
        return QStringLiteral("no goods %1").arg(goods);
    }
    return QStringLiteral("%1 worth %2 at %3")
        .arg(row.value(0).toDouble())
        .arg(row.value(1).toDouble(), 0, 'f', 2)
        .arg(row.value(2).toDouble(), 0, 'f', 2);
}

// The rows of a goods in the ledger, in the order of the saves: type, quantity, unit price and
// value, and how the value was made.
QStringList ledgerRows(const QSqlDatabase &db, const QString &goods)
{
    QSqlQuery rows = sql::exec(db,
                               "SELECT l.Ledger_Type, l.Ledger_Qty, l.Ledger_Price, "
                               "l.Ledger_Amount, l.Ledger_AtCost FROM T005_StockLedger l JOIN "
                               "T005_DocumentPlace p ON p.Place_Kind = l.Ledger_Kind AND "
                               "p.Place_No = l.Ledger_No AND p.Place_Line = 0 WHERE l.Goods_No = "
                               "? ORDER BY p.Place_Seq, l.Ledger_LineID, l.Ledger_Side",
                               {goods});
    QStringList out;
    while (rows.next()) {
        out.append(QStringLiteral("%1 %2 @ %3 = %4 (%5)")
                       .arg(rows.value(0).toString())
                       .arg(rows.value(1).toDouble())
                       .arg(rows.value(2).toDouble(), 0, 'f', 2)
                       .arg(rows.value(3).toDouble(), 0, 'f', 2)
                       .arg(rows.value(4).toInt()));
    }
    return out;
}

} // namespace

// A conversion moves value; it does not make or lose it: the boxes a sale opens, a goods split
// into its parts and parts assembled into a goods bring in, on their entry, the value their issue
// took out, and set the goods' moving average as a purchase would; a change of the past, the
// walk of the whole ledger and the upgrade of a previous release's book follow it.
class TestConversions : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

    // A document of the kind: its lines (goods, quantity, price) into or out of store 71.
    DocumentDraft draft(const QString &noun,
                        const QList<std::tuple<QString, double, double>> &lines)
    {
        DocumentDraft d = kinddrafts::draftOf(kindOf(noun), db, QList<double>(lines.size(), 1));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            documents::DocumentLine &l = d.lines[i];
            l.goodsNo = std::get<0>(lines.at(i));
            l.qty = std::get<1>(lines.at(i));
            l.price = l.dprice = std::get<2>(lines.at(i));
            l.amount = l.qty * l.price;
        }
        return d;
    }

    QString add(const QString &noun, const QList<std::tuple<QString, double, double>> &lines)
    {
        const documents::SaveResult saved = DocumentStore(kindOf(noun), db).add(draft(noun, lines));
        if (!saved.saved()) {
            qWarning("%s not saved", qPrintable(noun));
        }
        return saved.number;
    }

    qint64 idOf(const QString &noun, const QString &number)
    {
        const DocumentKind &kind = kindOf(noun);
        return sql::scalar(db,
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(kind.header.id, kind.headerTable, kind.header.number),
                           {number})
            .toLongLong();
    }

    using DocumentKind = documents::DocumentKind;

    // The shop's month: box G02 bought 3 @ 18.00; bottle G01 never bought (cost 0.00); one G02
    // holds ten G01, both in 北仓; a sale of 15 G01 opens two boxes. Returns the receiving note.
    QString boxesOpenedForASale()
    {
        const QString note = add("ReceivingNote", {{"G02", 3, 18}});
        add("SalesBill", {{"G01", 15, 5}});
        return note;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        session().currentUserName = "王强";
    }
    void init()
    {
        kinddrafts::resetBook(db);
        sql::exec(db, "DELETE FROM T001_Goods WHERE Goods_No IN ('G01', 'G02', 'SA', 'SB', "
                      "'SC', 'SD')");
        sql::exec(db, "DELETE FROM T001_GoodsBOX");
        for (const char *table : {"T001_GoodsSplit", "T001_GoodsCompose"}) {
            sql::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
        sql::exec(db, "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Cost, "
                      "Goods_Price, Goods_CostType, Goods_PriceType) VALUES "
                      "(81, 'G01', '瓶装', 0, 5, '移动加权平均法', '指定销售价'), "
                      "(82, 'G02', '整箱', 0, 45, '移动加权平均法', '指定销售价'), "
                      "(83, 'SA', '原件', 50, 80, '移动加权平均法', '指定销售价'), "
                      "(84, 'SB', '部件乙', 0, 30, '移动加权平均法', '指定销售价'), "
                      "(85, 'SC', '部件丙', 0, 30, '移动加权平均法', '指定销售价'), "
                      "(86, 'SD', '组件', 0, 120, '移动加权平均法', '指定销售价')");
        sql::exec(db, "INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_BgoodsID, "
                      "GoodsBox_Bstore, GoodsBox_SgoodsID, GoodsBox_Sstore, GoodsBox_SumQty) "
                      "VALUES (81, 'G02', 71, 'G01', 71, 10)");
    }
    void cleanupTestCase()
    {
        db = QSqlDatabase();
        f.reset();
    }

    // The bottles come in at what the boxes cost, and the sale takes them out at that.
    void boxesOpenedBringTheirValueIn()
    {
        boxesOpenedForASale();
        QCOMPARE(goodsFigures(db, "G02"), QString("1 worth 18.00 at 18.00"));
        QCOMPARE(goodsFigures(db, "G01"), QString("5 worth 9.00 at 1.80"));
        QCOMPARE(ledgerRows(db, "G02"), (QStringList{"采购收货 3 @ 18.00 = 54.00 (0)",
                                                     "其他出库 -2 @ 18.00 = -36.00 (1)"}));
        QCOMPARE(ledgerRows(db, "G01"), (QStringList{"其它入库 20 @ 1.80 = 36.00 (0)",
                                                     "销售开单 -15 @ 1.80 = -27.00 (1)"}));
        // The documents keep their own prices.
        QCOMPARE(sql::scalar(db, "SELECT StoreOEntryB_Price FROM T004_StoreOEntryB").toDouble(),
                 5.0);
        CHECK_KEPT(db, "opened");
    }

    // The box bought dearer after all: the bottles and the sale follow; the purchase gone, the
    // boxes came out at the cost they had, and so did the bottles.
    void aChangeOfTheBoxesPurchaseReachesTheBottles()
    {
        const QString note = boxesOpenedForASale();
        DocumentStore notes(kindOf("ReceivingNote"), db);
        DocumentDraft d = draft("ReceivingNote", {{"G02", 3, 20}});
        d.set(kindOf("ReceivingNote").header.number, note);
        QVERIFY(notes.change(idOf("ReceivingNote", note), d).saved());
        QCOMPARE(goodsFigures(db, "G02"), QString("1 worth 20.00 at 20.00"));
        QCOMPARE(goodsFigures(db, "G01"), QString("5 worth 10.00 at 2.00"));
        QCOMPARE(ledgerRows(db, "G01"), (QStringList{"其它入库 20 @ 2.00 = 40.00 (0)",
                                                     "销售开单 -15 @ 2.00 = -30.00 (1)"}));
        CHECK_KEPT(db, "changed");

        QCOMPARE(notes.remove(idOf("ReceivingNote", note)), std::nullopt);
        QCOMPARE(goodsFigures(db, "G02"), QString("-2 worth 0.00 at 0.00"));
        QCOMPARE(goodsFigures(db, "G01"), QString("5 worth 0.00 at 0.00"));
        CHECK_KEPT(db, "deleted");
    }

    // An entry whose issue is gone is one as any other: at the cost.
    void anEntryWithoutItsIssueIsAtTheCost()
    {
        add("ReceivingNote", {{"G01", 10, 3}});
        add("ReceivingNote", {{"G02", 3, 18}});
        add("SalesBill", {{"G01", 15, 5}});
        // 10 at 3.00, and one box for the five short: 10 at 1.80; 20 worth 48.00, cost 2.40.
        QCOMPARE(goodsFigures(db, "G01"), QString("5 worth 12.00 at 2.40"));
        const QString box = sql::scalar(db, "SELECT StoreEOutA_No FROM T004_StoreEOutA").toString();
        QVERIFY(box.startsWith("BOX-"));
        QCOMPARE(sql::scalar(db, "SELECT StoreOEntryA_No FROM T004_StoreOEntryA").toString(), box);
        const DocumentKind &issues = kindOf("StoreEOut");
        QCOMPARE(DocumentStore(issues, db).remove(idOf("StoreEOut", box)), std::nullopt);
        // The ten bottles come in at the cost of 3.00 the stock had.
        QCOMPARE(ledgerRows(db, "G01"),
                 (QStringList{"采购收货 10 @ 3.00 = 30.00 (0)", "其它入库 10 @ 3.00 = 30.00 (1)",
                              "销售开单 -15 @ 3.00 = -45.00 (1)"}));
        QCOMPARE(goodsFigures(db, "G01"), QString("5 worth 15.00 at 3.00"));
        CHECK_KEPT(db, "issue deleted");
    }

    // A split shares what the goods split took out over its parts by their amounts; an
    // assembly brings in what its parts took out.
    void aSplitAndAnAssemblyMoveTheirValue()
    {
        add("ReceivingNote", {{"SA", 3, 50}});
        split::Record record;
        record.kind = split::Kind::Split;
        record.date = QDate::currentDate();
        record.storeId = 71;
        record.goodsNo = "SA";
        record.qty = 2;
        record.price = 80;
        record.operatorName = "王强";
        record.lines = {{"SB", 3, 0, 0, 20, 60, {}}, {"SC", 1, 0, 0, 20, 20, {}}};
        split::save(db, record);
        // 100.00 out: 75.00 and 25.00 in.
        QCOMPARE(goodsFigures(db, "SA"), QString("1 worth 50.00 at 50.00"));
        QCOMPARE(goodsFigures(db, "SB"), QString("3 worth 75.00 at 25.00"));
        QCOMPARE(goodsFigures(db, "SC"), QString("1 worth 25.00 at 25.00"));

        record.kind = split::Kind::Compose;
        record.goodsNo = "SD";
        record.qty = 1;
        record.price = 120;
        record.lines = {{"SA", 1, 0, 0, 80, 80, {}}, {"SB", 2, 0, 0, 30, 60, {}}};
        split::save(db, record);
        QCOMPARE(goodsFigures(db, "SD"), QString("1 worth 100.00 at 100.00"));
        QCOMPARE(goodsFigures(db, "SB"), QString("1 worth 25.00 at 25.00"));
        CHECK_KEPT(db, "split and assembled");
    }

    // The whole ledger walked again, and a book of the previous release upgraded, give what the
    // saves gave.
    void theWholeWalkAndTheUpgradeGiveWhatTheSavesGave()
    {
        const QString note = boxesOpenedForASale();
        add("ReceivingNote", {{"G02", 2, 24}});
        add("SalesBill", {{"G01", 20, 5}});
        QStringList saved;
        for (const char *goods : {"G01", "G02"}) {
            saved << goodsFigures(db, goods) << ledgerRows(db, goods);
        }
        QCOMPARE(saved.at(0), QString("5 worth 10.60 at 2.12"));
        const auto figures = [this] {
            QStringList now;
            for (const char *goods : {"G01", "G02"}) {
                now << goodsFigures(db, goods) << ledgerRows(db, goods);
            }
            return now;
        };
        previousrelease::make(db);
        previousrelease::restored(db);
        book::migrate(db, book::Schema::Book);
        QCOMPARE(figures(), saved);
        stock::rebuildLedger(db);
        QCOMPARE(figures(), saved);
        CHECK_KEPT(db, "upgraded");
    }
};

NORLO_TEST(TestConversions)
#include "tst_conversions.moc"
