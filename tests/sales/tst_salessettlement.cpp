/*
 * Runs cash sales, sales returns, receipts and prepayments through DocumentStore on a fresh
 * fixture and compares what the saves leave behind with figures worked out by hand. Small builders
 * turn a number, lines and a few varied fields into a draft that passes the checks, so a test can
 * spoil one field at a time or chain documents by naming one in the next. Results are read back
 * through SQL, procedures and views, not from the store. The last test makes a chosen table refuse
 * a chosen statement and checks that the whole save rolls back and can then be repeated.
 */
#include "support/testmain.h"

#include "salesfixture.h"

#include "core/documents/documentstore.h"
#include "support/testengine.h"

using namespace salestest;
using documents::DocumentDraft;
using documents::DocumentLine;
using documents::DocumentStore;

namespace {

// Has to stay in May 2024: openDocuments and the returnable-lines query ask for 1 to 31 May, so
// another month would drop these documents from their results.
const QString Day = QStringLiteral("2024-05-06");

// The account is a parameter because cashSaleUnpacksAfterItsChecks passes 0 to get a refusal; the
// other callers keep account 2, the one balance() reads.
DocumentDraft cashSale(const QString &number, const QList<DocumentLine> &lines, int account = 2,
                       int payType = 1)
{
    DocumentDraft d;
    d.header = {{"SalesCashA_No", number},    {"SalesCashA_Date", Day},
                {"Client_NO", "C003"},        {"Store_ID", 1},
                {"SalesCashA_Discount", 100}, {"SalesCashA_NoteNo", QString()},
                {"PayType_ID", payType},      {"Account_ID", account}};
    d.lines = lines;
    return d;
}

// The default type sets the return off against what the client owes. billReturnReceiptChain also
// passes the other type, a cash refund, which leaves no open amount to settle.
DocumentDraft salesReturn(const QString &number, const QList<DocumentLine> &lines,
                          const QString &type = QStringLiteral("冲抵往来"))
{
    DocumentDraft d;
    d.header = {{"SalesReturnA_No", number},
                {"SalesReturnA_Date", Day},
                {"Client_NO", "C003"},
                {"Store_ID", 1},
                {"SalesReturnA_Note", QString()},
                {"SalesReturnA_Discount", 100},
                {"SalesReturnA_Type", type},
                {"PayType_ID", 1},
                {"Account_ID", 2}};
    d.lines = lines;
    return d;
}

// A settlement row as the receipt's grid hands it over.
DocumentLine settle(const QString &document, double total, double settled, double discount,
                    double actual, double received = 0)
{
    DocumentLine l;
    l.gridRow = 1;
    l.sourceNo = document;
    // The open part is the total less what earlier receipts settled: 60 with 30 received leaves
    // 30, and a return of −20 with −10 received leaves −10. Returns carry negative figures
    // throughout. The actual amount isn't computed here; the caller passes settled × discount /
    // 100, as in 30 at 90 giving 27.
    l.values = {{"SalesReceiveB_Total", total},
                {"SalesReceiveB_Receipt", received},
                {"SalesReceiveB_Unreceived", total - received},
                {"SalesReceiveB_Gether", settled},
                {"SalesReceiveB_Discount", discount},
                {"SalesReceiveB_Actual", actual}};
    return documentui::pickedNow(sales::salesReceive(), l);
}

DocumentDraft receipt(const QString &number, const QList<DocumentLine> &lines)
{
    DocumentDraft d;
    // The settled sum given here doesn't reach the table: the save replaces it with the sum of the
    // lines.
    d.header = {{"SalesReceiveA_No", number},
                {"SalesReceiveA_Date", Day},
                {"Client_NO", "C003"},
                {"PayType_ID", 2},
                {"Account_ID", 2},
                {"SalesReceiveA_Gether", "0"},
                {"SalesReceiveA_Actual", "0"}};
    d.lines = lines;
    return d;
}

// The amount is text because blank and malformed amounts are tested too: a single space is stored
// as 0 and "12a" is refused.
DocumentDraft prepayment(const QString &number, const QString &amount = QStringLiteral("300"),
                         const QString &date = Day)
{
    DocumentDraft d;
    d.header = {{"SalesPriorA_No", number}, {"SalesPriorA_Date", date},
                {"Client_NO", "C003"},      {"PayType_ID", 1},
                {"Account_ID", 2},          {"SalesPriorA_Receipt", amount}};
    return d;
}

// Reads 1 while at least one receipt names the return and 0 once the last of them is deleted.
int offFlag(const QString &number)
{
    return value("SELECT SalesReturnA_Off FROM T003_SalesReturnA WHERE SalesReturnA_No = ?",
                 {number})
        .toInt();
}

// The client settlement picker's rows of C003 in May 2024: number → open amount.
QMap<QString, double> openDocuments()
{
    QSqlQuery rows = sql::callProcedure(sql::mainConnection(), "P020_SR_List",
                                        {QDate(2024, 5, 1), QDate(2024, 5, 31), "C003", ""});
    // The map is compared whole, so an unexpected extra document fails a test just as a missing
    // one does.
    QMap<QString, double> open;
    while (rows.next()) {
        open.insert(rows.value("SR_NO").toString(), rows.value("SR_UnReceipt").toDouble());
    }
    return open;
}

// What C003 owes, and what account 2 holds, as the book's one definition of each says.
double owed()
{
    // COALESCE turns the NULL that SUM gives over no rows into 0. The tests compare differences
    // against a starting value, so what the fixture already holds for C003 doesn't matter.
    return value("SELECT COALESCE(SUM(T_RPay - T_MPay - T_PPay), 0) FROM V005_ReceiveSList "
                 "WHERE T_Client_No = 'C003'")
        .toDouble();
}

// Account 2 is what the builders fill in unless told otherwise, so sales, refunds, receipts and
// prepayments made here all meet in this one figure.
double balance()
{
    return value("SELECT Account_Balance FROM V005_AccountBalance WHERE Account_ID = 2").toDouble();
}

// The two texts differ in one word, change against delete, and are compared exactly, punctuation
// included.
const QString ReturnGuardOnChange = QStringLiteral(
    "提示:该单在销售退货单中已经被引用,如果你确认要修改该单,请先删除销售退货单中的引用.");
const QString ReturnGuardOnDelete = QStringLiteral(
    "提示:该单在销售退货单中已经被引用,如果你确认要删除该单,请先删除销售退货单中的引用.");

} // namespace

// Cash sales, sales returns, receipts and sales prepayments through the document store, and
// what the book derives from them: stock, what the client owes, the accounts, the offset flags.
class TestSalesSettlement : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;
    // These are references, so the kinds that the functions return have to outlive the test
    // object.
    const documents::DocumentKind &sc = sales::salesCash();
    const documents::DocumentKind &srt = sales::salesReturn();
    const documents::DocumentKind &sre = sales::salesReceive();
    const documents::DocumentKind &sp = sales::salesPrior();

private slots:
    // Qt Test calls this before each test function and each data row. Starting from a new Fixture
    // is what lets a number such as SP-C1 appear in more than one test.
    void init()
    {
        f = std::make_unique<Fixture>();
        // T1: 10 in store 1 at 5. Small package T2: 5 in store 1, its box T3 (10 each): 3 in
        // store 2.
        goodsrows::addGoods("T1", 5, 10);
        goodsrows::addOpeningStock("T1", 10, 1, 5);
        goodsrows::addGoods("T2", 1, 2);
        goodsrows::addOpeningStock("T2", 5, 1, 1);
        goodsrows::addGoods("T3", 9, 18);
        goodsrows::addOpeningStock("T3", 3, 2, 9);
        // One T3 from store 2 becomes 10 T2 in store 1. With 5 T2 loose, a sale of 4 needs no box,
        // while a sale of 12 opens one and leaves 5 + 10 − 12 = 3.
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_GoodsBOX (GoodsBox_ID, GoodsBox_BgoodsID, GoodsBox_Bstore, "
                  "GoodsBox_SgoodsID, GoodsBox_Sstore, GoodsBox_SumQty) "
                  "VALUES (9, 'T3', 2, 'T2', 1, 10)");
    }
    // Without this, the assignment in init would construct the new Fixture while the old one still
    // existed.
    void cleanup() { f.reset(); }

    // Bill → return copied from it → receipts settling both: the returnable quantities, the
    // open amounts, the offset flag across two receipts and a delete, and what the client owes
    // and the account holds after the whole chain (a cash sale, a cash refund, a prepayment).
    void billReturnReceiptChain()
    {
        const double owedBefore = owed();
        const double balanceBefore = balance();
        QVERIFY(
            store(sales::salesBill()).add(bill("SB-C1", "C003", 1, {line("T1", 6, 10)})).saved());
        // The returns refer to the bill by this line id as well as by its number, and the id
        // exists only once the save has written the row.
        const qint64 billLine =
            value("SELECT SalesBillB_ID FROM T003_SalesBillB WHERE SalesBillB_No = 'SB-C1'")
                .toLongLong();
        QCOMPARE(openDocuments(), (QMap<QString, double>{{"SB-C1", 60}}));

        // 2 of the 6 come back, set off against the account; 1 more refunded in cash.
        const documents::SaveResult ret =
            store(srt).add(salesReturn("SRT-C1", {line("T1", 2, 10, 100, billLine, "SB-C1")}));
        QVERIFY(ret.saved());
        QVERIFY(store(srt)
                    .add(salesReturn("SRT-C2", {line("T1", 1, 10, 100, billLine, "SB-C1")},
                                     QStringLiteral("退还现款")))
                    .saved());
        // 10 − 6 + 2 + 1 = 7: both kinds of return bring goods in, whatever happens to the money.
        QCOMPARE(stockOf("T1"), 7.0);
        QCOMPARE(value("SELECT SalesReturnB_NOB FROM T003_SalesReturnB WHERE SalesReturnB_No = "
                       "'SRT-C1'")
                     .toString(),
                 QString("SB-C1"));
        QSqlQuery returnable =
            sql::callProcedure(sql::mainConnection(), "P020_SalesBill_ListAll",
                               {QDate(2024, 5, 1), QDate(2024, 5, 31), "C003", ""});
        QVERIFY(returnable.next());
        // Of the 6 billed, 2 + 1 = 3 have been returned, the cash refund included, and 6 − 3 = 3
        // can still come back.
        QCOMPARE(returnable.value("SalesReturnB_Qty").toDouble(), 3.0);
        QCOMPARE(returnable.value("SalesReturnB_UnR_Qty").toDouble(), 3.0);
        QVERIFY(!returnable.next());
        // SRT-C2 is absent because it was paid back in cash. The set-off return stays open as a
        // negative amount, 2 × 10.
        QCOMPARE(openDocuments(), (QMap<QString, double>{{"SB-C1", 60}, {"SRT-C1", -20}}));
        QCOMPARE(offFlag("SRT-C1"), 0);
        // The bill is guarded while the return names its line.
        QCOMPARE(store(sales::salesBill())
                     .remove(value("SELECT SalesBillA_ID FROM T003_SalesBillA WHERE "
                                   "SalesBillA_No = 'SB-C1'")
                                 .toLongLong())
                     ->message,
                 ReturnGuardOnDelete);

        // Two receipts name the return; the header's sums are those of the lines written.
        DocumentStore s = store(sre);
        // Half of each document is settled, 30 of 60 and −10 of −20, which leaves the other half
        // for the second receipt.
        DocumentDraft first = receipt(
            "SRE-C1", {settle("SB-C1", 60, 30, 100, 30), settle("SRT-C1", -20, -10, 100, -10)});
        // A header sum that disagrees with the lines shows which of them wins: 30 + (−10) = 20 is
        // stored, not 999.
        first.set("SalesReceiveA_Gether", "999");
        const documents::SaveResult r1 = s.add(first);
        QVERIFY(r1.saved());
        QCOMPARE(value("SELECT SalesReceiveA_Gether FROM T003_SalesReceiveA WHERE "
                       "SalesReceiveA_No = 'SRE-C1'")
                     .toDouble(),
                 20.0);
        QCOMPARE(offFlag("SRT-C1"), 1);
        // The bill's remaining 30 is settled at discount 90, so the claim falls by 30 while 27
        // comes into the account.
        const documents::SaveResult r2 =
            s.add(receipt("SRE-C2", {settle("SB-C1", 60, 30, 90, 27, 30),
                                     settle("SRT-C1", -20, -10, 100, -10, -10)}));
        QVERIFY(r2.saved());
        QCOMPARE(openDocuments(), (QMap<QString, double>{}));
        // remove returns a refusal if there is one, so an empty result means the receipt is gone.
        // Its 30 and −10 are open again, while the second receipt's share stays settled.
        QVERIFY(!s.remove(r1.id));
        QCOMPARE(offFlag("SRT-C1"), 1); // the second still names it
        QCOMPARE(openDocuments(), (QMap<QString, double>{{"SB-C1", 30}, {"SRT-C1", -10}}));

        // A cash sale raises and settles at once; a prepayment lowers what is owed.
        QVERIFY(store(sc).add(cashSale("SC-C1", {line("T1", 1, 10)})).saved());
        QVERIFY(store(sp).add(prepayment("SP-C1", "50")).saved());
        QCOMPARE(stockOf("T1"), 6.0);
        // Bill 60, return −20, receipt settles 30 − 10, prepayment 50: 60 − 20 − 20 − 50.
        QCOMPARE(owed() - owedBefore, -30.0);
        // Receipt 27 − 10 in, cash sale 10 in, prepayment 50 in, cash refund 10 out.
        QCOMPARE(balance() - balanceBefore, 67.0);

        // Deleting the second receipt reverses both of its effects: the debt rises by 30 − 10 =
        // 20, from −30 to −10, and the account loses 27 − 10 = 17, from 67 to 50.
        QVERIFY(!s.remove(r2.id));
        QCOMPARE(offFlag("SRT-C1"), 0);
        QCOMPARE(owed() - owedBefore, -10.0);
        QCOMPARE(balance() - balanceBefore, 50.0);
    }

    // The cash sale: its checks, and the return naming it by number guards it, also once
    // every line was taken out of it.
    void cashSaleChecksAndGuard()
    {
        DocumentStore s = store(sc);
        struct Case
        {
            const char *column;
            QVariant bad;
            const char *message;
        };
        const QList<Case> cases = {
            {"SalesCashA_No", " ", "提示:现金销售单号不能为空!"},
            {"SalesCashA_Date", "2024-02-30", "提示:请输入正确的现金销售日期!."},
            {"Client_NO", "", "提示:客户不能为空."},
            {"Store_ID", 0, "提示:仓库不能为空."},
            {"Account_ID", 0, "提示:账号不能为空."},
            {"PayType_ID", 0, "提示:收款类型不能为空."},
        };
        // Each draft is valid except for the one field replaced, so the message shows which check
        // answered.
        for (const Case &c : cases) {
            DocumentDraft d = cashSale("SC-C2", {line("T1", 1, 10)});
            d.set(QLatin1String(c.column), c.bad);
            const documents::SaveResult refused = s.add(d);
            QVERIFY(!refused.saved());
            QCOMPARE(refused.refusal->message, QString::fromUtf8(c.message));
        }
        QCOMPARE(
            value("SELECT COUNT(*) FROM T003_SalesCashA WHERE SalesCashA_No = 'SC-C2'").toInt(), 0);

        const documents::SaveResult saved = s.add(cashSale("SC-C2", {line("T1", 2, 10)}));
        QVERIFY(saved.saved());
        QCOMPARE(stockOf("T1"), 8.0);
        // Its lines go, then a return names it by number.
        QVERIFY(s.change(saved.id, cashSale("SC-C2", {})).saved());
        QCOMPARE(stockOf("T1"), 10.0);
        // The return gives 0 as the source line and writes the number in lower case with a
        // trailing blank. The refusals that follow show that it still counts as naming SC-C2.
        const documents::SaveResult ret =
            store(srt).add(salesReturn("SRT-C3", {line("T1", 1, 10, 100, 0, "sc-c2 ")}));
        QVERIFY(ret.saved());
        QCOMPARE(s.change(saved.id, cashSale("SC-C2", {line("T1", 1, 10)})).refusal->message,
                 ReturnGuardOnChange);
        // Even a change that alters nothing is refused while the return exists.
        QCOMPARE(s.change(saved.id, cashSale("SC-C2", {})).refusal->message, ReturnGuardOnChange);
        QCOMPARE(s.remove(saved.id)->message, ReturnGuardOnDelete);
        // The return has to go first; then the sale can be changed and deleted again.
        QVERIFY(!store(srt).remove(ret.id));
        QVERIFY(s.change(saved.id, cashSale("SC-C2", {line("T1", 1, 10)})).saved());
        QVERIFY(!s.remove(saved.id));
    }

    // A cash sale unpacks like the bill: after its checks, inside its save; a refused one
    // writes no unpacking.
    void cashSaleUnpacksAfterItsChecks()
    {
        DocumentStore s = store(sc);
        // Account 0 fails a check although the lines would need a box opened, so a count of 0
        // shows that no box is touched before the checks have passed.
        QVERIFY(!s.add(cashSale("SC-C3", {line("T2", 12, 2)}, 0)).saved());
        QCOMPARE(unpackings(), 0);
        QVERIFY(s.add(cashSale("SC-C3", {line("T2", 12, 2)})).saved());
        QVERIFY(unpackings() > 0);
        // One of the 3 boxes is opened. The sum below is limited to store 1 because the unpacked
        // goods have to arrive where the sale takes them: 5 + 10 − 12 = 3.
        QCOMPARE(stockOf("T3"), 2.0);
        QCOMPARE(value("SELECT SUM(Ledger_Qty) FROM T005_StockLedger WHERE Goods_No = 'T2' AND "
                       "Store_ID = 1")
                     .toDouble(),
                 3.0);
    }

    // The return: its checks, the refund type among them; its lines come back into stock.
    void returnChecks()
    {
        struct Case
        {
            const char *column;
            QVariant bad;
            const char *message;
        };
        const QList<Case> cases = {
            {"SalesReturnA_No", " ", "提示:销售退货单号不能为空!"},
            {"SalesReturnA_Date", "x", "提示:请输入正确的销售退货日期!."},
            {"Store_ID", 0, "提示:仓库不能为空."},
            {"Account_ID", 0, "提示:账号不能为空."},
            {"PayType_ID", 0, "提示:退款方式不能为空."},
            {"SalesReturnA_Type", " ", "提示:退款类型不能为空!"},
        };
        // Stock still at 10 after this loop shows that none of the refused returns booked its
        // line.
        for (const Case &c : cases) {
            DocumentDraft d = salesReturn("SRT-C4", {line("T1", 1, 10)});
            d.set(QLatin1String(c.column), c.bad);
            QCOMPARE(store(srt).add(d).refusal->message, QString::fromUtf8(c.message));
        }
        QCOMPARE(stockOf("T1"), 10.0);
        QVERIFY(store(srt).add(salesReturn("SRT-C4", {line("T1", 1, 10)})).saved());
        QCOMPARE(stockOf("T1"), 11.0);
        // The piece comes back at the selling price of 10, and that must not move the goods' cost
        // of 5.
        QCOMPARE(value("SELECT Goods_Cost FROM T001_Goods WHERE Goods_No = 'T1'").toDouble(), 5.0);
    }

    // The prepayment: its number unique on a change too, but its own number kept; the date a
    // date; the amount a number at the save; stamped with the operator's account.
    void prepaymentChecks()
    {
        DocumentStore s = store(sp);
        const documents::SaveResult first = s.add(prepayment("SP-C1"));
        QVERIFY(first.saved());
        QCOMPARE(value("SELECT Upd_User FROM T003_SalesPriorA WHERE SalesPriorA_No = 'SP-C1'")
                     .toString(),
                 session().currentUserNo);
        // The check above can tell the user's number from the user's name only if the two differ
        // in this session.
        QVERIFY(session().currentUserNo != session().currentUserName);
        const qint64 second = s.add(prepayment("SP-C2", " ")).id;
        QCOMPARE(value("SELECT SalesPriorA_Receipt FROM T003_SalesPriorA WHERE "
                       "SalesPriorA_No = 'SP-C2'")
                     .toDouble(),
                 0.0);
        struct Case
        {
            DocumentDraft draft;
            const char *message;
        };
        const QList<Case> cases = {
            {prepayment(" "), "提示:预付单号不能为空!"},
            {prepayment("sp-c1"), "提示:编号重复!"},
            {prepayment("SP-C9", "300", " "), "提示:预付日期不能为空."},
            {prepayment("SP-C9", "300", "2024-13-01"), "提示：日期错误!"},
            {prepayment("SP-C9", "12a"), "出错提示！你输入的金额必须为有效的数值型数据"},
        };
        // Each bad draft is tried as a new document and as a change to SP-C2. "sp-c1" collides
        // with SP-C1 both times, so the comparison of numbers ignores case.
        for (const Case &c : cases) {
            QCOMPARE(s.add(c.draft).refusal->message, QString::fromUtf8(c.message));
            QCOMPARE(s.change(second, c.draft).refusal->message, QString::fromUtf8(c.message));
        }
        QVERIFY(s.change(second, prepayment("SP-C2", "80")).saved());
        QVERIFY(s.change(second, prepayment("SP-C3", "90")).saved());
        QCOMPARE(value("SELECT SalesPriorA_Receipt FROM T003_SalesPriorA WHERE "
                       "SalesPriorA_No = 'SP-C3'")
                     .toDouble(),
                 90.0);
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
            // A change updates the header row in place but deletes the lines and inserts them
            // again, hence the event that depends on the mode and the extra DELETE rows further
            // down.
            const char *header = changing ? "UPDATE" : "INSERT";
            row("SalesCash", "T003_SalesCashA", header);
            row("SalesCash", "T003_SalesCashB", "INSERT");
            row("SalesCash", "T005_StockLedger", "INSERT");
            row("SalesCash", "T004_StoreEOutB", "INSERT");
            row("SalesCash", "T004_StoreOEntryA", "INSERT");
            // In a change run the first save has already written the price memory for this client
            // and goods, so the second one updates that row.
            row("SalesCash", "T003_SalesClientDanjia", changing ? "UPDATE" : "INSERT");
            row("SalesReturn", "T003_SalesReturnA", header);
            row("SalesReturn", "T003_SalesReturnB", "INSERT");
            row("SalesReturn", "T005_StockLedger", "INSERT");
            row("SalesReceive", "T003_SalesReceiveA", header);
            row("SalesReceive", "T003_SalesReceiveB", "INSERT");
            // This is the receipt's write to another document: the offset flag of the return it
            // settles.
            row("SalesReceive", "T003_SalesReturnA", "UPDATE");
            row("SalesPrior", "T003_SalesPriorA", header);
            if (changing) {
                row("SalesCash", "T003_SalesCashB", "DELETE");
                row("SalesReturn", "T003_SalesReturnB", "DELETE");
                row("SalesReceive", "T003_SalesReceiveB", "DELETE");
            }
        }
    }

    // Every step of every save is in one transaction: refused anywhere, nothing of it stays
    // (lines, stock, unpacking, price memory, offset flags), and the same save goes through
    // afterwards.
    void aFailureAtAnyStepLeavesNothing()
    {
        QFETCH(QString, noun);
        QFETCH(QString, table);
        QFETCH(QString, event);
        QFETCH(bool, changing);
        // Saved for each noun, though only the receipt uses it: 2 × 10 gives the −20 in its
        // settlement line.
        QVERIFY(store(srt).add(salesReturn("SRT-C8", {line("T1", 2, 10)})).saved());
        const documents::DocumentKind &kind = *documents::documentKind(noun);
        // n = 1 makes the document that a change starts from, n = 3 the save that is refused and
        // then repeated.
        const auto draftOf = [&](int n) {
            if (noun == "SalesCash") {
                // n = 3 opens a box of T3 for T2 (5 in stock): the unpacking is a step too.
                return cashSale("SC-C9", {line("T2", 4 * n, 2 + n), line("T1", n, 10)});
            }
            if (noun == "SalesReturn") {
                return salesReturn("SRT-C9", {line("T1", n, 8)});
            }
            if (noun == "SalesReceive") {
                return receipt("SRE-C9", {settle("SRT-C8", -20, -5 * n, 100, -5 * n)});
            }
            return prepayment("SP-C9", QString::number(n * 100));
        };
        DocumentStore s = store(kind);
        qint64 id = 0;
        if (changing) {
            id = s.add(draftOf(1)).id;
            QVERIFY(id > 0);
            // The first receipt has already set the flag. Put back to 0, it lets the snapshot's
            // sum show whether the refused change left it at 1.
            if (noun == "SalesReceive") {
                sql::exec(sql::mainConnection(),
                          "UPDATE T003_SalesReturnA SET SalesReturnA_Off = 0");
            }
        }
        // Counts alone would miss a change, which keeps the number of headers and can write as
        // many lines as before; the sums of amounts, quantities and flags cover that.
        const auto snapshot = [] {
            QStringList parts;
            for (const char *statement :
                 {"SELECT COUNT(*) FROM T003_SalesCashA", "SELECT COUNT(*) FROM T003_SalesCashB",
                  "SELECT COUNT(*) FROM T003_SalesReturnA",
                  "SELECT COUNT(*) FROM T003_SalesReturnB",
                  "SELECT COUNT(*) FROM T003_SalesReceiveA",
                  "SELECT COUNT(*) FROM T003_SalesReceiveB",
                  "SELECT COALESCE(SUM(SalesReceiveA_Actual), 0) FROM T003_SalesReceiveA",
                  "SELECT COUNT(*) FROM T003_SalesPriorA",
                  "SELECT COALESCE(SUM(SalesPriorA_Receipt), 0) FROM T003_SalesPriorA",
                  "SELECT COUNT(*) FROM T005_StockLedger",
                  "SELECT COALESCE(SUM(Ledger_Qty), 0) FROM T005_StockLedger",
                  "SELECT COUNT(*) FROM T004_StoreEOutB", "SELECT COUNT(*) FROM T004_StoreOEntryA",
                  "SELECT COUNT(*) FROM T003_SalesClientDanjia",
                  "SELECT COALESCE(SUM(Amount), 0) FROM T003_SalesClientDanjia",
                  "SELECT COALESCE(SUM(SalesReturnA_Off), 0) FROM T003_SalesReturnA"}) {
                parts.append(value(QLatin1String(statement)).toString());
            }
            return parts.join(u'|');
        };
        const QString before = snapshot();
        const QSqlDatabase db = sql::mainConnection();
        // Installed after the first save and the snapshot, so that the document to be changed can
        // still be written normally.
        testengine::refuse(db, "refuse_step", event, table, "refused");
        const DocumentDraft draft = draftOf(3);
        QVERIFY_THROWS_EXCEPTION(sql::Error, changing ? s.change(id, draft) : s.add(draft));
        // Has to go before the repeat, which would otherwise be refused as well. That the same
        // draft then saves shows that the failed attempt didn't leave its number taken.
        testengine::dropRefusal(db, "refuse_step", table);
        QCOMPARE(snapshot(), before);
        QVERIFY(changing ? s.change(id, draft).saved() : s.add(draft).saved());
    }
};

// The .moc file is included after the class because a class with Q_OBJECT is defined in this .cpp,
// and its meta-object code needs that definition.
NORLO_TEST(TestSalesSettlement)
#include "tst_salessettlement.moc"
