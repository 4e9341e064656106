#include "support/testmain.h"

#include "partnerfixture.h"

#include "core/frames/editwindow.h"
#include "goods/partners/dealingspage.h"
#include "goods/partners/partnerconfig.h"
#include "goods/partners/partnereditwindow.h"
#include "platform/grid/grid.h"
#include "platform/twips.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using testbook::value;
using testui::child;
using testui::click;

namespace {

QDate today()
{
    return QDate::currentDate();
}

// Before the range the pages open with (the first of this month to today).
QDate lastMonth()
{
    return QDate(today().year(), today().month(), 1).addDays(-3);
}

QStringList row(Grid *grid, int r)
{
    QStringList cells;
    for (int c = 0; c < grid->cols(); ++c) {
        cells.append(grid->textMatrix(r, c));
    }
    return cells;
}

void selectPage(QWidget *d, int index)
{
    QTabBar *bar = child<QTabWidget>(d, "STab")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(child<QTabWidget>(d, "STab")->currentIndex(), index);
}

// The goods lines of the clients' sales as a table of the test's own: the view that every
// reader of them reads is made over it, as a sales document adds its lines there.
void salesLines(const QList<QVariantList> &lines)
{
    const QSqlDatabase db = sql::mainConnection();
    sql::runScript(db, QStringLiteral(R"(
        CREATE TABLE Test_SalesLines (Client_NO {ci_text}, Kind TEXT, No TEXT, Day {date},
                                      Goods TEXT, Qty DOUBLE PRECISION,
                                      Amount DOUBLE PRECISION);
        DROP VIEW V005_ClientSCList;
        CREATE VIEW V005_ClientSCList AS
        SELECT l.Kind AS T_Type, l.No AS T_NO, l.Day AS T_DATE, c.Client_NO AS T_Client_No,
               c.Client_Name AS T_Client_Name, c.Client_FullName AS T_Client_FullName,
               l.Goods AS T_Goods_No, CAST('茶叶' AS TEXT) AS T_Goods_Name,
               CAST('500g' AS TEXT) AS T_Goods_Spec, CAST('盒' AS TEXT) AS T_Goods_Unit,
               l.Qty AS T_QTY, CAST(NULL AS DOUBLE PRECISION) AS T_DPrice, l.Amount AS T_AMOUNT
        FROM Test_SalesLines l JOIN T001_Client c ON c.Client_NO = l.Client_NO;
    )"));
    for (const QVariantList &line : lines) {
        sql::exec(db, "INSERT INTO Test_SalesLines VALUES (?, ?, ?, ?, ?, ?, ?)", line);
    }
}

} // namespace

// The dealings pages of the partner windows on a small book: two clients of one name (C001
// and C002, 华强电子) are never taken for one, the totals add what the rows hold exactly, and
// the range and the partner's number select the rows.
class TestPartnerDealings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<partnertest::Fixture> m_fixture;

private slots:
    void init()
    {
        m_fixture = std::make_unique<partnertest::Fixture>();
        msg::seam::reset();
        // Three lines of C001 in the range, one before it, one of the other 华强电子.
        salesLines({
            {"C001", "销售开单", "SB-1", today(), "G01", 0.5, 0.005},
            {"c001", "销售开单", "SB-2", today(), "G02", 0.5, 0.005},
            {"C001", "销售退货", "SR-1", today(), "G01", 1, 0.005},
            {"C001", "销售开单", "SB-0", lastMonth(), "G01", 100, 100},
            {"C002", "销售开单", "SB-3", today(), "G01", 7, 70},
        });
        // An opening receivable of C001 inside the range, beside its earlier one.
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_ClientSF (ClientSF_ID, Client_NO, ClientSF_Moneys, "
                  "ClientSF_Moneyf, ClientSF_Date) VALUES (9, 'C001', 100.25, 0.25, ?)",
                  {today()});
    }

    void cleanup()
    {
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // The client C001 viewed: its goods lines alone, with quantities and amounts added as the
    // rows hold them (2 and 0.02, where rounding each row would give 1 and 0.03); its balance
    // alone, the demonstration book's two bills of March 2024 (340.50) in its opening; no
    // quotation yet. A range that ends before it starts finds nothing.
    void clientPages()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            auto *window = qobject_cast<partners::PartnerEditWindow *>(d);
            QVERIFY(window);
            const QString first =
                QDate(today().year(), today().month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
            QCOMPARE(child<QDateEdit>(d, "D_Start(0)")->date().toString(Qt::ISODate), first);
            QCOMPARE(child<QDateEdit>(d, "D_End(2)")->date(), today());

            selectPage(d, 1);
            auto *lines = child<Grid>(d, "FG");
            QCOMPARE(lines->cols(), 11);
            QCOMPARE(lines->textMatrix(0, 1), QStringLiteral("客户"));
            QCOMPARE(lines->rows(), 4);
            QCOMPARE(row(lines, 1), QStringList({"1", "华强电子", "销售开单", "SB-1",
                                                 today().toString(Qt::ISODate), "G01", "茶叶",
                                                 "500g", "盒", "0.5", "0.01"}));
            QCOMPARE(lines->textMatrix(3, 3), QStringLiteral("SR-1"));
            QCOMPARE(lines->rowHeightTwips(0), twipsToPixels(360) * 15);
            QCOMPARE(child<QLineEdit>(d, "T_SumQty(0)")->text(), QStringLiteral("2"));
            QCOMPARE(child<QLineEdit>(d, "T_SumAmount(0)")->text(), QStringLiteral("0.02"));

            child<QDateEdit>(d, "D_Start(0)")->setDate(today().addDays(1));
            click(d, "CMD_YwFind");
            QCOMPARE(lines->rows(), 1);
            QCOMPARE(child<QLineEdit>(d, "T_SumQty(0)")->text(), QStringLiteral("0"));
            QCOMPARE(child<QLineEdit>(d, "T_SumAmount(0)")->text(), QStringLiteral("0.00"));
            child<QDateEdit>(d, "D_Start(0)")->setDate(lastMonth());
            click(d, "CMD_YwFind");
            QCOMPARE(lines->rows(), 5);
            QCOMPARE(child<QLineEdit>(d, "T_SumAmount(0)")->text(), QStringLiteral("100.02"));

            // Brought forward: the demonstration's opening 12500.50 and bills 318 and 22.50, less
            // its return of 159, what its receipt settled (318 − 159) and its prepayment 1000.
            selectPage(d, 2);
            auto *balance = child<Grid>(d, "FG1");
            QCOMPARE(balance->textMatrix(0, 2), QStringLiteral("期初应收款"));
            QCOMPARE(balance->rows(), 2);
            QCOMPARE(row(balance, 1),
                     QStringList({"1", "华强电子", "11523.00", "100.00", "0.00", "11623.00"}));
            QCOMPARE(child<QLineEdit>(d, "T_SumCount")->text(), QStringLiteral("11523.00"));
            QCOMPARE(child<QLineEdit>(d, "T_SumTPay")->text(), QStringLiteral("11623.00"));

            selectPage(d, 3);
            QCOMPARE(child<Grid>(d, "HistoryFG")->cols(), 10);
            QCOMPARE(child<Grid>(d, "HistoryFG")->rows(), 1);
            QCOMPARE(child<QLineEdit>(d, "T_SumQty(1)")->text(), QStringLiteral("0"));
            d->reject();
        });
        frames::runEditWindow(QStringLiteral("F001_Client_Auto"), 1, QStringLiteral("VIEW"));
    }

    // The other 华强电子 sees its own line and balance only; a supplier's page shows its payable:
    // its opening 8600, the demonstration receiving note of 1030, less the return of 64 set off
    // against it, less the payment that settled both (966).
    void samePartnerNameKeptApart()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            selectPage(d, 1);
            QCOMPARE(child<Grid>(d, "FG")->rows(), 2);
            QCOMPARE(child<Grid>(d, "FG")->textMatrix(1, 3), QStringLiteral("SB-3"));
            QCOMPARE(child<QLineEdit>(d, "T_SumAmount(0)")->text(), QStringLiteral("70.00"));
            selectPage(d, 2);
            QCOMPARE(row(child<Grid>(d, "FG1"), 1),
                     QStringList({"1", "华强电子", "2800.00", "0.00", "0.00", "2800.00"}));
            d->reject();
        });
        frames::runEditWindow(QStringLiteral("F001_Client_Auto"), 2, QStringLiteral("VIEW"));

        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QTabWidget>(d, "STab")->count(), 3);
            selectPage(d, 2);
            QCOMPARE(child<Grid>(d, "FG1")->textMatrix(0, 5), QStringLiteral("期末应付款"));
            QCOMPARE(row(child<Grid>(d, "FG1"), 1),
                     QStringList({"1", "东莞精工五金", "8600.00", "0.00", "0.00", "8600.00"}));
            click(d, "CMD_MoneyFind");
            QCOMPARE(child<QLineEdit>(d, "T_SumTPay")->text(), QStringLiteral("8600.00"));
            d->reject();
        });
        frames::runEditWindow(QStringLiteral("F001_Supplier_Auto"), 1, QStringLiteral("VIEW"));
    }

    // While adding, the quotations page names the client by the number typed so far.
    void quotationsWhileAdding()
    {
        msg::seam::onNextDialog([](QDialog *d) {
            testui::type(d, "T_Client_No", QStringLiteral("C001"));
            selectPage(d, 3);
            QCOMPARE(child<QLineEdit>(d, "T_SumQty(1)")->text(), QStringLiteral("0"));
            QVERIFY(!child<QTabWidget>(d, "STab")->isTabEnabled(1));
            d->reject();
        });
        frames::runEditWindow(QStringLiteral("F001_Client_Auto"), 0, QStringLiteral("ADD"));
        QVERIFY(msg::seam::shown().isEmpty());
    }

    void procedures_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        const auto add = [](const char *name, const char *procedure, const char *field,
                            const char *text, QStringList numbers) {
            QTest::newRow(name) << QString(procedure) << QString(field) << QString::fromUtf8(text)
                                << numbers;
        };
        add("lines by number, without case", "P005_ClientSCList", "NO", "c001",
            {"C001", "C001", "C001"});
        add("lines by name: both of the name", "P005_ClientSCList", "1", "华强电子",
            {"C001", "C001", "C002", "C001"});
        add("lines by a name in part: none", "P005_ClientSCList", "1", "华强", {});
        add("receivables by number", "P005_ReceiveSL", "NO", "C002", {"C002"});
        add("receivables by a name in part", "P005_ReceiveSL", "0", "华强", {"C001", "C002"});
        add("receivables of every client", "P005_ReceiveSL", "-1", "华强",
            {"C001", "C002", "C003", "C004"});
        add("payables by number", "P005_AccPayCount", "NO", "c003", {"C003"});
        add("supplier lines: none kept yet", "P005_SupplierAllGoods", "NO", "S001", {});
    }

    // The procedures behind the pages select by the partner's number, or by name for the
    // windows that still give a name.
    void procedures()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        QSqlQuery rows =
            sql::callProcedure(sql::mainConnection(), procedure,
                               {QDate(today().year(), today().month(), 1), today(), field, text});
        QStringList found;
        while (rows.next()) {
            found.append(rows.value(0).toString());
        }
        QCOMPARE(found, numbers);
    }
};

NORLO_TEST(TestPartnerDealings)
#include "tst_partnerdealings.moc"
