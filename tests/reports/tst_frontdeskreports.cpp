// The member sales and front-desk reports over sales and hand-overs as the front-desk program
// writes them: the ranges each procedure is given, the searches by caption position and the
// toolbars.
#include "support/testmain.h"

#include "goods/goodsfixture.h"
#include "reporttest.h"
#include "support/goodsrows.h"

#include "core/reports/reportwindow.h"
#include "platform/report/report.h"
#include "reports/reports.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QtTest>

namespace {

using goodsrows::db;
using reporttest::choose;
using reporttest::open;
using reporttest::search;
using reporttest::searchTexts;

// Fixes the year to 2024, the year of the range the windows are searched over. It is a leap year,
// so at(2, 29, ...) is a valid date and the day right before 1 March.
QDateTime at(int month, int day, int h = 12, int m = 0, int s = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(h, m, s));
}

// A front-desk sale of one line.
void addSale(const QString &number, const QDateTime &when, const QString &member,
             const QString &goods, double qty, double price)
{
    // Header and line are tied only by the number passed to both, and both carry the same amount
    // since there is one line: PS-1, 2 at 5, writes 10 in each.
    sql::exec(db(),
              "INSERT INTO T201_PosA (PosA_ID, PosA_No, PosA_Date, MemberInfo_NO, PosA_Staff, "
              "PosA_Amount) VALUES (?, ?, ?, ?, ?, ?)",
              {nextId(db(), "T201_PosA", "PosA_ID"), number, when, member, QStringLiteral("收银甲"),
               qty * price});
    sql::exec(db(),
              "INSERT INTO T201_PosB (PosB_ID, PosB_No, Goods_No, PosB_Qty, PosB_Price, "
              "PosB_Amount) VALUES (?, ?, ?, ?, ?, ?)",
              {nextId(db(), "T201_PosB", "PosB_ID"), number, goods, qty, price, qty * price});
}

// The grade goes in as its id, not its name, so the grade's row has to be written first, as init()
// does.
void addMember(const QString &no, const QString &name, int grade)
{
    sql::exec(db(),
              "INSERT INTO T001_MemberInfo (MemberInfo_ID, MemberInfo_NO, MemberInfo_Name, "
              "MemberGrade_ID) VALUES (?, ?, ?, ?)",
              {nextId(db(), "T001_MemberInfo", "MemberInfo_ID"), no, name, grade});
}

QStringList column(reports::ReportWindow *w, const QString &field)
{
    // The report is read to its end before its records are counted, so the list holds every row.
    // Values come back as text, which is why the tests compare quantities with "6" or "3"; row
    // order is kept and is part of what they compare.
    report::Report *r = w->report();
    r->finishReading();
    QStringList values;
    for (int i = 0; i < r->recordCount(); ++i) {
        values << r->value(i, r->fieldIndex(field)).toString();
    }
    return values;
}

} // namespace

// Each test gets its own fixture and the same sales from init(), so what one test does in its
// windows is not carried into the next.
class TestFrontDeskReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

private slots:
    void init()
    {
        // The fixture comes first: the rows below are written through db(), and the windows are
        // registered before any test opens one.
        f = std::make_unique<goodstest::Fixture>();
        reports::registerWindows();
        for (const char *no : {"FD1", "FD2"}) {
            goodsrows::addGoods(QLatin1String(no), 1, 5);
        }
        // Two consecutive free ids go in with one statement, so the second grade is simply gold +
        // 1; asking nextId() twice before inserting would give the same id both times.
        const int gold = nextId(db(), "T001_MemberGrade", "MemberGrade_ID");
        sql::exec(db(),
                  "INSERT INTO T001_MemberGrade (MemberGrade_ID, MemberGrade_Name) VALUES (?, ?), "
                  "(?, ?)",
                  {gold, QStringLiteral("测试金卡"), gold + 1, QStringLiteral("测试银卡")});
        addMember(QStringLiteral("VM1"), QStringLiteral("会员甲"), gold);
        addMember(QStringLiteral("VM2"), QStringLiteral("会员乙"), gold + 1);
        // This member never buys anything: the summary by grade has to show such a member with a
        // count of 0, and the sales detail must not offer the number.
        addMember(QStringLiteral("VM3"), QStringLiteral("会员丙"), gold);
        // The month's first second and the end day's last seconds are in; the day before and
        // the next day's first second are not; a sale to no member is no member's.
        addSale(QStringLiteral("PS-1"), at(3, 1, 0, 0, 0), "VM1", "FD1", 2, 5);
        addSale(QStringLiteral("PS-2"), at(3, 31, 23, 59, 55), "VM2", "FD2", 1, 5);
        addSale(QStringLiteral("PS-3"), at(3, 31, 23, 59, 57), "VM1", "FD1", 1, 5);
        addSale(QStringLiteral("PS-4"), at(2, 29, 23, 59, 59), "VM1", "FD1", 1, 5);
        addSale(QStringLiteral("PS-5"), at(3, 10), QString(), "FD1", 3, 5);
        addSale(QStringLiteral("PS-6"), at(4, 1, 0, 0, 0), "VM2", "FD2", 4, 5);
        // One hand-over ends on the last second of the range's last day and the other starts the
        // morning after, so a search over March finds just the first.
        sql::exec(db(),
                  "INSERT INTO T201_PosLog (PosLog_ID, PosLog_Name, PosLog_Start, PosLog_End, "
                  "PosLog_Amount) VALUES (1, ?, ?, ?, 30), (2, ?, ?, ?, 10)",
                  {QStringLiteral("收银甲"), at(3, 31, 8), at(3, 31, 23, 59, 59),
                   QStringLiteral("收银乙"), at(4, 1, 8), at(4, 1, 9)});
    }
    void cleanup() { f.reset(); }

    void memberSalesDetailTakesWholeDays()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_MemberSalesList"));
        QVERIFY(w);
        search(w, QString());
        // The order is checked too: PS-2 at 23:59:55 comes before PS-3 at 23:59:57, though they
        // belong to different members.
        QCOMPARE(column(w, "T_NO"), (QStringList{"PS-1", "PS-2", "PS-3"}));
        // By member number: the number's texts are collected once the caption is chosen.
        choose(w, 2);
        // VM1 has two sales in the range but is offered once, and VM3, with none, is left out.
        QCOMPARE(searchTexts(w), (QStringList{"VM1", "VM2"}));
        // Lower case on purpose: the search has to find VM2 whatever the case typed.
        search(w, QStringLiteral("vm2"));
        QCOMPARE(column(w, "T_NO"), (QStringList{"PS-2"}));
        // No 审核, 反审 or 设置, and nothing to add, change or delete.
        QVERIFY(!w->button(QStringLiteral("M_SETREPORT")));
        QVERIFY(!w->button(QStringLiteral("M_CHECK")));
        // This button exists but is disabled, whereas the two above must not exist at all.
        QVERIFY(!w->button(QStringLiteral("M_ADD"))->isEnabled());
    }

    void memberSummaryByGrade()
    {
        reports::ReportWindow *w = open(QStringLiteral("M005_MemberSales"));
        QVERIFY(w);
        // With no start date the summary covers all sales, which is why the 29 February sale
        // counts in the figures below.
        QVERIFY(!w->startDate());
        choose(w, 1);
        const QStringList grades = searchTexts(w);
        QVERIFY(grades.indexOf(QStringLiteral("测试金卡")) >= 0);
        // Two members hold this grade, yet the list must offer its name once.
        QCOMPARE(grades.count(QStringLiteral("测试金卡")), 1);
        // Index 1 and the text: the members of that grade, with every sale they made.
        search(w, QStringLiteral("测试金"));
        // The text typed is only the beginning of the grade's name, so a partial match is enough;
        // 会员乙, of the other grade, stays out.
        QCOMPARE(column(w, "M_Name"), (QStringList{"会员甲", "会员丙"}));
        QCOMPARE(column(w, "M_Count"), (QStringList{"3", "0"}));
        // PS-1, PS-3 and PS-4 give 10 + 5 + 5 = 20. Limited to March it would be 15 with a count
        // of 2.
        QCOMPARE(column(w, "M_Amount").first().toDouble(), 20.0);
    }

    void frontDeskDetailTakesNoDates()
    {
        reports::ReportWindow *w = open(QStringLiteral("M201_Pos2"));
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("F301_Pos"));
        search(w, QString());
        // Kept as the baseline for the second search. It is checked for containing the six sales,
        // those outside March and the one without a member included, rather than for an exact
        // list.
        const QStringList all = column(w, "T_NO");
        for (const char *no : {"PS-1", "PS-2", "PS-3", "PS-4", "PS-5", "PS-6"}) {
            QVERIFY(all.contains(QLatin1String(no)));
        }
        // None of the sales falls in January 2030, so getting the same rows again shows that the
        // date boxes, though present, do not filter this report.
        w->startDate()->setDate(QDate(2030, 1, 1));
        w->endDate()->setDate(QDate(2030, 1, 31));
        search(w, QString());
        QCOMPARE(column(w, "T_NO"), all);
        QVERIFY(w->button(QStringLiteral("M_SETREPORT")));
    }

    void frontDeskSummaryAndHandOversByDay()
    {
        reports::ReportWindow *sum = open(QStringLiteral("M201_PosTmp2"));
        QVERIFY(sum);
        search(sum, QString());
        // Whole days: the end day's last seconds count here.
        QCOMPARE(column(sum, "Goods_No"), (QStringList{"FD1", "FD2"}));
        // FD1 is 2 + 1 + 3 from PS-1, PS-3 and PS-5, so a sale without a member counts here,
        // unlike in the member detail. FD2 is the 1 of PS-2; the 4 of PS-6 fall on 1 April.
        QCOMPARE(column(sum, "T_QTY"), (QStringList{"6", "1"}));
        QVERIFY(!sum->button(QStringLiteral("M_ADD"))->isEnabled());

        reports::ReportWindow *log = open(QStringLiteral("M201_PosLog2"));
        QVERIFY(log);
        search(log, QString());
        QCOMPARE(column(log, "PosLog_Name"), (QStringList{"收银甲"}));
        choose(log, 0);
        search(log, QStringLiteral("乙"));
        // 收银乙 matches the text but handed over on 1 April, so the name search narrows the date
        // range and does not replace it.
        QVERIFY(column(log, "PosLog_Name").isEmpty());
        // The hand-overs' record buttons follow the rights.
        QVERIFY(log->button(QStringLiteral("M_ADD"))->isEnabled());
    }
};

// The class has Q_OBJECT inside a .cpp, so the .moc include that follows has to stay; without it
// the meta-object code is missing at link time.
NORLO_TEST(TestFrontDeskReports)
#include "tst_frontdeskreports.moc"
