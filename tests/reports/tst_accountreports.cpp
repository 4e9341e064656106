// The payables and receivables reports over documents saved as their windows save them: the
// balance carried per partner from its own opening, a search that keeps only some movements,
// the group header's opening, the summaries and the search bars.
#include "support/testmain.h"

#include "goods/goodsfixture.h"
#include "reporttest.h"
#include "support/documentui.h"
#include "support/goodsrows.h"

#include "core/reports/reportwindow.h"
#include "platform/report/report.h"
#include "purchasing/purchasingkinds.h"
#include "reports/reports.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using documents::DocumentDraft;
using documents::DocumentLine;
using documentui::line;
using documentui::store;
using goodsrows::db;
using reporttest::choose;
using reporttest::open;
using reporttest::records;
using reporttest::search;
using reporttest::searchTexts;

void addPartner(const QString &table, const QString &no, const QString &name)
{
    sql::exec(
        db(),
        QStringLiteral("INSERT INTO T001_%1 (%1_ID, %1_NO, %1_Name) VALUES (?, ?, ?)").arg(table),
        {nextId(db(), "T001_" + table, table + "_ID"), no, name});
}

// An opening balance as the opening-balance window writes it: what is owed, on its date.
void addOpening(const QString &table, const QString &no, double owed, const QDate &date)
{
    const bool client = table == QLatin1String("Client");
    sql::exec(db(),
              QStringLiteral("INSERT INTO T001_%1SF (%1SF_ID, %1_NO, %1SF_Moneys, %1SF_Moneyf, %2) "
                             "VALUES (?, ?, ?, ?, ?)")
                  .arg(table, client ? QStringLiteral("ClientSF_Date")
                                     : QStringLiteral("SupplierSF_date")),
              {nextId(db(), "T001_" + table + "SF", table + "SF_ID"), no, client ? owed : 0.0,
               client ? 0.0 : owed, date});
}

DocumentDraft receivingNote(const QString &number, const QString &supplier, double amount,
                            const QString &date)
{
    DocumentDraft d;
    d.header = {{"ReceivingNoteA_No", number},    {"ReceivingNoteA_Date", date},
                {"Supplier_NO", supplier},        {"Store_ID", 1},
                {"ReceivingNoteA_Discount", 100}, {"ReceivingNoteA_Note", QStringLiteral("收据")},
                {"ReceivingNoteA_PayDay", 30},    {"ReceivingNoteA_Executive", QString()}};
    d.lines = {line(QStringLiteral("AP1"), amount / 10, 10)};
    return d;
}

DocumentLine settle(const QString &document, double total, double settled)
{
    DocumentLine l;
    l.gridRow = 1;
    l.sourceNo = document;
    l.values = {{"PaymentB_Money", total},  {"PaymentB_Payed", 0},      {"PaymentB_unPay", total},
                {"PaymentB_APay", settled}, {"PaymentB_Discount", 100}, {"PaymentB_DPay", settled}};
    return documentui::pickedNow(purchasing::payment(), l);
}

DocumentDraft payment(const QString &number, const QString &supplier,
                      const QList<DocumentLine> &lines, const QString &date)
{
    DocumentDraft d;
    d.header = {{"PaymentA_No", number}, {"PaymentA_Date", date}, {"Supplier_NO", supplier},
                {"PayType_ID", 2},       {"Account_ID", 2},       {"PaymentA_APay", "0"},
                {"PaymentA_DPay", "0"}};
    d.lines = lines;
    return d;
}

// The rows of these partners only: the demonstration book has partners of its own.
QList<QVariantList> of(const QStringList &partners, const QList<QVariantList> &rows)
{
    QList<QVariantList> own;
    for (const QVariantList &row : rows) {
        if (partners.contains(row.first().toString())) {
            own << row;
        }
    }
    return own;
}

const QStringList Suppliers{"P1", "P2", "P3"};

} // namespace

class TestAccountReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        reports::registerWindows();
        goodsrows::addGoods(QStringLiteral("AP1"), 10, 12);
        // P1: 100 owed before March; in March a note of 50 on the 3rd, and on the 5th a note
        // of 70 and a payment of 100 (the payment's type sorts first). P2: a note of 20 and no
        // opening. P3: only an opening, after the range.
        addPartner(QStringLiteral("Supplier"), QStringLiteral("P1"), QStringLiteral("测试甲"));
        addPartner(QStringLiteral("Supplier"), QStringLiteral("P2"), QStringLiteral("测试乙"));
        addPartner(QStringLiteral("Supplier"), QStringLiteral("P3"), QStringLiteral("测试丙"));
        addOpening(QStringLiteral("Supplier"), QStringLiteral("P1"), 100, QDate(2024, 1, 1));
        addOpening(QStringLiteral("Supplier"), QStringLiteral("P3"), 40, QDate(2024, 4, 2));
        const auto &note = purchasing::receivingNote();
        QVERIFY(store(note).add(receivingNote("RN-A1", "P1", 50, "2024-03-03")).saved());
        QVERIFY(store(note).add(receivingNote("RN-A2", "P1", 70, "2024-03-05")).saved());
        QVERIFY(store(note).add(receivingNote("RN-B1", "P2", 20, "2024-03-02")).saved());
        QVERIFY(store(purchasing::payment())
                    .add(payment("PM-A1", "P1", {settle("RN-A1", 50, 50), settle("RN-A2", 70, 50)},
                                 "2024-03-05"))
                    .saved());
    }
    void cleanup() { f.reset(); }

    void payablesRunPerSupplierFromItsOpening()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_AccountPayable"));
        QVERIFY(w);
        QList<double> headers;
        connect(w->report(), &report::Report::GroupBegin, this, [&headers, w](int) {
            headers << w->report()->parameter(QStringLiteral("T_Pay_Sum")).toDouble();
        });
        const QStringList fields{"T_Supplier_No", "T_NO",   "T_RPay",
                                 "T_MPay",        "T_Pays", "Sum_T_Pays"};
        const QList<QVariantList> all{{"P1", "RN-A1", 50.0, 0.0, 150.0, 150.0},
                                      {"P1", "PM-A1", 0.0, 100.0, 50.0, 50.0},
                                      {"P1", "RN-A2", 70.0, 0.0, 120.0, 120.0},
                                      {"P2", "RN-B1", 20.0, 0.0, 20.0, 20.0}};
        // Beside the demonstration book's suppliers, and every run afresh.
        search(w, QString(), QString());
        QCOMPARE(of(Suppliers, records(w, fields)), all);
        for (int run = 0; run < 2; ++run) {
            search(w, QStringLiteral("供 应 商"), QStringLiteral("测试"));
            QCOMPARE(records(w, fields), all);
        }
        // The print fetches again with the search and lays out the groups: each header shows
        // its supplier's own opening.
        QTemporaryDir dir;
        headers.clear();
        QVERIFY(w->report()->exportPdf(dir.filePath(QStringLiteral("payables.pdf"))));
        QCOMPARE(records(w, fields), all);
        QCOMPARE(headers, (QList<double>{100, 0}));

        // Only the payments: the supplier still starts from its whole opening.
        search(w, QStringLiteral("单据类型"), QStringLiteral("采购付款"));
        QCOMPARE(of(Suppliers, records(w, fields)),
                 (QList<QVariantList>{{"P1", "PM-A1", 0.0, 100.0, 0.0, 0.0}}));
        // The supplier search keeps its text list empty; the record buttons follow the rights
        // (every one here), and do nothing.
        QVERIFY(searchTexts(w).isEmpty());
        msg::seam::takeShown();
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL"}) {
            QVERIFY2(w->button(QLatin1String(key))->isEnabled(), key);
            w->button(QLatin1String(key))->trigger();
        }
        QCOMPARE(msg::seam::shown().size(), 0);

        // From the 4th on, P1 starts at 150; a range with no movement is empty.
        w->startDate()->setDate(QDate(2024, 3, 4));
        search(w, QStringLiteral("供 应 商"), QStringLiteral("测试甲"));
        QCOMPARE(records(w, {"T_NO", "T_Count", "T_Pays"}),
                 (QList<QVariantList>{{"PM-A1", 150.0, 50.0}, {"RN-A2", 150.0, 120.0}}));
        w->startDate()->setDate(QDate(2024, 3, 20));
        search(w, QStringLiteral("供 应 商"), QStringLiteral("测试"));
        QVERIFY(records(w, fields).isEmpty());
    }

    void payablesSummaryPerSupplier()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_AccPayCount"));
        QVERIFY(w);
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("CMD_LISTFind")));
        search(w, QString(), QString());
        const QStringList fields{"T_Supplier_Name", "T_Count", "T_RPays", "T_MPays", "T_TPay"};
        QList<QVariantList> rows = records(w, fields);
        QVERIFY(rows.contains(QVariantList{"测试甲", 100.0, 120.0, 100.0, 120.0}));
        QVERIFY(rows.contains(QVariantList{"测试乙", 0.0, 20.0, 0.0, 20.0}));
        QVERIFY(rows.contains(QVariantList{"测试丙", 0.0, 0.0, 0.0, 0.0}));
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL"}) {
            QVERIFY2(w->button(QLatin1String(key))->isEnabled(), key);
        }

        // Choosing the caption passes index 0 and the text selects by name.
        // The choice fetches at once and lists every supplier's name once.
        choose(w, 0);
        QCOMPARE(searchTexts(w).count(QStringLiteral("测试甲")), 1);
        testui::child<QComboBox>(w, QStringLiteral("C_Search_Text"))->setEditText("测试甲");
        testui::click(w, QStringLiteral("CMD_Search"));
        QCOMPARE(records(w, fields), (QList<QVariantList>{{"测试甲", 100.0, 120.0, 100.0, 120.0}}));
    }

    void receivablesSearchBarsAndButtons()
    {
        // C1 owes 80 from before the range and 30 more from the 10th; C2 owes 5 from the 2nd.
        addPartner(QStringLiteral("Client"), QStringLiteral("C1"), QStringLiteral("测试客户甲"));
        addPartner(QStringLiteral("Client"), QStringLiteral("C2"), QStringLiteral("测试客户乙"));
        addOpening(QStringLiteral("Client"), QStringLiteral("C1"), 80, QDate(2024, 2, 1));
        addOpening(QStringLiteral("Client"), QStringLiteral("C1"), 30, QDate(2024, 3, 10));
        addOpening(QStringLiteral("Client"), QStringLiteral("C2"), 5, QDate(2024, 3, 2));

        reports::ReportWindow *w = open(QStringLiteral("M005_ReceiveSList"));
        QVERIFY(w);
        // Choosing 客户 fetches again and lists each client once, in the order met.
        choose(w, 0);
        QCOMPARE(of({"C1", "C2"}, records(w, {"T_Client_No", "T_Pays"})),
                 (QList<QVariantList>{{"C1", 110.0}, {"C2", 5.0}}));
        const QStringList clients = searchTexts(w);
        QCOMPARE(clients.count(QStringLiteral("测试客户甲")), 1);
        QVERIFY(clients.indexOf(QStringLiteral("测试客户甲")) <
                clients.indexOf(QStringLiteral("测试客户乙")));
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL"}) {
            QVERIFY(!w->button(QLatin1String(key))->isEnabled());
        }
        QVERIFY(w->button(QStringLiteral("M_PREVIEW"))->isEnabled());

        reports::ReportWindow *sum = open(QStringLiteral("M005_ReceiveSL"));
        QVERIFY(sum);
        search(sum, QString(), QStringLiteral("测试客户乙"));
        QList<QVariantList> rows = records(sum, {"T_Client_Name", "T_Count", "T_RPays", "T_TPay"});
        // No caption chosen: index -1, every client whatever the text.
        QVERIFY(rows.contains(QVariantList{"测试客户甲", 80.0, 30.0, 110.0}));
        QVERIFY(rows.contains(QVariantList{"测试客户乙", 0.0, 5.0, 5.0}));
        QVERIFY(!sum->button(QStringLiteral("M_ADD"))->isEnabled());
    }
};

NORLO_TEST(TestAccountReports)
#include "tst_accountreports.moc"
