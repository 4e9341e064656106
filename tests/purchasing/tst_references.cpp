/*
 * Probes the table of referring columns against the real schema, then tests both uses of it in a
 * fixture book: asking whether a goods, partner or store may be deleted, and saving a receiving
 * note whose goods, store or supplier has gone. The rows a test needs are added on the main
 * connection first, and the document store then works on the same book. Deletes in the save test
 * are plain SQL, so the save itself has to notice the missing row.
 */
#include "support/testmain.h"

#include "purchasingfixture.h"

#include "core/references.h"
#include "support/testengine.h"

using namespace purchasingtest;
using references::Referenced;

// What stored rows name a goods, partner or store: the delete is refused saying what names
// it, and a save naming one that is gone is refused inside its transaction.
class TestReferences : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    // Qt Test runs this before each test function and each data row, so the fixed keys N1, N-S and
    // store 7 can be inserted again every time.
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    // Every row of the table names a table and column of the book.
    void everyReferringColumnIsInTheBook()
    {
        for (const references::ReferringColumn &c : references::referringColumns()) {
            try {
                // The false condition returns no rows; running the statement is enough to make the
                // engine resolve both names and throw if one is unknown.
                sql::exec(sql::mainConnection(),
                          QString("SELECT %1 FROM %2 WHERE 1 = 0")
                              .arg(sql::quoteName(c.column), sql::quoteName(c.table)));
                if (!c.condition.isEmpty()) {
                    // The condition is SQL text, so it goes in unquoted, and it gets its own query
                    // so that the names inside it are resolved too.
                    sql::exec(sql::mainConnection(),
                              QString("SELECT 1 FROM %1 WHERE %2 AND 1 = 0")
                                  .arg(sql::quoteName(c.table), c.condition));
                }
            } catch (const sql::Error &e) {
                // QFAIL returns from the function, so the first bad entry ends the loop.
                QFAIL(qPrintable(c.table + "." + c.column + ": " + e.message()));
            }
        }
    }

    void deleteRefusedWhileNamed_data()
    {
        QTest::addColumn<int>("thing");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("message"); // empty: nothing names it
        // The key is lower case here while the save test writes S01, so letter case must not
        // matter.
        QTest::newRow("goods with opening stock") << int(Referenced::Goods) << QVariant("s01")
                                                  << "提示:该货品已在库存初始化中使用,不能删除.";
        QTest::newRow("goods only in a note") << int(Referenced::Goods) << QVariant("N1")
                                              << "提示:该货品已在采购收货单中使用,不能删除.";
        QTest::newRow("goods in a packing rule") << int(Referenced::Goods) << QVariant("N2")
                                                 << "提示:该货品已在货品装箱规则中使用,不能删除.";
        QTest::newRow("goods named by nothing") << int(Referenced::Goods) << QVariant("N3") << "";
        QTest::newRow("supplier with an opening balance")
            << int(Referenced::Supplier) << QVariant("S001")
            << "提示:该供应商已在期初应收应付中使用,不能删除.";
        QTest::newRow("supplier of a note") << int(Referenced::Supplier) << QVariant("N-S")
                                            << "提示:该供应商已在采购收货单中使用,不能删除.";
        // An empty message is expected although an opening row exists: a row holding only zero
        // does not block the delete.
        QTest::newRow("client with a zero opening row only")
            << int(Referenced::Client) << QVariant("C004") << "";
        QTest::newRow("store with opening stock")
            << int(Referenced::Store) << QVariant(1) << "提示:该仓库已在库存初始化中使用,不能删除.";
        QTest::newRow("store of a packing rule") << int(Referenced::Store) << QVariant(7)
                                                 << "提示:该仓库已在货品装箱规则中使用,不能删除.";
    }

    void deleteRefusedWhileNamed()
    {
        QFETCH(int, thing);
        QFETCH(QVariant, key);
        QFETCH(QString, message);
        const QSqlDatabase db = sql::mainConnection();
        goodsrows::addGoods("N1", 5, 8);
        goodsrows::addGoods("N2", 5, 8);
        goodsrows::addGoods("N3", 5, 8);
        sql::exec(db, "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name) "
                      "VALUES (90, 'N-S', '新供应商')");
        sql::exec(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (7, '新仓')");
        sql::exec(db, "INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_BgoodsID, "
                      "GoodsBox_Bstore, GoodsBox_SgoodsID, GoodsBox_Sstore, GoodsBox_SumQty) "
                      "VALUES (90, 'N2', 7, 'S02', 7, 10)");
        // The note uses store 2, leaving store 7 named by the packing rule alone, and N1 is named
        // by this note alone.
        QVERIFY(store(purchasing::receivingNote())
                    .add(receivingNote("RN-N1", "N-S", 2, {line("N1", 1, 5)}))
                    .saved());
        sql::Transaction transaction(db);
        const std::optional<QString> refusal =
            references::deleteRefusal(db, Referenced(thing), key);
        // No refusal becomes an empty string, which matches the rows expecting "".
        QCOMPARE(refusal.value_or(QString()), message);
    }

    // A receiving note open on one computer while another deletes a goods, the supplier or
    // the store it names: the save is refused inside its transaction, naming the line's cell
    // or the box, and writes nothing.
    void aSaveNamingWhatIsGoneIsRefused()
    {
        const QSqlDatabase db = sql::mainConnection();
        goodsrows::addGoods("N1", 5, 8);
        sql::exec(db, "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name) "
                      "VALUES (90, 'N-S', '新供应商')");
        sql::exec(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (7, '新仓')");
        const int notes = value("SELECT COUNT(*) FROM T002_ReceivingNoteA").toInt();
        const int ledger = value("SELECT COUNT(*) FROM T005_StockLedger").toInt();
        documents::DocumentLine gone = line("N1", 2, 5);
        // The grid row is set by hand because the refusal reports it: the missing goods is
        // expected as row 2 in both the message and gridRow.
        gone.gridRow = 2;
        documents::DocumentLine first = line("S01", 1, 5);
        first.gridRow = 1;
        documents::DocumentDraft draft = receivingNote("RN-N2", "N-S", 7, {first, gone});
        draft.shown = {{"Supplier_NO", "新供应商"}, {"Store_ID", "新仓"}}; // as the boxes show them
        sql::exec(db, "DELETE FROM T001_Goods WHERE Goods_No = 'N1'");
        documents::SaveResult saved = store(purchasing::receivingNote()).add(draft);
        QVERIFY(!saved.saved());
        QCOMPARE(saved.refusal->message, QString("提示:第2行的货品(N1)已经被删除,不能保存."));
        QCOMPARE(saved.refusal->column, QString("Goods_No"));
        QCOMPARE(saved.refusal->gridRow, 2);
        // N1 is still missing when the same draft is saved again, yet the store is now reported,
        // so the header is checked before the lines.
        sql::exec(db, "DELETE FROM T001_Store WHERE Store_ID = 7");
        saved = store(purchasing::receivingNote()).add(draft);
        QCOMPARE(saved.refusal->message, QString("提示:仓库(新仓)已经被删除,不能保存."));
        QCOMPARE(saved.refusal->column, QString("Store_ID"));
        // With all three gone the supplier is reported, so it is checked ahead of the store.
        sql::exec(db, "DELETE FROM T001_Supplier WHERE Supplier_NO = 'N-S'");
        saved = store(purchasing::receivingNote()).add(draft);
        QCOMPARE(saved.refusal->message, QString("提示:供应商(新供应商)已经被删除,不能保存."));
        QCOMPARE(saved.refusal->column, QString("Supplier_NO"));
        // Compared after all three refusals, so a header or ledger row left by any of them would
        // show.
        QCOMPARE(value("SELECT COUNT(*) FROM T002_ReceivingNoteA").toInt(), notes);
        QCOMPARE(value("SELECT COUNT(*) FROM T005_StockLedger").toInt(), ledger);
    }
};

// The .moc include below is needed because a Q_OBJECT class is defined in a .cpp file.
NORLO_TEST(TestReferences)
#include "tst_references.moc"
