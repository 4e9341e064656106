// The purchase and sales reports over documents saved as their edit windows save them: orders
// partly received or delivered and returned, cash documents, returns; read back from the
// report windows' records and their formatted rows.
#include "goods/goodsfixture.h"
#include "support/documentui.h"
#include "support/goodsrows.h"
#include "support/testmain.h"

#include "reporttest.h"

#include "core/documents/documentstore.h"
#include "core/reports/reportwindow.h"
#include "platform/report/report.h"
#include "purchasing/purchasingkinds.h"
#include "reports/reports.h"
#include "reports/tradereports.h"
#include "sales/saleskinds.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

using reporttest::records;
using reporttest::search;

using documents::DocumentDraft;
using documents::DocumentLine;
using documentui::line;
using documentui::store;
using goodsrows::db;

// Every document of the fixture lies in June 2025, apart from the demonstration book's own.
DocumentDraft draft(const QString &stem, const QString &number, const QString &partnerColumn,
                    const QString &partner, const QString &date, const QList<DocumentLine> &lines,
                    frames::ColumnValues more = {})
{
    DocumentDraft d;
    more.append({stem + QStringLiteral("A_No"), number});
    more.append({stem + QStringLiteral("A_Date"), date});
    more.append({partnerColumn, partner});
    more.append({stem + QStringLiteral("A_Discount"), 100});
    d.header = more;
    d.lines = lines;
    return d;
}

qint64 saved(const documents::DocumentKind &kind, const DocumentDraft &d)
{
    const documents::SaveResult r = store(kind).add(d);
    if (!r.saved()) {
        qWarning() << r.refusal->message;
    }
    return r.id;
}

qint64 lineId(const char *table, const char *idColumn, const char *noColumn, const QString &no,
              const QString &goods)
{
    return sql::scalar(
               db(),
               QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND Goods_No = ?")
                   .arg(QLatin1String(idColumn), QLatin1String(table), QLatin1String(noColumn)),
               {no, goods})
        .toLongLong();
}

DocumentLine from(DocumentLine l, qint64 source, const QString &sourceNo)
{
    l.sourceLine = source;
    l.sourceNo = sourceNo;
    return l;
}

QStringList listed(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// Every row of a query as texts, a null as <null>.
QList<QStringList> textRows(QSqlQuery q)
{
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) {
            row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        }
        rows << row;
    }
    return rows;
}

} // namespace

class TestTradeReports : public QObject
{
    Q_OBJECT

    std::unique_ptr<goodstest::Fixture> f;

    reports::ReportWindow *open(const QString &key)
    {
        return reporttest::open(key, QDate(2025, 6, 1), QDate(2025, 6, 30));
    }

    void choose(reports::ReportWindow *w, const QString &caption)
    {
        auto *field = testui::child<QComboBox>(w, QStringLiteral("C_Search_Field"));
        const int index = field->findText(caption);
        QVERIFY(index >= 0);
        field->setCurrentIndex(index);
        emit field->activated(index);
    }

private slots:
    void init()
    {
        f = std::make_unique<goodstest::Fixture>();
        reports::registerWindows();
        sql::exec(db(), QStringLiteral("INSERT INTO T001_Client (Client_ID, Client_NO, "
                                       "Client_Name, Client_FullName) VALUES "
                                       "(9001, '9', '九号', '九号公司'), "
                                       "(9002, '10', '十号', '十号公司'), "
                                       "(9003, '100', '百号', '百号公司')"));
        goodsrows::addGoods(QStringLiteral("P1"), 5, 8);
        goodsrows::addGoods(QStringLiteral("P2"), 2, 3);
        goodsrows::addGoods(QStringLiteral("G1"), 30, 50);
        goodsrows::addOpeningStock(QStringLiteral("G1"), 100, 1, 30);
        goodsrows::addOpeningStock(QStringLiteral("P2"), 10, 1, 2);
    }
    void cleanup() { f.reset(); }

    // Ordered 10 and 4; 6 received of the first line, 2 of them returned; the second line
    // untouched shows 0, not empty, and a cash purchase and a typed-in return count among
    // the supplier's lines.
    void purchaseOrdersAndSupplierLines()
    {
        const QString s1 = QStringLiteral("S001");
        const QString s2 = QStringLiteral("S002");
        QVERIFY(saved(purchasing::purchaseOrder(),
                      draft("PurchaseOrder", "PO-R1", "Supplier_NO", s1, "2025-06-02",
                            {line("P1", 10, 5), line("P2", 4, 2)},
                            {{"PurchaseOrderA_Delivery", "2025-06-20"}})));
        const qint64 poLine =
            lineId("T002_PurchaseOrderB", "PurchaseOrderB_ID", "PurchaseOrderB_No", "PO-R1", "P1");
        QVERIFY(saved(purchasing::receivingNote(),
                      draft("ReceivingNote", "RN-R1", "Supplier_NO", s1, "2025-06-05",
                            {from(line("P1", 6, 5), poLine, "PO-R1")},
                            {{"Store_ID", 1},
                             {"ReceivingNoteA_Note", "收据"},
                             {"ReceivingNoteA_PayDay", 30},
                             {"ReceivingNoteA_Executive", QString()}})));
        const qint64 rnLine =
            lineId("T002_ReceivingNoteB", "ReceivingNoteB_ID", "ReceivingNoteB_No", "RN-R1", "P1");
        const frames::ColumnValues returned{{"Store_ID", 1},
                                            {"PurchaseReturnA_Note", "收据"},
                                            {"PurchaseReturnA_Type", "冲抵往来"},
                                            {"PayType_ID", 0},
                                            {"Account_ID", 0}};
        QVERIFY(saved(purchasing::purchaseReturn(),
                      draft("PurchaseReturn", "PR-R1", "Supplier_NO", s1, "2025-06-07",
                            {from(line("P1", 2, 5), rnLine, "RN-R1")}, returned)));
        QVERIFY(
            saved(purchasing::cashOrder(),
                  draft("CashOrder", "CO-R1", "Supplier_NO", s1, "2025-06-08", {line("P2", 3, 2)},
                        {{"Store_ID", 1}, {"PayType_ID", 1}, {"Account_ID", 0}})));
        QVERIFY(
            saved(purchasing::purchaseReturn(), draft("PurchaseReturn", "PR-R2", "Supplier_NO", s2,
                                                      "2025-06-09", {line("P2", 1, 2)}, returned)));

        reports::ReportWindow *w = open(QStringLiteral("M005_Supplier_GoodsList"));
        QVERIFY(w);
        search(w, QString(), QString());
        QCOMPARE(records(w, {"T_NO", "T_Goods_No", "T_PO_QTY", "T_PO_AMOUNT", "T_RN_QTY",
                             "T_RN_AMOUNT", "T_PR_QTY", "T_PR_AMOUNT"}),
                 (QList<QVariantList>{{"PO-R1", "P1", 10.0, 50.0, 6.0, 30.0, 2.0, 10.0},
                                      {"PO-R1", "P2", 4.0, 8.0, 0.0, 0.0, 0.0, 0.0}}));
        // The alert window reads the view by position: the due date third, the received
        // quantity twelfth; an untouched line is open.
        QSqlQuery v = sql::exec(db(), QStringLiteral("SELECT * FROM V005_Supplier_GoodsList "
                                                     "WHERE T_NO = 'PO-R1' ORDER BY T_Goods_No"));
        QVERIFY(v.next() && v.next());
        QCOMPARE(v.record().count(), 15);
        QCOMPARE(v.value(2).toDate(), QDate(2025, 6, 20));
        QVERIFY(v.value(9).toDouble() - v.value(11).toDouble() > 0);

        w = open(QStringLiteral("M005_Goods_POSum"));
        QVERIFY(w);
        search(w, QStringLiteral("货品编号"), QStringLiteral("p1"));
        QCOMPARE(records(w, {"T_Goods_No", "T_PO_Qtys", "T_RN_Amounts", "T_PR_Qtys"}),
                 (QList<QVariantList>{{"P1", 10.0, 30.0, 2.0}}));

        // Every purchase line, returns negative, by supplier name, date and number.
        w = open(QStringLiteral("M005_GoodsAllList"));
        QVERIFY(w);
        search(w, QString(), QString());
        const QStringList lineFields{"T_NO", "T_Goods_No", "T_QTY", "T_AMOUNT"};
        const QList<QVariantList> all{{"RN-R1", "P1", 6.0, 30.0},
                                      {"PR-R1", "P1", -2.0, -10.0},
                                      {"CO-R1", "P2", 3.0, 6.0},
                                      {"PR-R2", "P2", -1.0, -2.0}};
        QList<QVariantList> got = records(w, lineFields);
        QCOMPARE(got.size(), 4);
        for (const QVariantList &row : all) {
            QVERIFY2(got.contains(row), qPrintable(row.first().toString()));
        }
        // Negative figures red: both cells of a return line, none of a receipt; the footer sum
        // of the supplier whose lines sum below 0.
        report::Report *r = w->report();
        int redLines = 0;
        int redSums = 0;
        for (int band = 0; band < r->bands().size(); ++band) {
            const report::FormattedSection s = r->formatBand(band);
            if (s.isDetail()) {
                const bool negative =
                    r->value(s.record(), r->fieldIndex("T_AMOUNT")).toDouble() < 0;
                QCOMPARE(s.textColor("T_Qty"), negative ? QColor(Qt::red) : QColor(Qt::black));
                QCOMPARE(s.textColor("T_AMOUNT"), negative ? QColor(Qt::red) : QColor(Qt::black));
                redLines += negative;
            } else if (s.kind() == report::FormattedSection::GroupFooter) {
                const bool negative = s.value("T_AMOUNT_SUM").toDouble() < 0;
                QCOMPARE(s.textColor("T_AMOUNT_SUM"),
                         negative ? QColor(Qt::red) : QColor(Qt::black));
                redSums += negative;
            }
        }
        QCOMPARE(redLines, 2);
        QCOMPARE(redSums, 1);

        // The number field with its four blanks searches; written with fewer it is no field.
        w = open(QStringLiteral("M005_SupplierAllGoods"));
        QVERIFY(w);
        search(w, QStringLiteral("单    号"), QStringLiteral("pr-"));
        QCOMPARE(records(w, {"T_NO"}), (QList<QVariantList>{{"PR-R1"}, {"PR-R2"}}));
        search(w, QStringLiteral("单  号"), QStringLiteral("pr-"));
        QCOMPARE(records(w, {"T_NO"}).size(), 4);

        w = open(QStringLiteral("M005_SupplierSumGoods"));
        QVERIFY(w);
        search(w, QStringLiteral("供 应 商"), QString());
        got = records(w, {"T_Goods_No", "T_Goods_Name"});
        std::sort(got.begin(), got.end(), [](const QVariantList &a, const QVariantList &b) {
            return a.at(0).toString() < b.at(0).toString();
        });
        // the receipt and the cash purchase, their goods named: returns deliver nothing
        QCOMPARE(got, (QList<QVariantList>{{"P1", "货品P1"}, {"P2", "货品P2"}}));

        w = open(QStringLiteral("M005_GoodsAllSum"));
        QVERIFY(w);
        search(w, QStringLiteral("货品编号"), QStringLiteral("P1"));
        got = records(w, {"T_Goods_No", "T_Goods_Name", "T_QTY_Sum", "T_AMOUNT_Sum"});
        std::sort(got.begin(), got.end(), [](const QVariantList &a, const QVariantList &b) {
            return a.at(2).toDouble() < b.at(2).toDouble();
        });
        QCOMPARE(got,
                 (QList<QVariantList>{{"P1", "货品P1", -2.0, -10.0}, {"P1", "货品P1", 6.0, 30.0}}));
    }

    // G1 at a unit cost of 30: a bill of 2 at 50 against an order line of 5, a cash sale of 1
    // at 50, a return of 1 from the bill. The profit takes the cost off each unit sold.
    void salesOrdersClientsAndGrossProfit()
    {
        QVERIFY(
            saved(sales::salesOrder(), draft("SalesOrder", "SO-R1", "Client_NO", "10", "2025-06-02",
                                             {line("G1", 5, 50), line("P2", 1, 3)},
                                             {{"SalesOrderA_Delivery", "2025-06-10"},
                                              {"SalesOrderA_Addr", "门市"},
                                              {"SalesOrderA_PayType", "现金"}})));
        const qint64 soLine =
            lineId("T003_SalesOrderB", "SalesOrderB_ID", "SalesOrderB_No", "SO-R1", "G1");
        QVERIFY(
            saved(sales::salesBill(), draft("SalesBill", "SB-R1", "Client_NO", "10", "2025-06-04",
                                            {from(line("G1", 2, 50), soLine, "SO-R1")},
                                            {{"Store_ID", 1},
                                             {"SalesBillA_Note", "收据"},
                                             {"SalesBillA_NoteNo", QString()},
                                             {"SalesBillA_Prompt", 30}})));
        const qint64 sbLine =
            lineId("T003_SalesBillB", "SalesBillB_ID", "SalesBillB_No", "SB-R1", "G1");
        QVERIFY(
            saved(sales::salesCash(),
                  draft("SalesCash", "SC-R1", "Client_NO", "9", "2025-06-05", {line("G1", 1, 50)},
                        {{"Store_ID", 1}, {"PayType_ID", 1}, {"Account_ID", 1}})));
        QVERIFY(saved(sales::salesReturn(),
                      draft("SalesReturn", "SR-R1", "Client_NO", "100", "2025-06-06",
                            {from(line("G1", 1, 50), sbLine, "SB-R1")},
                            {{"Store_ID", 1},
                             {"SalesReturnA_Note", QString()},
                             {"SalesReturnA_Type", "冲抵往来"},
                             {"PayType_ID", 1},
                             {"Account_ID", 1}})));

        reports::ReportWindow *w = open(QStringLiteral("M005_Goods_SOSUM"));
        QVERIFY(w);
        search(w, QString(), QString());
        QCOMPARE(records(w, {"T_Goods_No", "T_Cost", "T_QTY_Sum", "T_AMOUNT_Sum", "T_YL"}),
                 (QList<QVariantList>{{"G1", 30.0, 2.0, 100.0, 40.0}}));
        // The range ends with its last day: the return on the 6th falls outside.
        w->endDate()->setDate(QDate(2025, 6, 5));
        search(w, QString(), QString());
        QCOMPARE(records(w, {"T_QTY_Sum", "T_AMOUNT_Sum", "T_YL"}),
                 (QList<QVariantList>{{3.0, 150.0, 60.0}}));

        w = open(QStringLiteral("M005_OrderSList"));
        QVERIFY(w);
        search(w, QString(), QString());
        QCOMPARE(records(w, {"T_NO", "T_Goods_No", "T_PO_QTY", "T_RN_QTY", "T_RN_AMOUNT",
                             "T_PR_QTY", "T_PR_AMOUNT"}),
                 (QList<QVariantList>{{"SO-R1", "G1", 5.0, 2.0, 100.0, 1.0, 50.0},
                                      {"SO-R1", "P2", 1.0, 0.0, 0.0, 0.0, 0.0}}));

        // Client numbers in number order.
        w = open(QStringLiteral("M005_ClientSC"));
        QVERIFY(w);
        search(w, QString(), QString());
        QCOMPARE(records(w, {"T_Client_No", "T_NO", "T_QTY_Sum", "T_AMOUNT_Sum"}),
                 (QList<QVariantList>{{"9", "SC-R1", 1.0, 50.0},
                                      {"10", "SB-R1", 2.0, 100.0},
                                      {"100", "SR-R1", -1.0, -50.0}}));

        // A search, then a printout: the same rows.
        w = open(QStringLiteral("M005_Goods_SOList"));
        QVERIFY(w);
        search(w, QStringLiteral("客户名称"), QStringLiteral("十"));
        QCOMPARE(records(w, {"T_NO", "T_Type"}), (QList<QVariantList>{{"SB-R1", "销售开单"}}));
        QTemporaryDir dir;
        QVERIFY(w->report()->exportPdf(dir.filePath(QStringLiteral("lines.pdf"))));
        QCOMPARE(records(w, {"T_NO"}), (QList<QVariantList>{{"SB-R1"}}));

        w = open(QStringLiteral("M005_ClientSCList"));
        QVERIFY(w);
        search(w, QStringLiteral("单号"), QStringLiteral("S"));
        // (Names sort as each engine's collation has them.)
        QList<QVariantList> got = records(w, {"T_NO", "T_Client_FullName"});
        std::sort(got.begin(), got.end(), [](const QVariantList &a, const QVariantList &b) {
            return a.first().toString() < b.first().toString();
        });
        QCOMPARE(got, (QList<QVariantList>{
                          {"SB-R1", "十号公司"}, {"SC-R1", "九号公司"}, {"SR-R1", "百号公司"}}));
    }

    // The gross profit sums each kind of sale per goods within the range before it names the
    // goods: the rows are those the report gave from every line named one by one, over bills,
    // cash sales and returns on several days, goods of no row any more, negative lines and a
    // search.
    void grossProfitGivesTheRowsOfEveryLineNamed()
    {
        const QSqlDatabase book = db();
        const char *goods[] = {"G1", "P1", "P2", "GONE"};
        int id = 700000;
        for (const char *kind : {"SalesBill", "SalesCash", "SalesReturn"}) {
            const QString k = QLatin1String(kind);
            for (int d = 0; d < 6; ++d) {
                const QString no = QStringLiteral("%1-%2").arg(k.left(6)).arg(d);
                sql::exec(book,
                          QStringLiteral("INSERT INTO T003_%1A (%1A_ID, %1A_No, %1A_Date, "
                                         "Client_NO) VALUES (?, ?, ?, '9')")
                              .arg(k),
                          {++id, no, QDate(2025, 6, 1).addDays(d * 3).toString(Qt::ISODate)});
                for (int l = 0; l < 7; ++l) {
                    const double qty = l == 6 ? -1.5 : 0.5 * (l + d + 1);
                    sql::exec(book,
                              QStringLiteral("INSERT INTO T003_%1B (%1B_ID, %1B_No, Goods_No, "
                                             "%1B_Qty, %1B_Amount) VALUES (?, ?, ?, ?, ?)")
                                  .arg(k),
                              {++id, no, goods[(l + d) % 4], qty, qty * 12.25});
                }
            }
        }
        reports::ReportWindowConfig report;
        for (const reports::ReportWindowConfig &c : reports::tradeReportWindows()) {
            if (c.window.name == QLatin1String("F005_Goods_SOSUM")) {
                report = c;
            }
        }
        int compared = 0;
        for (const auto &[start, end] : {std::pair{QDate(2025, 1, 1), QDate(2025, 12, 31)},
                                         std::pair{QDate(2025, 6, 4), QDate(2025, 6, 10)},
                                         std::pair{QDate(2025, 6, 16), QDate(2025, 6, 16)},
                                         std::pair{QDate(2026, 1, 1), QDate(2026, 1, 31)}}) {
            for (const QString &goodsNo : {QString(), QStringLiteral("G"), QStringLiteral("P2")}) {
                windows::QueryCondition condition;
                QVariantList oldParams{start, end.addDays(1)};
                QString where;
                if (!goodsNo.isEmpty()) {
                    condition = {sql::translate(book, QStringLiteral("And T_Goods_No {like} ?")),
                                 {goodsNo + u'%'}};
                    where = sql::translate(book, QStringLiteral(" AND T_Goods_No {like} ?"));
                    oldParams << goodsNo + u'%';
                }
                QVariantList params;
                const QString text =
                    reports::reportStatement(book, report, start, end, condition, params);
                const auto old = textRows(sql::exec(
                    book,
                    "SELECT T_Goods_No, T_Goods_Name, T_Goods_Spec, T_Goods_Unit, T_Cost, "
                    "SUM(T_QTY) AS T_QTY_Sum, SUM(T_AMOUNT) AS T_AMOUNT_Sum, "
                    "SUM(T_AMOUNT) - SUM(T_QTY) * T_Cost AS T_YL FROM V005_SGoods_S0Sum "
                    "WHERE T_DATE >= ? AND T_DATE < ?" +
                        where +
                        " GROUP BY T_Goods_No, T_Goods_Name, T_Cost, T_Goods_Spec, T_Goods_Unit "
                        "ORDER BY T_Goods_No, T_Cost",
                    oldParams));
                QCOMPARE(textRows(sql::exec(book, text, params)), old);
                compared += old.size();
            }
        }
        QVERIFY2(compared > 20, qPrintable(QString::number(compared)));
    }

    // The client sales summary sums each kind's lines per document and goods before it names
    // them: its rows are those of every line named one by one and summed per document and goods
    // (a goods on several lines of a document, once in small letters; a goods of no row; two
    // clients; days in and out of the range).
    void clientSalesSumTheLinesOfEachDocumentAndGoods()
    {
        const QSqlDatabase book = db();
        const char *goods[] = {"G1", "P2", "g1", "GONE", "G1"};
        int id = 800000;
        for (const char *kind : {"SalesBill", "SalesCash", "SalesReturn"}) {
            const QString k = QLatin1String(kind);
            for (int d = 0; d < 4; ++d) {
                const QString no = QStringLiteral("%1-%2").arg(k.left(6)).arg(d);
                sql::exec(book,
                          QStringLiteral("INSERT INTO T003_%1A (%1A_ID, %1A_No, %1A_Date, "
                                         "Client_NO) VALUES (?, ?, ?, ?)")
                              .arg(k),
                          {++id, no, QDate(2025, 6, 20).addDays(d * 4).toString(Qt::ISODate),
                           d % 2 ? "9" : "10"});
                for (int l = 0; l < 5; ++l) {
                    const double qty = 0.5 * (l + d + 1);
                    sql::exec(book,
                              QStringLiteral("INSERT INTO T003_%1B (%1B_ID, %1B_No, Goods_No, "
                                             "%1B_Qty, %1B_Amount) VALUES (?, ?, ?, ?, ?)")
                                  .arg(k),
                              {++id, no, goods[(l + d) % 5], qty, qty * 12.25});
                }
            }
        }
        // Texts as texts (a goods of no row has no name), the goods number in capitals (the
        // engine picks one of its spellings), in one order.
        const auto upper = [](QList<QVariantList> rows) {
            for (QVariantList &row : rows) {
                row = {row[0].toString(), row[1].toString(), row[2].toString().toUpper(),
                       row[3].toString(), row[4].toDouble(), row[5].toDouble()};
            }
            std::sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
                return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                    [](const QVariant &x, const QVariant &y) {
                                                        return x.toString() < y.toString();
                                                    });
            });
            return rows;
        };
        QSqlQuery q = sql::exec(
            book,
            QStringLiteral("SELECT T_NO, T_Client_No, T_Goods_No, T_Goods_Name, "
                           "SUM(T_QTY), SUM(T_AMOUNT) FROM V005_ClientSCList "
                           "WHERE T_DATE >= ? AND T_DATE < ? GROUP BY T_Type, T_NO, "
                           "T_DATE, T_Client_No, T_Client_Name, T_Goods_No, T_Goods_Name, "
                           "T_Goods_Spec, T_Goods_Unit"),
            {QDate(2025, 6, 1), QDate(2025, 7, 1)});
        QList<QVariantList> lines;
        while (q.next()) {
            lines.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
        }
        reports::ReportWindow *w = open(QStringLiteral("M005_ClientSC"));
        QVERIFY(w);
        search(w, QString(), QString());
        const QList<QVariantList> shown = upper(records(
            w, {"T_NO", "T_Client_No", "T_Goods_No", "T_Goods_Name", "T_QTY_Sum", "T_AMOUNT_Sum"}));
        // Three kinds of three documents in June, each of three goods: G1's three lines of
        // both spellings in one row.
        QCOMPARE(shown.size(), 27);
        QVERIFY(shown.contains(QVariantList{"SalesB-0", "10", "G1", "货品G1", 4.5, 55.125}));
        QCOMPARE(shown, upper(lines));
    }

    // The lists of a partner's goods lines read a first screen a partner at a time, by the
    // partners' names and each kind's documents by partner, day and number: the embedded
    // engine merges the kinds' branches in the report's order and sorts no more than a
    // partner's lines of a day (a return's negated quantity had no type, and every line of the
    // range was read and sorted for a screen of them: 0.7 s at 250,000 lines).
    void partnerLinesAreReadAPartnerAtATimeInTheReportsOrder()
    {
        if (sql::isServer(db())) {
            QSKIP("the embedded engine's plan; the bench times the server's");
        }
        const QRegularExpression byName(
            QStringLiteral("^SCAN [sc] USING (COVERING )?INDEX T001_(Supplier|Client)_Name$"));
        for (const char *key : {"M005_SupplierAllGoods", "M005_GoodsAllList", "M005_ClientSCList",
                                "M005_Goods_SOList"}) {
            reports::ReportWindow *w = open(QLatin1String(key));
            QVERIFY(w);
            const QString plan = reporttest::planOf(w);
            const QStringList steps = plan.split(u'\n');
            QVERIFY2(steps.value(0) == QStringLiteral("MERGE (UNION ALL)"),
                     qPrintable(key + (u'\n' + plan)));
            QVERIFY2(!steps.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY")),
                     qPrintable(key + (u'\n' + plan)));
            QVERIFY2(steps.filter(byName).size() == 3, qPrintable(key + (u'\n' + plan)));
        }
    }

    // The client sales summary sorts each kind's sums on its own and merges them in the
    // report's order, rather than sorting them all as one.
    void clientSalesKindsAreMerged()
    {
        if (sql::isServer(db())) {
            QSKIP("the embedded engine's plan; the bench times the server's");
        }
        reports::ReportWindow *w = open(QStringLiteral("M005_ClientSC"));
        QVERIFY(w);
        const QString plan = reporttest::planOf(w);
        QVERIFY2(plan.startsWith(QStringLiteral("MERGE (UNION ALL)\n")), qPrintable(plan));
    }

    // A partner's goods lines are those of each kind's lines joined to their documents and
    // partner, one by one: a number that two kinds both use keeps each kind's lines apart; a
    // document without lines or without a known partner has none; a goods of no row keeps its
    // number; a return's figures are negative; the goods number compares without case.
    void partnerLinesAreEachKindsLinesOfItsDocuments()
    {
        const QSqlDatabase book = db();
        struct Kind
        {
            const char *stem;
            const char *type;
            const char *sign;
        };
        const struct
        {
            const char *partner;
            const char *known;
            const char *view;
            QList<Kind> kinds;
        } sides[] = {{"Supplier",
                      "S001",
                      "V005_SupplierAllGoods",
                      {{"T002_ReceivingNote", "采购收货", ""},
                       {"T002_PurchaseReturn", "采购退货", "-"},
                       {"T002_CashOrder", "现金采购", ""}}},
                     {"Client",
                      "9",
                      "V005_ClientSCList",
                      {{"T003_SalesBill", "销售开单", ""},
                       {"T003_SalesCash", "现金销售", ""},
                       {"T003_SalesReturn", "销售退货", "-"}}}};
        const char *goods[] = {"G1", "g1", "GONE", "P2"};
        const auto rowsOf = [](QSqlQuery q) {
            QList<QStringList> rows = textRows(std::move(q));
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        int id = 810000;
        for (const auto &side : sides) {
            const QString partner = QLatin1String(side.partner);
            QStringList old;
            for (int k = 0; k < side.kinds.size(); ++k) {
                const Kind &kind = side.kinds.at(k);
                const QString t = QLatin1String(kind.stem);
                const QString stem = t.mid(5);
                // DUP-1 in every kind; the second without lines; the third of no partner; the
                // fourth after the range.
                const QList<std::pair<QString, QString>> documents{
                    {QStringLiteral("DUP-1"), QLatin1String(side.known)},
                    {stem + QStringLiteral("-2"), QLatin1String(side.known)},
                    {stem + QStringLiteral("-3"), QStringLiteral("NOBODY")},
                    {stem + QStringLiteral("-4"), QLatin1String(side.known)}};
                for (int d = 0; d < documents.size(); ++d) {
                    const QString date = d == 3 ? QStringLiteral("2025-07-02")
                                                : QStringLiteral("2025-06-0%1").arg(d + 3);
                    sql::exec(book,
                              QStringLiteral("INSERT INTO %1A (%2A_ID, %2A_No, %2A_Date, %3_NO) "
                                             "VALUES (?, ?, ?, ?)")
                                  .arg(t, stem, partner),
                              {++id, documents.at(d).first, date, documents.at(d).second});
                    for (int l = 0; d != 1 && l < 3 + k; ++l) {
                        const double qty = 0.5 * (l + k + 1);
                        sql::exec(book,
                                  QStringLiteral("INSERT INTO %1B (%2B_ID, %2B_No, Goods_No, "
                                                 "%2B_Qty, %2B_DPrice, %2B_Amount) "
                                                 "VALUES (?, ?, ?, ?, ?, ?)")
                                      .arg(t, stem),
                                  {++id, documents.at(d).first, goods[(l + k) % 4], qty, 1.5 + k,
                                   qty * (1.5 + k)});
                    }
                }
                old << QStringLiteral(
                           "SELECT CAST('%4' AS TEXT), a.%2A_No, a.%2A_Date, p.%3_NO, p.%3_Name, "
                           "b.Goods_No, g.Goods_Name, g.Goods_Spec, g.Goods_Unit, %5b.%2B_Qty, "
                           "b.%2B_DPrice, %5b.%2B_Amount FROM %1A a "
                           "JOIN T001_%3 p ON p.%3_NO = a.%3_NO "
                           "JOIN %1B b ON b.%2B_No = a.%2A_No "
                           "LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No "
                           "WHERE a.%2A_Date >= ? AND a.%2A_Date < ? {goods}")
                           .arg(t, stem, partner, QString::fromUtf8(kind.type),
                                QLatin1String(kind.sign));
            }
            for (const QString &goodsNo : {QString(), QStringLiteral("g1")}) {
                const QVariantList range{QDate(2025, 6, 1), QDate(2025, 7, 1)};
                QVariantList oldParams;
                for (int k = 0; k < side.kinds.size(); ++k) {
                    oldParams << range;
                }
                const QString only =
                    goodsNo.isEmpty() ? QString() : QStringLiteral("AND %1 = '") + goodsNo + u'\'';
                const auto expected = rowsOf(sql::exec(
                    book,
                    old.join(QStringLiteral(" UNION ALL "))
                        .replace(QStringLiteral("{goods}"), only.arg(QStringLiteral("b.Goods_No"))),
                    oldParams));
                const auto got = rowsOf(sql::exec(
                    book,
                    QStringLiteral("SELECT T_Type, T_NO, T_DATE, T_%1_No, T_%1_Name, T_Goods_No, "
                                   "T_Goods_Name, T_Goods_Spec, T_Goods_Unit, T_QTY, T_DPrice, "
                                   "T_AMOUNT FROM %2 WHERE T_DATE >= ? AND T_DATE < ? ")
                            .arg(partner, QLatin1String(side.view)) +
                        only.arg(QStringLiteral("T_Goods_No")),
                    range));
                // The lines of the three kinds' DUP-1, 3 + 4 + 5; of G1 in either case, 2 each.
                QCOMPARE(expected.size(), goodsNo.isEmpty() ? 12 : 6);
                QCOMPARE(got, expected);
            }
        }
    }

    // Choosing a field lists each value of the report once; a later choice replaces the list,
    // a narrowing search keeps it; the condition in force stays. Add, change and delete stay
    // off in the order windows whatever the rights.
    void searchTextsComeFromTheReport()
    {
        for (const char *no : {"SO-R2", "SO-R3"}) {
            QVERIFY(
                saved(sales::salesOrder(), draft("SalesOrder", no, "Client_NO", "9", "2025-06-03",
                                                 {line("G1", 1, 50), line("P1", 2, 8)},
                                                 {{"SalesOrderA_Delivery", "2025-06-10"},
                                                  {"SalesOrderA_Addr", "门市"},
                                                  {"SalesOrderA_PayType", "现金"}})));
        }
        reports::ReportWindow *w = open(QStringLiteral("M005_OrderSL"));
        QVERIFY(w);
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL"}) {
            QVERIFY2(!w->button(QLatin1String(key))->isEnabled(), key);
        }
        auto *texts = testui::child<QComboBox>(w, QStringLiteral("C_Search_Text"));
        QVERIFY(texts->count() == 0);
        choose(w, QStringLiteral("货品名称"));
        QCOMPARE(listed(texts).size(), 2);
        choose(w, QStringLiteral("货品编号"));
        QCOMPARE(listed(texts), (QStringList{"G1", "P1"}));
        search(w, QStringLiteral("货品编号"), QStringLiteral("P"));
        QCOMPARE(records(w, {"T_Goods_No", "T_PO_Qtys"}), (QList<QVariantList>{{"P1", 4.0}}));
        QCOMPARE(listed(texts), (QStringList{"G1", "P1"}));
        // Choosing again fetches under the search in force: only its values.
        choose(w, QStringLiteral("货品编号"));
        QCOMPARE(listed(texts), QStringList{"P1"});
        QVERIFY(!w->queryCondition().isEmpty());
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL"}) {
            QVERIFY2(!w->button(QLatin1String(key))->isEnabled(), key);
        }

        // A template without the chosen column's field offers nothing to collect.
        report::ReportTemplate lacking = w->report()->reportTemplate();
        lacking.fields.removeIf([](const report::FieldDef &field) {
            return field.name.compare(QStringLiteral("T_Goods_Name"), Qt::CaseInsensitive) == 0;
        });
        w->report()->setReportTemplate(lacking);
        choose(w, QStringLiteral("货品名称"));
        QCOMPARE(texts->count(), 0);
        QCOMPARE(records(w, {"T_Goods_No"}).size(), 1);

        // A window without the list collects nothing; its add button follows the rights.
        w = open(QStringLiteral("M005_ClientSC"));
        QVERIFY(w);
        choose(w, QStringLiteral("客户编号"));
        QCOMPARE(testui::child<QComboBox>(w, QStringLiteral("C_Search_Text"))->count(), 0);
        QVERIFY(w->button(QStringLiteral("M_ADD"))->isEnabled());
    }
};

NORLO_TEST(TestTradeReports)
#include "tst_tradereports.moc"
