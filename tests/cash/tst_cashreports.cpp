// The cash and income-and-expense reports over a fixture account that every kind of document
// moving money touches, before, inside and after the range, read back from the report
// windows' records.
#include "support/testmain.h"

#include "support/documentfixture.h"
#include "support/documentui.h"

#include "reports/reporttest.h"

#include "cash/cash.h"
#include "core/reports/reportwindow.h"

#include <QComboBox>

using namespace documentui;
using reporttest::records;
using testui::child;

namespace {

class Fixture : public DocumentFixture
{
public:
    Fixture() : DocumentFixture(cash::registerWindows) {}
};

const int Account = 9;
const int Category = 9;

QDate march(int day)
{
    return QDate(2024, 3, day);
}

// A header of the table moving the amount in its column, on the fixture account; `also` adds
// column values (a return's refund type, a transfer's other account).
void addDocument(const QString &table, const QString &stem, const QString &amountColumn,
                 double amount, const QDate &date, QStringList columns = {},
                 QVariantList values = {})
{
    static int serial = 0;
    const qint64 id =
        value(QStringLiteral("SELECT COALESCE(MAX(%1_ID), 0) + 1 FROM %2").arg(stem, table))
            .toLongLong();
    columns = QStringList{stem + "_ID", stem + "_No", stem + "_Date", amountColumn} + columns;
    values = QVariantList{id, QStringLiteral("FX-%1").arg(++serial), date, amount} + values;
    if (!columns.contains(QStringLiteral("Account_Out"))) {
        columns << QStringLiteral("Account_ID");
        values << Account;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral("?");
    }
    sql::exec(sql::mainConnection(),
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(u','), marks.join(u',')),
              values);
}

void other(const char *noun, double amount, const QDate &date)
{
    const QString stem = QString::fromLatin1(noun);
    addDocument("T006_" + stem, stem, stem + "_Amount", amount, date,
                {QStringLiteral("PayType_ID"), QStringLiteral("IncomeType_ID"), stem + "_Operator"},
                {1, Category, QStringLiteral("赵六")});
}

// The report window of the key over March, searched by the field at that position.
reports::ReportWindow *openReport(const char *key, int field = -1, const QString &text = {})
{
    auto *w = qobject_cast<reports::ReportWindow *>(windows::open(QString::fromLatin1(key)));
    if (!w) {
        qFatal("no report window");
    }
    w->startDate()->setDate(march(1));
    w->endDate()->setDate(march(31));
    auto *fields = child<QComboBox>(w, "C_Search_Field");
    if (field >= 0) {
        fields->setCurrentIndex(field);
        emit fields->activated(field);
    }
    child<QComboBox>(w, "C_Search_Text")->setEditText(text);
    testui::click(w, "CMD_Search");
    return w;
}

} // namespace

class TestCashReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_Account (Account_ID, Account_Name, Account_Start) "
                  "VALUES (?, '测试帐户', 1000)",
                  {Account});
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_IncomeType (IncomeType_ID, IncomeType_Name) "
                  "VALUES (?, '测试类别')",
                  {Category});
        // Before the range: the opening is 1000 + 500.
        other("OtherReceipt", 500, QDate(2024, 2, 29));
        // In the range, a document of every kind that moves money, one a day.
        addDocument("T002_CashOrderA", "CashOrderA", "CashOrderA_Amount", 100, march(2));
        addDocument("T002_PurchaseReturnA", "PurchaseReturnA", "PurchaseReturnA_Amount", 30,
                    march(3), {"PurchaseReturnA_Type"}, {"退还现款"});
        // Set off against the account: no money moves.
        addDocument("T002_PurchaseReturnA", "PurchaseReturnA", "PurchaseReturnA_Amount", 50,
                    march(3), {"PurchaseReturnA_Type"}, {"冲抵往来"});
        addDocument("T002_PaymentA", "PaymentA", "PaymentA_DPay", 40, march(4));
        addDocument("T002_PriorPayA", "PriorPayA", "PriorPayA_Pay", 20, march(5));
        addDocument("T003_SalesCashA", "SalesCashA", "SalesCashA_Total", 300, march(6));
        addDocument("T003_SalesReturnA", "SalesReturnA", "SalesReturnA_Total", 25, march(7),
                    {"SalesReturnA_Type"}, {"退还现款"});
        addDocument("T003_SalesReceiveA", "SalesReceiveA", "SalesReceiveA_Actual", 200, march(8));
        addDocument("T003_SalesPriorA", "SalesPriorA", "SalesPriorA_Receipt", 60, march(9));
        addDocument("T006_AccountTurn", "AccountTurn", "AccountTurn_Amount", 70, march(10),
                    {"Account_Out", "Account_IN"}, {Account, 1});
        addDocument("T006_AccountTurn", "AccountTurn", "AccountTurn_Amount", 15, march(11),
                    {"Account_Out", "Account_IN"}, {1, Account});
        other("OtherExpense", 45, march(12));
        other("OtherReceipt", 10, march(13));
        // After the range.
        other("OtherExpense", 999, QDate(2024, 4, 1));
    }
    void cleanup() { f.reset(); }

    // The daily journal: the account's opening, then each movement with the balance after it.
    void journalCarriesTheBalance()
    {
        reports::ReportWindow *w = openReport("M006_CashList", 0, QStringLiteral("测试帐户"));
        QCOMPARE(w->windowTitle(), QString("现金明细表"));
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL"}) {
            QVERIFY2(!w->button(QLatin1String(key))->isEnabled(), key);
        }
        const QList<QVariantList> rows =
            records(w, {"T_TYPE", "T_Start", "T_In", "T_Out", "T_Balance"});
        const QList<QVariantList> expected = {
            {"现金采购", 1500.0, 0.0, 100.0, 1400.0}, {"采购退货", 1500.0, 30.0, 0.0, 1430.0},
            {"采购付款", 1500.0, 0.0, 40.0, 1390.0},  {"采购预付", 1500.0, 0.0, 20.0, 1370.0},
            {"现金销售", 1500.0, 300.0, 0.0, 1670.0}, {"销售退货", 1500.0, 0.0, 25.0, 1645.0},
            {"销售收款", 1500.0, 200.0, 0.0, 1845.0}, {"销售预收", 1500.0, 60.0, 0.0, 1905.0},
            {"帐户转账", 1500.0, 0.0, 70.0, 1835.0},  {"帐户转账", 1500.0, 15.0, 0.0, 1850.0},
            {"其他支出", 1500.0, 0.0, 45.0, 1805.0},  {"其他收入", 1500.0, 10.0, 0.0, 1815.0},
        };
        QCOMPARE(rows, expected);

        // Every account's balance starts again from its own opening, whatever the search.
        reports::ReportWindow *all = openReport("M006_CashList");
        const QList<QVariantList> every =
            records(all, {"T_Account_Name", "T_Start", "T_In", "T_Out", "T_Balance"});
        QVERIFY(every.size() > rows.size());
        QString account;
        double balance = 0;
        for (const QVariantList &row : every) {
            if (row.at(0).toString() != account) {
                account = row.at(0).toString();
                balance = row.at(1).toDouble();
            }
            balance += row.at(2).toDouble() - row.at(3).toDouble();
            QVERIFY2(qAbs(row.at(4).toDouble() - balance) < 1e-6, qPrintable(account));
        }

        // Narrowed to the transfers, the balances stay the account's.
        all->close();
        reports::ReportWindow *transfers = openReport("M006_CashList", 1, QStringLiteral("转账"));
        const QList<QVariantList> turns = records(transfers, {"T_Account_Name", "T_Balance"});
        QVERIFY(turns.contains(QVariantList{"测试帐户", 1835.0}));
        QVERIFY(turns.contains(QVariantList{"测试帐户", 1850.0}));
    }

    // The summary: opening, in, out and closing per account, every account listed.
    void summaryPerAccount()
    {
        reports::ReportWindow *w = openReport("M006_CashSum");
        const QList<QVariantList> rows =
            records(w, {"T_Account_Name", "T_Start", "T_In", "T_Out", "T_End"});
        QVERIFY(rows.contains(QVariantList{"测试帐户", 1500.0, 615.0, 300.0, 1815.0}));
        QCOMPARE(rows.size(), value("SELECT COUNT(*) FROM T001_Account").toInt());
        // The closing balance is the journal's last.
        for (const QVariantList &row : rows) {
            const double now =
                value("SELECT Account_Balance FROM V005_AccountBalance WHERE Account_Name = ?",
                      {row.at(0)})
                    .toDouble();
            const double later = value("SELECT COALESCE(SUM(Money_Amount), 0) FROM "
                                       "V005_MoneyMovement m JOIN T001_Account a ON "
                                       "a.Account_ID = m.Account_ID WHERE a.Account_Name = ? "
                                       "AND m.Money_Date > ?",
                                       {row.at(0), march(31)})
                                     .toDouble();
            QVERIFY2(qAbs(row.at(4).toDouble() - (now - later)) < 1e-6,
                     qPrintable(row.at(0).toString()));
        }
    }

    // The other incomes and expenses of the range, in detail and per category; searched by
    // handler and by category, the search box collects the values shown.
    void incomesAndExpenses()
    {
        reports::ReportWindow *list = openReport("M006_ERList", 4, QStringLiteral("赵六"));
        QCOMPARE(records(list, {"T_TYPE", "T_Account_Name", "T_IncomeType_Name", "T_In", "T_Out"}),
                 (QList<QVariantList>{{"其他支出", "测试帐户", "测试类别", 0.0, 45.0},
                                      {"其他收入", "测试帐户", "测试类别", 10.0, 0.0}}));
        reports::ReportWindow *sum = openReport("M006_ERSum", 0);
        const QList<QVariantList> rows =
            records(sum, {"T_IncomeType_Name", "T_In", "T_Out", "T_Net"});
        QVERIFY(rows.contains(QVariantList{"测试类别", 10.0, 45.0, -35.0}));
        auto *texts = child<QComboBox>(sum, "C_Search_Text");
        QVERIFY(texts->findText("测试类别") >= 0);
        QVERIFY(texts->findText("房租") >= 0);
        // A range without documents: an empty report, the window usable.
        sum->startDate()->setDate(QDate(2030, 1, 1));
        sum->endDate()->setDate(QDate(2030, 1, 31));
        testui::click(sum, "CMD_Search");
        QVERIFY(records(sum, {"T_IncomeType_Name"}).isEmpty());
    }
};

NORLO_TEST(TestCashReports)
#include "tst_cashreports.moc"
