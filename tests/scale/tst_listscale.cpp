#include "support/testmain.h"

#include "catalogs/catalogfixture.h"

#include "core/frames/listwindow.h"
#include "goods/goods.h"
#include "platform/grid/grid.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "warehouse/warehouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>

using testui::child;

namespace {

// A million rows in each list: the area list, the goods list and the finished-goods entry list.
constexpr int Rows = 1000000;
// The day every listed entry is dated, and the day before the range of the few that are not.
const QDate Day(2025, 6, 15);
const QDate Outside(2025, 5, 31);
constexpr int OutsideRows = 3;

// One statement per table, the numbers made by the engine: 地区1 .. 地区1000000 in id order,
// goods G1 .. G1000000 (listed by the number's length, then the number: in id order too),
// and entries SEO-1000001 .. SEO-2000000 (number order is id order) with quantities 1 .. 9 and
// amounts in cents, then a few entries dated before the list's range.
void fillBook()
{
    const QSqlDatabase db = sql::mainConnection();
    const QString numbers = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    sql::Transaction transaction(db);
    sql::exec(db,
              numbers + QStringLiteral("INSERT INTO T001_Area (Area_ID, Area_Name) "
                                       "SELECT i, '地区' || i FROM n"),
              {Rows});
    sql::exec(db,
              numbers + QStringLiteral("INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, "
                                       "Goods_Unit) SELECT i, 'G' || i, '货品' || i, '个' FROM n"),
              {Rows});
    const QString entries =
        QStringLiteral("INSERT INTO T004_StoreEntryA (StoreEntryA_ID, StoreEntryA_No, "
                       "StoreEntryA_Date, Store_ID, Store_Name, StoreEntryA_Operator, "
                       "StoreEntryA_SumQty, StoreEntryA_Total, Upd_User) "
                       "SELECT i + ?, 'SEO-' || (1000000 + i + ?), ?, 1, '成品仓', '张三', "
                       "i % 9 + 1, (i % 100000) / 100.0, 'chen' FROM n");
    sql::exec(db, numbers + entries, {Rows, 0, 0, Day});
    sql::exec(db, numbers + entries, {OutsideRows, Rows, Rows, Outside});
    transaction.commit();
}

QTableView *viewOf(QWidget *list)
{
    return child<report::ReportViewer>(list, "GR")->view();
}

// Ctrl+End pressed until the last row is current and nothing is left to read, as a user holds
// it down (each press reads the rows after the last one shown); a list that stops reading
// short of its end fails instead of looping.
void pressCtrlEndToTheEnd(QTableView *view)
{
    view->setFocus();
    const auto atTheEnd = [view] {
        return !view->model()->canFetchMore({}) &&
               view->currentIndex().row() == view->model()->rowCount() - 1;
    };
    for (int presses = 0; !atTheEnd() && presses < Rows / 100; ++presses) {
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    QVERIFY(atTheEnd());
}

QString cellText(const QAbstractItemModel *model, int row, int column)
{
    return model->index(row, column).data().toString();
}

// The column of the list under that title.
int columnTitled(const QAbstractItemModel *model, const QString &title)
{
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == title) {
            return c;
        }
    }
    qFatal("no column %s", qPrintable(title));
}

// The rows of an exported workbook's first sheet, read as a stream: how many, the texts of the
// first two and of the last (the cells' texts or numbers, joined by |).
struct SheetRows
{
    int count = 0;
    QStringList firstTwo;
    QString last;
};

SheetRows readSheet(const QString &xlsx, const QString &scratch)
{
    QProcess unzip;
    unzip.setStandardOutputFile(scratch);
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    if (!unzip.waitForFinished(120000) || unzip.exitCode() != 0) {
        qFatal("unzip failed");
    }
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("sheet unreadable");
    }
    SheetRows rows;
    QXmlStreamReader xml(&file);
    QStringList cells;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            cells.clear();
        } else if (xml.isStartElement() &&
                   (xml.name() == QLatin1String("t") || xml.name() == QLatin1String("v"))) {
            cells.append(xml.readElementText());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            ++rows.count;
            const QString joined = cells.join(u'|');
            if (rows.firstTwo.size() < 2) {
                rows.firstTwo.append(joined);
            }
            rows.last = joined;
        }
    }
    if (xml.hasError()) {
        qFatal("sheet: %s", qPrintable(xml.errorString()));
    }
    return rows;
}

} // namespace

// A million areas, goods and finished-goods entries in one book, filled once: the lists
// open with their first screen only, reach their last row as the user scrolls there, search
// the whole table, total every listed entry as the engine does, and print and export every
// row.
class TestListScale : public QObject
{
    Q_OBJECT

    std::unique_ptr<catalogtest::Fixture> m_fixture;

    frames::CatalogListWindow *open(const char *menuKey)
    {
        auto *list =
            qobject_cast<frames::CatalogListWindow *>(windows::open(QLatin1String(menuKey)));
        if (!list) {
            qFatal("%s did not open", menuKey);
        }
        return list;
    }

    static void search(frames::CatalogListWindow *list, const QString &text)
    {
        QLineEdit *box = child<QComboBox>(list, "C_Search_Text")->lineEdit();
        box->setFocus();
        box->clear();
        testui::typeText(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The area names the list shows.
    static QStringList shownNames(QTableView *view)
    {
        QStringList names;
        const int column = columnTitled(view->model(), QStringLiteral("地区名称"));
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            names.append(cellText(view->model(), row, column));
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        m_fixture->raiseServerBound();
        m_fixture->signInWithAllRights();
        goods::registerWindows();
        warehouse::registerWindows();
        fillBook();
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void init() { msg::seam::reset(); }

    void cleanup()
    {
        m_fixture->host.closeAll();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        QCOMPARE(msg::seam::shown().size(), 0); // no error shown on the way
        msg::seam::reset();
    }

    // The area list keeps its first screen while idle, reads to its last row as Ctrl+End is
    // held, and its search finds rows far past the first screen, and only them.
    void catalogListScrollsToItsEndAndSearches()
    {
        frames::CatalogListWindow *list = open("M001_Area");
        report::Report *r = list->report();
        QTableView *view = viewOf(list);
        QCOMPARE(view->model()->rowCount(), report::Report::FirstBatch);
        QTest::qWait(300); // idle: nothing more is read
        QVERIFY(r->isReading());
        QCOMPARE(r->recordCount(), report::Report::FirstBatch);
        QCOMPARE(view->model()->rowCount(), report::Report::FirstBatch);

        pressCtrlEndToTheEnd(view);
        QCOMPARE(r->recordCount(), Rows);
        QCOMPARE(view->model()->rowCount(), Rows);
        QCOMPARE(view->currentIndex().row(), Rows - 1);
        const int name = columnTitled(view->model(), QStringLiteral("地区名称"));
        QCOMPARE(cellText(view->model(), Rows - 1, name), QStringLiteral("地区%1").arg(Rows));
        QCOMPARE(cellText(view->model(), 0, name), QStringLiteral("地区1"));
        QCOMPARE(list->currentRecordId(), Rows);

        // The name field chosen, then searched: one row near the end, then the eleven that
        // hold the text, none of them on the first screen.
        auto *field = child<QComboBox>(list, "C_Search_Field");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(field->currentText(), QStringLiteral("地区名称"));
        const QList<QPair<QString, QStringList>> cases = {
            {QStringLiteral("地区987654"), {QStringLiteral("地区987654")}},
            {QStringLiteral("地区99999"),
             {"地区99999", "地区999990", "地区999991", "地区999992", "地区999993", "地区999994",
              "地区999995", "地区999996", "地区999997", "地区999998", "地区999999"}},
        };
        for (const auto &[typed, found] : cases) {
            search(list, typed);
            QCOMPARE(shownNames(view), found);
            QVERIFY(!r->isReading());
            QCOMPARE(list->currentRecordId(), found.first().mid(2).toInt());
        }
        // The search emptied: the whole list again, from its first screen.
        search(list, QString());
        QCOMPARE(view->model()->rowCount(), report::Report::FirstBatch);
        QVERIFY(r->isReading());
    }

    // The goods list, its grid beside the type tree, likewise: its first screen while idle, its
    // last goods by Ctrl+End, and a goods far past the first screen by its number.
    void goodsListScrollsToItsEndAndSearches()
    {
        frames::CatalogListWindow *list = open("M001_Goods");
        auto *grid = child<Grid>(list, "FG");
        QCOMPARE(grid->rows() - 1, report::Report::FirstBatch); // the caption row besides
        QTest::qWait(300);
        QCOMPARE(grid->rows() - 1, report::Report::FirstBatch);

        pressCtrlEndToTheEnd(grid);
        QCOMPARE(grid->rows() - 1, Rows);
        QCOMPARE(grid->textMatrix(1, 1), QStringLiteral("G1"));
        QCOMPARE(grid->textMatrix(Rows, 1), QStringLiteral("G%1").arg(Rows));
        QCOMPARE(grid->textMatrix(Rows, 3), QStringLiteral("货品%1").arg(Rows));

        auto *field = child<QComboBox>(list, "ComLei");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(field->currentText(), QStringLiteral("商品编号"));
        testui::replaceText(child<QLineEdit>(list, "TxtID"), QStringLiteral("G98765"));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QStringList found;
        for (int row = 1; row < grid->rows(); ++row) {
            found.append(grid->textMatrix(row, 1));
        }
        QStringList expected{QStringLiteral("G98765")};
        for (int i = 0; i < 10; ++i) {
            expected.append(QStringLiteral("G98765%1").arg(i));
        }
        QCOMPARE(found, expected);
    }

    // The finished-goods entry list over a million entries of the range (and a few before it):
    // read to its end, its 合计 row shows what the engine sums over the same entries.
    void documentListTotalsEveryEntry()
    {
        frames::CatalogListWindow *list = open("M004_StoreEntry");
        child<QDateEdit>(list, "D_Start")->setDate(Day.addDays(-14));
        child<QDateEdit>(list, "D_End")->setDate(Day.addDays(14));
        QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
        QTableView *view = viewOf(list);
        {
            // The 合计 row shows under the first screen at once, summed by the engine: the
            // million entries are not read for it.
            const QAbstractItemModel *model = view->model();
            QTRY_COMPARE(model->rowCount(), report::Report::FirstBatch + 1);
            const int last = model->rowCount() - 1;
            QCOMPARE(cellText(model, last, columnTitled(model, QStringLiteral("入库单号"))),
                     QStringLiteral("合计"));
            QCOMPARE(cellText(model, last, columnTitled(model, QStringLiteral("数量"))),
                     QStringLiteral("4999997"));
            QCOMPARE(cellText(model, last, columnTitled(model, QStringLiteral("金额"))),
                     QStringLiteral("499995000.00"));
            QCOMPARE(list->report()->recordCount(), report::Report::FirstBatch);
        }
        pressCtrlEndToTheEnd(view);
        QTRY_VERIFY_WITH_TIMEOUT(!list->report()->isReading(), testwait::ms(60000));
        QCOMPARE(list->report()->recordCount(), Rows);

        const QAbstractItemModel *model = view->model();
        const int number = columnTitled(model, QStringLiteral("入库单号"));
        const int qty = columnTitled(model, QStringLiteral("数量"));
        const int amount = columnTitled(model, QStringLiteral("金额"));
        QCOMPARE(cellText(model, 0, number), QStringLiteral("SEO-1000001"));
        QCOMPARE(cellText(model, Rows - 1, number), QStringLiteral("SEO-2000000"));
        int total = -1;
        for (int row = model->rowCount() - 1; row >= Rows && total < 0; --row) {
            if (cellText(model, row, number) == QStringLiteral("合计")) {
                total = row;
            }
        }
        QVERIFY2(total >= 0, "no 合计 row after the last entry");

        QSqlQuery sums = sql::exec(
            sql::mainConnection(),
            QStringLiteral("SELECT SUM(StoreEntryA_SumQty), SUM(StoreEntryA_Total), COUNT(*) "
                           "FROM T004_StoreEntryA WHERE StoreEntryA_Date BETWEEN ? AND ?"),
            {Day.addDays(-14), Day.addDays(14)});
        QVERIFY(sums.next());
        QCOMPARE(sums.value(2).toInt(), Rows);
        QCOMPARE(cellText(model, total, qty), QString::number(sums.value(0).toLongLong()));
        QCOMPARE(cellText(model, total, amount), QString::number(sums.value(1).toDouble(), 'f', 2));
        // The figures themselves, worked out here: 1 .. 9 over and over, and the cents.
        QCOMPARE(cellText(model, total, qty), QStringLiteral("4999997"));
        QCOMPARE(cellText(model, total, amount), QStringLiteral("499995000.00"));
    }

    // What is printed and exported is every row the list holds: the export of the whole
    // million through 导出 and its dialog, and the PDF of what a search leaves (111,112 areas,
    // some 3,700 pages: the PDF of the whole million and reading it back take over a minute).
    void printAndExportGiveEveryRow()
    {
        frames::CatalogListWindow *list = open("M001_Area");
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("areas.xlsx"));
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("F_ReportExport"));
            testui::replaceText(child<QLineEdit>(d, "T_FileName"), xlsx);
            child<QCheckBox>(d, "C_OpenFile")->setChecked(false);
            testui::click(d, "CMD_OK");
        });
        list->button(QStringLiteral("M_EXCEL"))->trigger();
        const SheetRows sheet = readSheet(xlsx, dir.filePath(QStringLiteral("sheet.xml")));
        QVERIFY2(sheet.firstTwo.size() == 2, qPrintable(sheet.firstTwo.join(u'/')));
        const int titles = sheet.firstTwo.first().contains(QStringLiteral("地区名称")) ? 1 : 0;
        QCOMPARE(sheet.count, Rows + titles);
        QVERIFY2(sheet.firstTwo.at(titles).contains(QStringLiteral("地区1")),
                 qPrintable(sheet.firstTwo.at(titles)));
        QVERIFY2(sheet.last.contains(QStringLiteral("地区1000000")), qPrintable(sheet.last));

        // 地区1, 地区10 .. 19, ... 地区100000 .. 199999 and 地区1000000.
        constexpr int found = 1 + 10 + 100 + 1000 + 10000 + 100000 + 1;
        auto *field = child<QComboBox>(list, "C_Search_Field");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
        search(list, QStringLiteral("地区1"));
        const QString pdf = dir.filePath(QStringLiteral("areas.pdf"));
        QVERIFY(list->report()->exportPdf(pdf));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(120000));
        const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
        const QRegularExpression area(QStringLiteral("地区(\\d+)"));
        QStringList names;
        for (const QRegularExpressionMatch &m : area.globalMatch(printed)) {
            names.append(m.captured(0));
        }
        QCOMPARE(names.size(), found);
        QCOMPARE(names.first(), QStringLiteral("地区1"));
        QCOMPARE(names.last(), QStringLiteral("地区1000000"));
        QCOMPARE(names.removeDuplicates(), 0);
    }
};

NORLO_TEST(TestListScale)
#include "tst_listscale.moc"
