#include "support/testmain.h"

#include "purchasingfixture.h"

#include "book/documentkinds.h"
#include "core/documents/documentstore.h"
#include "support/testengine.h"

#include <atomic>
#include <thread>

Q_DECLARE_METATYPE(documents::DocumentLine)

using namespace purchasingtest;
using documents::DocumentDraft;
using documents::DocumentLine;
using documents::DocumentStore;

namespace {

const QString Day = QStringLiteral("2025-03-10");

DocumentDraft purchaseReturn(const QString &number, const QString &supplier,
                             const QList<DocumentLine> &lines,
                             const QString &type = QStringLiteral("冲抵往来"))
{
    DocumentDraft d;
    d.header = {{"PurchaseReturnA_No", number},
                {"PurchaseReturnA_Date", Day},
                {"Supplier_NO", supplier},
                {"Store_ID", 1},
                {"PurchaseReturnA_Note", QStringLiteral("收据")},
                {"PurchaseReturnA_Type", type},
                {"PayType_ID", 0},
                {"Account_ID", 0},
                {"PurchaseReturnA_Discount", 100}};
    d.lines = lines;
    return d;
}

DocumentDraft cashOrder(const QString &number, const QList<DocumentLine> &lines)
{
    DocumentDraft d;
    d.header = {{"CashOrderA_No", number}, {"CashOrderA_Date", Day},     {"Supplier_NO", "S002"},
                {"Store_ID", 1},           {"CashOrderA_Discount", 100}, {"PayType_ID", 1},
                {"Account_ID", 0}};
    d.lines = lines;
    return d;
}

// A settlement row as the payment's grid hands it over.
DocumentLine settle(const QString &document, double total, double settled, double discount,
                    double actual, double paid = 0)
{
    DocumentLine l;
    l.gridRow = 1;
    l.sourceNo = document;
    l.values = {{"PaymentB_Money", total},        {"PaymentB_Payed", paid},
                {"PaymentB_unPay", total - paid}, {"PaymentB_APay", settled},
                {"PaymentB_Discount", discount},  {"PaymentB_DPay", actual}};
    return documentui::pickedNow(purchasing::payment(), l);
}

DocumentDraft payment(const QString &number, const QList<DocumentLine> &lines,
                      const QString &supplier = QStringLiteral("S001"))
{
    DocumentDraft d;
    d.header = {{"PaymentA_No", number}, {"PaymentA_Date", Day}, {"Supplier_NO", supplier},
                {"PayType_ID", 2},       {"Account_ID", 2},      {"PaymentA_APay", "0"},
                {"PaymentA_DPay", "0"}};
    d.lines = lines;
    return d;
}

DocumentDraft prepayment(const QString &number, const QString &amount = QStringLiteral("1500"),
                         const QString &date = Day)
{
    DocumentDraft d;
    d.header = {{"PriorPayA_No", number}, {"PriorPayA_Date", date}, {"Supplier_NO", "S001"},
                {"PayType_ID", 1},        {"Account_ID", 0},        {"PriorPayA_Pay", amount}};
    return d;
}

int offFlag(const QString &number)
{
    return value("SELECT PurchaseReturnA_Off FROM T002_PurchaseReturnA WHERE "
                 "PurchaseReturnA_No = ?",
                 {number})
        .toInt();
}

// The settlement picker's rows of the supplier in March 2025: number → outstanding.
QMap<QString, double> openDocuments(const QString &supplier = QStringLiteral("S001"))
{
    QSqlQuery rows = sql::callProcedure(sql::mainConnection(), "P020_PO_List",
                                        {QDate(2025, 3, 1), QDate(2025, 3, 31), supplier, ""});
    QMap<QString, double> open;
    while (rows.next()) {
        open.insert(rows.value("PO_NO").toString(), rows.value("PO_UNPAY").toDouble());
    }
    return open;
}

// The supplier's payables summary over March 2025: added, settled, left at its end.
QList<double> payables(const QString &supplier = QStringLiteral("S001"))
{
    QSqlQuery rows = sql::callProcedure(sql::mainConnection(), "P005_AccPayCount",
                                        {QDate(2025, 3, 1), QDate(2025, 3, 31), "NO", supplier});
    if (!rows.next()) {
        return {};
    }
    return {rows.value("T_RPays").toDouble(), rows.value("T_MPays").toDouble(),
            rows.value("T_TPay").toDouble()};
}

// A draft of any kind with the lines, its header filled as a clerk fills the boxes: the
// number, the date, the first partner, the first store, the first item of each choice, the
// first pay type and account, no discount.
DocumentDraft draftOf(const documents::DocumentKind &kind, const QString &number,
                      const QList<DocumentLine> &lines)
{
    using documents::FieldKind;
    DocumentDraft d;
    for (const documents::HeaderField &field : kind.fields) {
        switch (field.kind) {
        case FieldKind::DocumentNo:
            d.set(field.column, number);
            break;
        case FieldKind::DocumentDate:
            d.set(field.column, Day);
            break;
        case FieldKind::Partner:
            d.set(field.column, value(QString("SELECT MIN(%1) FROM %2")
                                          .arg(kind.partner.numberColumn, kind.partner.table)));
            break;
        case FieldKind::Store:
        case FieldKind::Catalog:
            d.set(field.column, 1);
            break;
        case FieldKind::Choice:
            d.set(field.column, field.items.value(0));
            break;
        case FieldKind::Discount:
            d.set(field.column, 100);
            break;
        default:
            break;
        }
    }
    d.lines = lines;
    return d;
}

// The kinds whose lines move the moving-average cost, as the book's table of kinds says.
QStringList costKinds()
{
    QStringList nouns;
    for (const book::DocumentKindDirections &k : book::documentKinds()) {
        if (k.costSign != 0 && documents::documentKind(k.noun)) {
            nouns.append(k.noun);
        }
    }
    return nouns;
}

} // namespace

// Purchase returns, cash purchases, supplier payments and prepayments through the document
// store, and what the book derives from them.
class TestReturnsAndPayments : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    const documents::DocumentKind &rp = purchasing::purchaseReturn();
    const documents::DocumentKind &co = purchasing::cashOrder();
    const documents::DocumentKind &pm = purchasing::payment();
    const documents::DocumentKind &pp = purchasing::priorPay();

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        // R1: 50 in stock at a cost of 10; C1: 10 at 3; both under the moving average.
        goodsrows::addGoods("R1", 10, 15);
        goodsrows::addOpeningStock("R1", 50, 1, 10);
        goodsrows::addGoods("C1", 3, 6);
        goodsrows::addOpeningStock("C1", 10, 1, 3);
    }
    void cleanup() { f.reset(); }

    // The cost rule reversed: the goods leave at their net price and come back when the
    // return is deleted; the lines move stock out of the header's store.
    void returnTakesGoodsOutAndItsDeleteBringsThemBack()
    {
        DocumentStore s = store(rp);
        const documents::SaveResult saved =
            s.add(purchaseReturn("RP-T1", "S001", {line("R1", 10, 8)}));
        QVERIFY(saved.saved());
        // (50 × 10 − 10 × 8) / 40
        QCOMPARE(cost("R1"), 10.5);
        QCOMPARE(stockOf("R1"), 40.0);
        QCOMPARE(value("SELECT Ledger_Qty FROM T005_StockLedger WHERE Ledger_Kind = "
                       "'PurchaseReturn' AND Ledger_No = 'RP-T1'")
                     .toDouble(),
                 -10.0);
        QCOMPARE(offFlag("RP-T1"), 0);
        // Changing it without touching the lines puts them back and takes them out again.
        QVERIFY(s.change(saved.id, purchaseReturn("RP-T1", "S001", {line("R1", 10, 8)})).saved());
        QCOMPARE(cost("R1"), 10.5);
        QCOMPARE(stockOf("R1"), 40.0);
        // (40 × 10.50 + 10 × 8) / 50
        QVERIFY(!s.remove(saved.id));
        QCOMPARE(cost("R1"), 10.0);
        QCOMPARE(stockOf("R1"), 50.0);
    }

    void returnChecks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("bad");
        QTest::addColumn<QString>("message");
        QTest::newRow("number") << "PurchaseReturnA_No" << QVariant("  ")
                                << "提示:退货单号不能为空!";
        QTest::newRow("date") << "PurchaseReturnA_Date" << QVariant("2025-02-30")
                              << "提示:请输入正确的退货日期!.";
        QTest::newRow("store") << "Store_ID" << QVariant(0) << "提示:仓库不能为空.";
        QTest::newRow("refund type")
            << "PurchaseReturnA_Type" << QVariant(" ") << "提示:退款类型不能为空!";
    }

    void returnChecks()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, bad);
        QFETCH(QString, message);
        DocumentDraft d = purchaseReturn("RP-T2", "S001", {line("R1", 1, 8)});
        d.set(column, bad);
        const documents::SaveResult refused = store(rp).add(d);
        QVERIFY(!refused.saved());
        QCOMPARE(refused.refusal->message, message);
        QCOMPARE(cost("R1"), 10.0);
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PurchaseReturnA WHERE PurchaseReturnA_No = "
                       "'RP-T2'")
                     .toInt(),
                 0);
    }

    // A cash purchase brings goods in; a return line naming its number guards it.
    void undoRestoresTheCost_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QList<DocumentLine>>("lines");
        // E02: 8 in stock at 8.67; the note's two lines of 10 at 2.25 bring it to 4.08.
        QTest::newRow("receiving note, a goods twice")
            << "ReceivingNote"
            << "E02"
            << QList<DocumentLine>{line("E02", 10, 2.25), line("R1", 3, 11), line("E02", 10, 2.25)};
        QTest::newRow("purchase return, a goods twice")
            << "PurchaseReturn"
            << "R1" << QList<DocumentLine>{line("R1", 10, 12), line("E02", 1, 8), line("r1", 5, 7)};
        QTest::newRow("cash purchase, a goods three times")
            << "CashOrder"
            << "E02"
            << QList<DocumentLine>{line("E02", 4, 20), line("E02", 6, 1.5), line("E02", 2, 9)};
    }

    // A document saved and then deleted, or saved again unchanged, leaves each goods' cost
    // where it was: its stored lines are undone from the last, each against the stock that
    // still holds it and none after it.
    void undoRestoresTheCost()
    {
        QFETCH(QString, noun);
        QFETCH(QString, goods);
        QFETCH(QList<DocumentLine>, lines);
        // The demonstration's E02 (8 in stock), its cost where the first use left it.
        sql::exec(sql::mainConnection(),
                  "UPDATE T001_Goods SET Goods_Cost = 8.67, "
                  "Goods_CostType = '移动加权平均法' WHERE Goods_No = 'E02'");
        QCOMPARE(stockOf("E02"), 8.0);
        const documents::DocumentKind &kind = *documents::documentKind(noun);
        const auto draft = [&](const QString &number) {
            if (noun == "ReceivingNote") {
                return receivingNote(number, "S001", 1, lines, Day);
            }
            return noun == "PurchaseReturn" ? purchaseReturn(number, "S001", lines)
                                            : cashOrder(number, lines);
        };
        const double before = cost(goods);
        const double otherBefore = cost(goods == "E02" ? "R1" : "E02");
        DocumentStore s = store(kind);
        const documents::SaveResult saved = s.add(draft("UNDO-1"));
        QVERIFY(saved.saved());
        const double applied = cost(goods);
        QVERIFY(qAbs(applied - before) > 0.1);
        QVERIFY(s.change(saved.id, draft("UNDO-1")).saved());
        QVERIFY2(
            qAbs(cost(goods) - applied) <= 0.0100001,
            qPrintable(QString("%1 after saving again, %2 before").arg(cost(goods)).arg(applied)));
        QCOMPARE(s.remove(saved.id), std::nullopt);
        QVERIFY2(
            qAbs(cost(goods) - before) <= 0.0100001,
            qPrintable(QString("%1 after the delete, %2 before").arg(cost(goods)).arg(before)));
        QVERIFY(qAbs(cost(goods == "E02" ? "R1" : "E02") - otherBefore) <= 0.0100001);
    }

    void aLargeDocumentPutsTheCostBackExactly_data()
    {
        QTest::addColumn<QString>("noun");
        for (const QString &noun : costKinds()) {
            QTest::newRow(qPrintable(noun)) << noun;
        }
    }

    // A document far larger than the stock before it (E01 at 168; 999 lines), saved, saved
    // again unchanged and deleted: each step leaves the cost exactly where the one before found
    // it, though going back line by line, each rounded to the cent, comes nowhere near it.
    void aLargeDocumentPutsTheCostBackExactly()
    {
        QFETCH(QString, noun);
        QVERIFY(costKinds().size() >= 3);
        const documents::DocumentKind &kind = *documents::documentKind(noun);
        QList<DocumentLine> lines;
        for (int i = 0; i < 999; ++i) {
            lines.append(line(i % 2 ? "E01" : "e01", 10 + i % 3, 9.99 + i % 7));
            lines.last().gridRow = i + 1;
        }
        QCOMPARE(cost("E01"), 168.0);
        const double stock = stockOf("E01");
        DocumentStore s = store(kind);
        const documents::SaveResult saved = s.add(draftOf(kind, "BIG-1", lines));
        QVERIFY2(saved.saved(), qPrintable(saved.refusal ? saved.refusal->message : ""));
        const double applied = cost("E01");
        QVERIFY(qAbs(applied - 168) > 1);
        QVERIFY(s.change(saved.id, draftOf(kind, "BIG-1", lines)).saved());
        QCOMPARE(cost("E01"), applied);
        QCOMPARE(s.remove(saved.id), std::nullopt);
        QCOMPARE(cost("E01"), 168.0);
        QCOMPARE(stockOf("E01"), stock);
        QCOMPARE(value("SELECT COUNT(*) FROM T005_DocumentCost WHERE Cost_No = 'BIG-1'").toInt(),
                 0);
    }

    // Where something else moved the goods since the document's save, its delete gives what a
    // book without it gives: another document (even one that left the cost as it found it) is
    // walked again from the cost the deleted one found; a cost changed by other means since is
    // not what it found.
    void aDeleteAfterOtherMovementsGivesWhatABookWithoutItGives()
    {
        // U1: 8 in stock at 8.67; a note of 2 × 10 at 2.25 takes it to 4.08, stock 28.
        goodsrows::addGoods("U1", 8.67, 12);
        goodsrows::addOpeningStock("U1", 8, 1, 8.67);
        DocumentStore s = store(purchasing::receivingNote());
        const QList<DocumentLine> two = {line("U1", 10, 2.25), line("U1", 10, 2.25)};
        const documents::SaveResult a = s.add(receivingNote("RN-A", "S001", 1, two, Day));
        QCOMPARE(cost("U1"), 4.08);
        // Another note at the cost the goods has: 4.08 stays, with 40 in stock.
        const documents::SaveResult b =
            s.add(receivingNote("RN-B", "S001", 1, {line("U1", 12, 4.08)}, Day));
        QCOMPARE(cost("U1"), 4.08);
        // Without the first: 8 at 8.67 and 12 at 4.08, (69.36 + 48.96) / 20 = 5.92.
        QCOMPARE(s.remove(a.id), std::nullopt);
        QCOMPARE(cost("U1"), 5.92);
        QCOMPARE(s.remove(b.id), std::nullopt);
        QCOMPARE(stockOf("U1"), 8.0);
        QCOMPARE(cost("U1"), 8.67);

        // The note's cost changed meanwhile by other means: the 8 at 8.67 stay, whatever the
        // cost was set to.
        const documents::SaveResult c = s.add(receivingNote("RN-C", "S001", 1, two, Day));
        QCOMPARE(cost("U1"), 4.08);
        sql::exec(sql::mainConnection(), "UPDATE T001_Goods SET Goods_Cost = 4.5 "
                                         "WHERE Goods_No = 'U1'");
        QCOMPARE(s.remove(c.id), std::nullopt);
        QCOMPARE(cost("U1"), 8.67);
        QCOMPARE(value("SELECT COUNT(*) FROM T005_DocumentCost WHERE Cost_No = 'RN-C'").toInt(), 0);
    }

    void cashPurchaseCostAndItsGuard()
    {
        DocumentStore s = store(co);
        const documents::SaveResult saved = s.add(cashOrder("CO-T1", {line("C1", 10, 5)}));
        QVERIFY(saved.saved());
        QCOMPARE(cost("C1"), 4.0); // (10 × 3 + 10 × 5) / 20
        QCOMPARE(stockOf("C1"), 20.0);
        QCOMPARE(
            value("SELECT PurchaseOrderB_ID FROM T002_CashOrderB WHERE CashOrderB_No = 'CO-T1'")
                .toInt(),
            0);

        const documents::SaveResult ret =
            store(rp).add(purchaseReturn("RP-T3", "S002", {line("C1", 1, 5, 100, 0, "CO-T1")}));
        QVERIFY(ret.saved());
        QCOMPARE(s.change(saved.id, cashOrder("CO-T1", {line("C1", 10, 5)})).refusal->message,
                 QString("提示:该单在采购退货单中已经被引用,如果你确认要修改该单,"
                         "请先删除采购退货单中的引用."));
        QCOMPARE(s.remove(saved.id)->message,
                 QString("提示:该单在采购退货单中已经被引用,如果你确认要删除该单,"
                         "请先删除采购退货单中的引用."));
        QVERIFY(!store(rp).remove(ret.id));
        QCOMPARE(cost("C1"), 4.0);
        QVERIFY(!s.remove(saved.id));
        QCOMPARE(cost("C1"), 3.0); // (20 × 4 − 10 × 5) / 10
        QCOMPARE(stockOf("C1"), 10.0);
    }

    // The returnable quantity of a receiving-note line is what it received less what every
    // return copied from it took back; a line returned in full is no longer offered, and the
    // note is guarded while a return names one of its lines.
    void receivingNoteLinesReturnable()
    {
        const documents::SaveResult note =
            store(purchasing::receivingNote())
                .add(receivingNote("RN-T1", "S001", 1, {line("R1", 20, 9), line("C1", 5, 4)}, Day));
        QVERIFY(note.saved());
        const qint64 r1Line = value("SELECT ReceivingNoteB_ID FROM T002_ReceivingNoteB WHERE "
                                    "ReceivingNoteB_No = 'RN-T1' AND Goods_No = 'R1'")
                                  .toLongLong();
        const qint64 c1Line = value("SELECT ReceivingNoteB_ID FROM T002_ReceivingNoteB WHERE "
                                    "ReceivingNoteB_No = 'RN-T1' AND Goods_No = 'C1'")
                                  .toLongLong();
        QVERIFY(store(rp)
                    .add(purchaseReturn("RP-T4", "S001",
                                        {line("R1", 6, 9, 100, r1Line, "RN-T1"),
                                         line("C1", 5, 4, 100, c1Line, "RN-T1")}))
                    .saved());
        const auto returnable = [] {
            QSqlQuery rows =
                sql::callProcedure(sql::mainConnection(), "P020_ReceivingNote_ListAll",
                                   {QDate(2025, 3, 1), QDate(2025, 3, 31), "S001", ""});
            QStringList found;
            while (rows.next()) {
                found.append(QString("%1 %2/%3/%4")
                                 .arg(rows.value("Goods_No").toString())
                                 .arg(rows.value("ReceivingNoteB_Qty").toDouble())
                                 .arg(rows.value("PurchaseReturnB_Qty").toDouble())
                                 .arg(rows.value("PurchaseReturnB_UnR_Qty").toDouble()));
            }
            return found;
        };
        QCOMPARE(returnable(), QStringList({"R1 20/6/14"}));
        QSqlQuery heads = sql::callProcedure(sql::mainConnection(), "P020_ReceivingNote_List",
                                             {QDate(2025, 3, 1), QDate(2025, 3, 31), "S001", ""});
        QVERIFY(heads.next());
        QCOMPARE(heads.value("ReceivingNoteA_No").toString(), QString("RN-T1"));
        QVERIFY(!heads.next());
        QCOMPARE(store(purchasing::receivingNote()).remove(note.id)->message,
                 QString("提示:该单在采购退货单中已经被引用,如果你确认要删除该单,"
                         "请先删除采购退货单中的引用."));
    }

    // Receiving note → return → payment: the open amounts of the settlement picker and the
    // payables summary at each step; the return's offset flag set by the payment that names
    // it.
    void openAmountsAcrossNoteReturnAndPayment()
    {
        const QList<double> start = payables();
        QVERIFY(store(purchasing::receivingNote())
                    .add(receivingNote("RN-T2", "S001", 1, {line("R1", 100, 10)}, Day))
                    .saved());
        QCOMPARE(openDocuments(), (QMap<QString, double>{{"RN-T2", 1000}}));
        QVERIFY(store(rp).add(purchaseReturn("RP-T5", "S001", {line("R1", 20, 10)})).saved());
        // A return refunded in cash leaves the account as it was and is not offered.
        QVERIFY(store(rp)
                    .add(purchaseReturn("RP-T6", "S001", {line("R1", 5, 10)},
                                        QStringLiteral("退还现款")))
                    .saved());
        QCOMPARE(openDocuments(), (QMap<QString, double>{{"RN-T2", 1000}, {"RP-T5", -200}}));
        QCOMPARE(payables(), (QList<double>{start[0] + 800, start[1], start[2] + 800}));

        // 200 of the note settled at 95 is 190 paid; the return offsets its whole -200.
        const documents::SaveResult paid =
            store(pm).add(payment("PM-T1", {settle("RN-T2", 1000, 200, 95, 190),
                                            settle("RP-T5", -200, -200, 100, -200)}));
        QVERIFY(paid.saved());
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PaymentB WHERE PaymentB_No = 'PM-T1'").toInt(),
                 2);
        QCOMPARE(value("SELECT PaymentB_DPay FROM T002_PaymentB WHERE ReceivingNoteB_No = 'RN-T2'")
                     .toDouble(),
                 190.0);
        QCOMPARE(value("SELECT PaymentB_APay FROM T002_PaymentB WHERE ReceivingNoteB_No = 'RP-T5'")
                     .toDouble(),
                 -200.0);
        QCOMPARE(offFlag("RP-T5"), 1);
        QCOMPARE(offFlag("RP-T6"), 0);
        QCOMPARE(openDocuments(), (QMap<QString, double>{{"RN-T2", 800}}));
        // What was settled (200 − 200 = 0) leaves the payable where the return left it.
        QCOMPARE(payables(), (QList<double>{start[0] + 800, start[1], start[2] + 800}));

        QVERIFY(!store(pm).remove(paid.id));
        QCOMPARE(offFlag("RP-T5"), 0);
        QCOMPARE(openDocuments(), (QMap<QString, double>{{"RN-T2", 1000}, {"RP-T5", -200}}));
    }

    // The offset flag follows the stored payment lines: set while any payment names the
    // return, cleared when the last one no longer does (a change dropping it, or a delete).
    void offsetFlagAcrossTwoPayments()
    {
        QVERIFY(store(rp).add(purchaseReturn("RP-T7", "S001", {line("R1", 5, 10)})).saved());
        DocumentStore s = store(pm);
        const qint64 first = s.add(payment("PM-T2", {settle("RP-T7", -50, -20, 100, -20)})).id;
        const qint64 second =
            s.add(payment("PM-T3", {settle("RP-T7", -50, -30, 100, -30, -20)})).id;
        QCOMPARE(offFlag("RP-T7"), 1);
        QVERIFY(!s.remove(first));
        QCOMPARE(offFlag("RP-T7"), 1); // the second still names it
        QVERIFY(s.change(second, payment("PM-T3", {})).saved());
        QCOMPARE(offFlag("RP-T7"), 0);
        QVERIFY(s.change(second, payment("PM-T3", {settle("RP-T7", -50, -50, 100, -50)})).saved());
        QCOMPARE(offFlag("RP-T7"), 1);
        QVERIFY(!s.remove(second));
        QCOMPARE(offFlag("RP-T7"), 0);
    }

    // One operator deletes a payment that settled a return while another saves a second
    // payment settling it: whichever goes first, the mark stays, since a payment names it.
    void deleteAndSaveRacingOverOneReturn()
    {
        QVERIFY(store(rp).add(purchaseReturn("RP-T10", "S001", {line("R1", 5, 10)})).saved());
        for (int round = 0; round < 4; ++round) {
            const QString first = QString("PM-R%1A").arg(round);
            const QString second = QString("PM-R%1B").arg(round);
            const qint64 id =
                store(pm).add(payment(first, {settle("RP-T10", -50, -10, 100, -10)})).id;
            std::atomic<int> failed{0};
            const auto onItsOwnConnection = [&](const std::function<bool(DocumentStore &)> &act) {
                try {
                    sql::ScopedConnection conn(session().currentDatabase);
                    DocumentStore s(pm, conn.db());
                    if (!act(s)) {
                        ++failed;
                    }
                } catch (const sql::Error &e) {
                    qWarning() << e.message();
                    ++failed;
                }
            };
            std::thread deleting(onItsOwnConnection,
                                 [id](DocumentStore &s) { return !s.remove(id).has_value(); });
            const DocumentDraft settling = payment(second, {settle("RP-T10", -50, -10, 100, -10)});
            std::thread saving(onItsOwnConnection,
                               [&settling](DocumentStore &s) { return s.add(settling).saved(); });
            deleting.join();
            saving.join();
            QCOMPARE(failed.load(), 0);
            QCOMPARE(offFlag("RP-T10"), 1);
            const qint64 other =
                value("SELECT PaymentA_ID FROM T002_PaymentA WHERE PaymentA_No = ?", {second})
                    .toLongLong();
            QVERIFY(!store(pm).remove(other));
            QCOMPARE(offFlag("RP-T10"), 0);
        }
    }

    // A payment line without the settled document's number is refused; a receiving note a
    // payment names is guarded.
    void paymentLinesNeedTheirDocument()
    {
        DocumentLine typed = settle("", 0, 100, 100, 100);
        typed.gridRow = 3;
        const documents::SaveResult refused = store(pm).add(payment("PM-T4", {typed}));
        QVERIFY(!refused.saved());
        QCOMPARE(refused.refusal->message,
                 QString("提示:第3行没有收货单号,不能保存.请删除该行,或用\"选择收货单\"选择单据."));
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PaymentA WHERE PaymentA_No = 'PM-T4'").toInt(),
                 0);

        const documents::SaveResult note =
            store(purchasing::receivingNote())
                .add(receivingNote("RN-T3", "S001", 1, {line("R1", 1, 10)}, Day));
        QVERIFY(store(pm).add(payment("PM-T5", {settle("RN-T3", 10, 10, 100, 10)})).saved());
        QCOMPARE(store(purchasing::receivingNote()).remove(note.id)->message,
                 QString("提示:该单在采购付款单中已经被引用,如果你确认要删除该单,"
                         "请先删除采购付款单中的引用."));
        // So is a return a payment settles: deleted, its number would be free for another
        // return, which the payment's line would then seem to settle.
        const documents::SaveResult returned =
            store(rp).add(purchaseReturn("RP-T4", "S001", {line("R1", 1, 10)}));
        QVERIFY(returned.saved());
        QVERIFY(store(pm).add(payment("PM-T6", {settle("RP-T4", -10, -10, 100, -10)})).saved());
        QCOMPARE(store(rp).remove(returned.id)->message,
                 QString("提示:该单在采购付款单中已经被引用,如果你确认要删除该单,"
                         "请先删除采购付款单中的引用."));
        const documents::SaveResult changed =
            store(rp).change(returned.id, purchaseReturn("RP-T4", "S001", {line("R1", 2, 10)}));
        QVERIFY(!changed.saved());
        QCOMPARE(changed.refusal->message,
                 QString("提示:该单在采购付款单中已经被引用,如果你确认要修改该单,"
                         "请先删除采购付款单中的引用."));
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PurchaseReturnA WHERE PurchaseReturnA_No = "
                       "'RP-T4'")
                     .toInt(),
                 1);
    }

    // The prepayment's number stays unique on a change too; date and amount are checked.
    void prepaymentChecks()
    {
        DocumentStore s = store(pp);
        const documents::SaveResult first = s.add(prepayment("PP-T1"));
        QVERIFY(first.saved());
        QCOMPARE(value("SELECT PriorPayA_Pay FROM T002_PriorPayA WHERE PriorPayA_No = 'PP-T1'")
                     .toDouble(),
                 1500.0);
        QCOMPARE(
            value("SELECT Account_ID FROM T002_PriorPayA WHERE PriorPayA_No = 'PP-T1'").toInt(), 0);
        const qint64 second = s.add(prepayment("PP-T2")).id;
        struct Case
        {
            DocumentDraft draft;
            const char *message;
        };
        const QList<Case> cases = {
            {prepayment("pp-t1"), "提示:编号重复!"},
            {prepayment("PP-T9", "1500", ""), "提示:预付日期不能为空."},
            {prepayment("PP-T9", "1500", "2025-13-01"), "提示：日期错误!"},
            {prepayment("PP-T9", " "), "预付金额不能为空."},
            {prepayment("PP-T9", "12a"), "出错提示！输入的预付金额必须要为数值型数据"},
        };
        for (const Case &c : cases) {
            QCOMPARE(s.add(c.draft).refusal->message, QString::fromUtf8(c.message));
            QCOMPARE(s.change(second, c.draft).refusal->message, QString::fromUtf8(c.message));
        }
        // Its own number and a new one are written back.
        QVERIFY(s.change(second, prepayment("PP-T2", "800")).saved());
        QVERIFY(s.change(second, prepayment("PP-T3", "900")).saved());
        QCOMPARE(value("SELECT PriorPayA_Pay FROM T002_PriorPayA WHERE PriorPayA_No = 'PP-T3'")
                     .toDouble(),
                 900.0);
        // The prepayment lowers what is owed.
        QCOMPARE(value("SELECT SUM(T_PPay) FROM V005_AccountPayable WHERE T_NO IN "
                       "('PP-T1', 'PP-T3')")
                     .toDouble(),
                 2400.0);
    }

    void aFailureAtAnyStepLeavesNothing_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("changing");
        for (const bool changing : {false, true}) {
            const QString mode = changing ? "change " : "add ";
            const auto row = [&](const char *noun, const char *table, const char *event) {
                QTest::newRow(qPrintable(mode + noun + ": " + table + " " + event))
                    << noun << table << event << changing;
            };
            row("PurchaseReturn", "T002_PurchaseReturnA", changing ? "UPDATE" : "INSERT");
            row("PurchaseReturn", "T001_Goods", "UPDATE");
            row("PurchaseReturn", "T002_PurchaseReturnB", "INSERT");
            row("PurchaseReturn", "T005_StockLedger", "INSERT");
            row("PurchaseReturn", "T003_SalesClientDanjia", "UPDATE");
            row("CashOrder", "T002_CashOrderA", changing ? "UPDATE" : "INSERT");
            row("CashOrder", "T001_Goods", "UPDATE");
            row("CashOrder", "T002_CashOrderB", "INSERT");
            row("CashOrder", "T005_StockLedger", "INSERT");
            row("Payment", "T002_PaymentA", changing ? "UPDATE" : "INSERT");
            row("Payment", "T002_PaymentB", "INSERT");
            row("Payment", "T002_PurchaseReturnA", "UPDATE");
            row("PriorPay", "T002_PriorPayA", changing ? "UPDATE" : "INSERT");
            if (changing) {
                row("PurchaseReturn", "T002_PurchaseReturnB", "DELETE");
                row("Payment", "T002_PaymentB", "DELETE");
            }
        }
    }

    // Every step of every save is in one transaction: refused anywhere, nothing of it stays
    // (cost, stock, lines, offset flags), and the same save goes through afterwards.
    void aFailureAtAnyStepLeavesNothing()
    {
        QFETCH(QString, noun);
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(bool, changing);
        QVERIFY(store(rp).add(purchaseReturn("RP-T8", "S001", {line("R1", 2, 10)})).saved());
        const documents::DocumentKind &kind = *documents::documentKind(noun);
        const auto draftOf = [&](int n) {
            if (noun == "PurchaseReturn") {
                return purchaseReturn("RP-T9", "S001", {line("R1", n, 8)});
            }
            if (noun == "CashOrder") {
                return cashOrder("CO-T9", {line("C1", n, 5)});
            }
            if (noun == "Payment") {
                return payment("PM-T9", {settle("RP-T8", -20, -10 * n, 100, -10 * n)});
            }
            return prepayment("PP-T9", QString::number(n * 100));
        };
        DocumentStore s = store(kind);
        qint64 id = 0;
        if (changing) {
            id = s.add(draftOf(1)).id;
            QVERIFY(id > 0);
        }
        const auto snapshot = [] {
            QStringList parts;
            for (const char *statement :
                 {"SELECT COUNT(*) FROM T002_PurchaseReturnA",
                  "SELECT COUNT(*) FROM T002_PurchaseReturnB",
                  "SELECT COUNT(*) FROM T002_CashOrderA", "SELECT COUNT(*) FROM T002_CashOrderB",
                  "SELECT COUNT(*) FROM T002_PaymentA", "SELECT COUNT(*) FROM T002_PaymentB",
                  "SELECT COUNT(*) FROM T002_PriorPayA",
                  "SELECT COALESCE(SUM(PriorPayA_Pay), 0) FROM T002_PriorPayA",
                  "SELECT COUNT(*) FROM T005_StockLedger",
                  "SELECT COALESCE(SUM(Ledger_Qty), 0) FROM T005_StockLedger",
                  "SELECT COALESCE(SUM(PurchaseReturnA_Off), 0) FROM T002_PurchaseReturnA",
                  "SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = 'R1'",
                  "SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = 'C1'"}) {
                parts.append(value(QLatin1String(statement)).toString());
            }
            return parts.join(u'|');
        };
        const QString before = snapshot();
        const QSqlDatabase db = sql::mainConnection();
        testengine::refuse(db, "refuse_step", event, table, "refused");
        const DocumentDraft draft = draftOf(3);
        QVERIFY_THROWS_EXCEPTION(sql::Error, changing ? s.change(id, draft) : s.add(draft));
        testengine::dropRefusal(db, "refuse_step", table);
        QCOMPARE(snapshot(), before);
        QVERIFY(changing ? s.change(id, draft).saved() : s.add(draft).saved());
    }
};

NORLO_TEST(TestReturnsAndPayments)
#include "tst_returnsandpayments.moc"
