#include "support/testmain.h"

#include "support/documentfixture.h"
#include "support/documentui.h"

#include "kinddrafts.h"

#include "core/frames/catalogchooser.h"
#include "purchasing/purchasing.h"
#include "purchasing/purchasingkinds.h"
#include "reports/reports.h"
#include "sales/quotation.h"
#include "sales/sales.h"
#include "sales/saleskinds.h"
#include "warehouse/warehouse.h"
#include "warehouse/warehousekinds.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <functional>

using namespace documentui;
using documents::DocumentKind;
using testui::child;
using testui::click;

namespace {

void registerDocumentWindows()
{
    purchasing::registerWindows();
    sales::registerWindows();
    warehouse::registerWindows();
    reports::registerWindows();
}

class Fixture : public DocumentFixture
{
public:
    Fixture() : DocumentFixture(registerDocumentWindows) {}
};

// Every kind whose window has the goods line grid, of the kinds the program registers.
QList<const DocumentKind *> goodsKinds()
{
    QList<const DocumentKind *> kinds = kinddrafts::allKinds();
    kinds.removeIf([](const DocumentKind *k) { return k->gridType != documents::GridType::Goods; });
    return kinds;
}

const DocumentKind &kindNamed(const QString &noun)
{
    return documentui::kindNamed(goodsKinds(), noun);
}

// Every drop-down of the header given the first row of its list, every list box its first
// entry: what the save asks of the header.
void fillHeader(DocumentEditWindow *w)
{
    for (frames::CatalogChooser *chooser : w->findChildren<frames::CatalogChooser *>()) {
        if (chooser->isVisibleTo(w)) {
            chooser->showPanel();
            QTest::keyClick(chooser->grid(), Qt::Key_Return);
        }
    }
    for (const documents::HeaderField &f : w->kind().fields) {
        if (auto *list = w->findChild<QComboBox *>(f.box); list && list->currentText().isEmpty()) {
            list->setCurrentIndex(0);
        }
    }
}

// A pick as a user makes it: the box clicked, its text typed over, Enter pressed there and
// released wherever the pick has put the focus.
void pickByEnter(DocumentEditWindow *w, const QString &box)
{
    auto *line = child<QLineEdit>(w, box);
    const QString name = line->text();
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    testui::typeText(line, name);
    QTest::keyPress(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The figures of the stored lines, in line order.
QList<QStringList> storedLines(const DocumentKind &k, const QString &number)
{
    QSqlQuery q =
        sql::exec(sql::mainConnection(),
                  QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8 = ? "
                                 "ORDER BY %9")
                      .arg(k.line.goods, k.line.qty, k.line.discount, k.line.dprice, k.line.price,
                           k.line.amount, k.lineTable, k.line.number, k.line.id),
                  {number});
    QList<QStringList> lines;
    while (q.next()) {
        lines.append(
            {q.value(0).toString().trimmed(), QString::number(q.value(1).toDouble()),
             QString::number(q.value(2).toDouble()), QString::number(q.value(3).toDouble()),
             QString::number(q.value(4).toDouble()), QString::number(q.value(5).toDouble())});
    }
    return lines;
}

int documentsNumbered(const DocumentKind &k, const QString &number)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                     .arg(k.headerTable, k.header.number),
                 {number})
        .toInt();
}

QStringList lineFigures(DocumentEditWindow *w, int row)
{
    return {cell(w, row, LineGrid::Discount), cell(w, row, LineGrid::DPrice),
            cell(w, row, LineGrid::Price), cell(w, row, LineGrid::Amount)};
}

// A row of every goods kind, or of those the filter keeps.
void addKindRows(const std::function<bool(const DocumentKind &)> &keeps = {})
{
    QTest::addColumn<QString>("noun");
    for (const DocumentKind *k : goodsKinds()) {
        if (!keeps || keeps(*k)) {
            QTest::newRow(qPrintable(k->noun)) << k->noun;
        }
    }
}

} // namespace

// The rules of the goods line grid and the document frame, each over every kind it holds for:
// a key acts where it was pressed, a typed value is taken or refused with a word, a document
// stores the discount its lines carry.
class TestGoodsKinds : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void aPickByEnterLeavesTheLinesAsTheyAre_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("box");
        // The boxes whose pick by Enter hands the focus on to the grid.
        QTest::newRow("finished-goods entry") << "StoreEntry"
                                              << "T_Department_Name";
        QTest::newRow("requisition") << "StoreReceipt"
                                     << "T_Department_Name";
        QTest::newRow("material return") << "StoreCredit"
                                         << "T_Department_Name";
        QTest::newRow("other entry") << "StoreOEntry"
                                     << "T_Department_Name";
        QTest::newRow("other issue") << "StoreEOut"
                                     << "T_Department_Name";
        QTest::newRow("transfer") << "StoreTransfer"
                                  << "T_StoreTransferA_Entry";
        QTest::newRow("stock count") << "StoreCount"
                                     << "T_Store_Name";
    }

    // Enter picks in the box and hands the focus to the grid; its release there looks nothing
    // up again: line 1 keeps the discount set by hand, adding and changing alike.
    void aPickByEnterLeavesTheLinesAsTheyAre()
    {
        QFETCH(QString, noun);
        QFETCH(QString, box);
        const DocumentKind &k = kindNamed(noun);
        auto w = openEditWindow(k);
        fillHeader(w.get());
        Grid *grid = w->lineGrid();
        typeLine(w.get(), 1, "S01", "6");
        retypeCell(grid, 1, LineGrid::Discount, "96");
        const QStringList typed = {"96", "9.41", "9.80", "56.46"};
        QCOMPARE(lineFigures(w.get(), 1), typed);
        // The last cell visited is line 1's goods number.
        testui::clickCell(grid, 1, LineGrid::GoodsNo);
        pickByEnter(w.get(), box);
        QCOMPARE(lineFigures(w.get(), 1), typed);
        QCOMPARE(QApplication::focusWidget(), grid);
        click(w.get(), k.saveButton);
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        const QString number = w->documentNumber();
        const QList<QStringList> stored = storedLines(k, number);
        QCOMPARE(stored, QList<QStringList>({{"S01", "6", "96", "9.41", "9.8", "56.46"}}));
        const qint64 id = w->recordId();
        w.reset();

        // Changing: the window opens on line 1's bar code.
        w = openEditWindow(k, id);
        pickByEnter(w.get(), box);
        QCOMPARE(lineFigures(w.get(), 1), typed);
        QCOMPARE(QApplication::focusWidget(), w->lineGrid());
        click(w.get(), k.saveButton);
        QCOMPARE(messages(), QStringList({"提示|提示:记录修改成功!"}));
        QCOMPARE(storedLines(k, number), stored);
    }

    void theDiscountedPriceTakesNoTyping_data() { addKindRows(); }

    // It follows the price and the discount: it does not open for a value it would throw
    // away when the edit ends.
    void theDiscountedPriceTakesNoTyping()
    {
        QFETCH(QString, noun);
        auto w = openEditWindow(kindNamed(noun));
        Grid *grid = w->lineGrid();
        typeLine(w.get(), 1, "S01", "2");
        const QStringList figures = lineFigures(w.get(), 1);
        testui::clickCell(grid, 1, LineGrid::DPrice);
        QVERIFY(!grid->isEditing());
        QTest::keyClicks(grid, "5");
        QVERIFY(!grid->isEditing());
        QCOMPARE(lineFigures(w.get(), 1), figures);
        // The price typed is taken, and the discounted price and the amount follow it.
        retypeCell(grid, 1, LineGrid::Price, "20");
        QCOMPARE(cell(w.get(), 1, LineGrid::DPrice), QString("20.00"));
        QCOMPARE(cell(w.get(), 1, LineGrid::Amount), QString("40.00"));
    }

    void aTypedLineIsSavedOrRefused_data() { addKindRows(); }

    // A line holding what was typed is refused at the save with its cell focused, and nothing
    // is stored, until it is complete: then it is stored with the others.
    void aTypedLineIsSavedOrRefused()
    {
        QFETCH(QString, noun);
        const DocumentKind &k = kindNamed(noun);
        auto w = openEditWindow(k);
        fillHeader(w.get());
        Grid *grid = w->lineGrid();
        const QString number = w->documentNumber();
        const auto refusedAt = [&](const QString &message, int row, int col) {
            click(w.get(), k.saveButton);
            QCOMPARE(messages(), QStringList({message}));
            QCOMPARE(documentsNumbered(k, number), 0);
            QVERIFY(grid->isEditing());
            QCOMPARE(grid->row(), row);
            QCOMPARE(grid->col(), col);
        };
        typeLine(w.get(), 1, "S01", "2");
        // A line typed by hand, without a goods number.
        typeInCell(grid, 2, LineGrid::GoodsName, "手写货品");
        typeInCell(grid, 2, LineGrid::Qty, "3");
        typeInCell(grid, 2, LineGrid::Price, "5");
        refusedAt("提示|提示:第2行没有货品编号,不能保存.请输入货品编号,或删除该行.", 2,
                  LineGrid::GoodsNo);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Its goods number given, it is complete: the next line holds goods and no quantity.
        typeHere("S02");
        QCOMPARE(cell(w.get(), 2, LineGrid::Qty), QString("3"));
        QVERIFY(!cell(w.get(), 2, LineGrid::Amount).isEmpty());
        typeInCell(grid, 3, LineGrid::GoodsNo, "S01");
        QCOMPARE(grid->col(), int(LineGrid::Qty));
        refusedAt("提示|提示：数量必须输入数值型数据!", 3, LineGrid::Qty);
        if (QTest::currentTestFailed()) {
            return;
        }
        typeHere("1");
        click(w.get(), k.saveButton);
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        const QList<QStringList> stored = storedLines(k, number);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(1).mid(0, 2), QStringList({"S02", "3"}));
        QCOMPARE(stored.at(2).mid(0, 2), QStringList({"S01", "1"}));
    }

    void removingARowTypedWithoutGoods_data()
    {
        addKindRows([](const DocumentKind &k) { return k.removeRowButton; });
    }

    // The save refuses a row typed without goods and says to delete it: 删行 takes it away
    // (a row holding only a name, no goods and no amount), and the save goes through.
    void removingARowTypedWithoutGoods()
    {
        QFETCH(QString, noun);
        const DocumentKind &k = kindNamed(noun);
        auto w = openEditWindow(k);
        fillHeader(w.get());
        Grid *grid = w->lineGrid();
        typeLine(w.get(), 1, "S01", "2");
        typeInCell(grid, 2, LineGrid::GoodsName, "手写货品");
        click(w.get(), k.saveButton);
        QCOMPARE(messages(),
                 QStringList({"提示|提示:第2行没有货品编号,不能保存.请输入货品编号,或删除该行."}));
        QCOMPARE(grid->row(), 2);
        click(w.get(), "CMD_REMOVEROW");
        QCOMPARE(cell(w.get(), 2, LineGrid::GoodsName), QString());
        QCOMPARE(cell(w.get(), 1, LineGrid::GoodsNo), QString("S01"));
        // An empty row stays: 删行 there takes nothing.
        const int rows = grid->rows();
        grid->setCurrentCell(2, LineGrid::GoodsName);
        click(w.get(), "CMD_REMOVEROW");
        QCOMPARE(grid->rows(), rows);
        click(w.get(), k.saveButton);
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        QCOMPARE(storedLines(k, w->documentNumber()).size(), 1);
    }

    void theDocumentStoresTheDiscountItsLinesCarry_data()
    {
        addKindRows([](const DocumentKind &k) { return k.field(documents::FieldKind::Discount); });
    }

    // 90 given to the lines; the box blanked shows 90 again, 0 is refused, also by the save:
    // the document is stored at the 90 its lines carry.
    void theDocumentStoresTheDiscountItsLinesCarry()
    {
        QFETCH(QString, noun);
        const DocumentKind &k = kindNamed(noun);
        auto w = openEditWindow(k);
        fillHeader(w.get());
        typeLine(w.get(), 1, "S01", "2");
        auto *box = child<QLineEdit>(w.get(), k.field(documents::FieldKind::Discount)->box);
        const auto leaveWith = [&](const QString &text) {
            box->setFocus();
            testui::replaceText(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
            QCoreApplication::processEvents();
        };
        leaveWith("90");
        QCOMPARE(cell(w.get(), 1, LineGrid::Discount), QString("90"));
        leaveWith("");
        QCOMPARE(box->text(), QString("90"));
        QVERIFY(messages().isEmpty());
        leaveWith("0");
        QCOMPARE(messages(), QStringList({"提示|提示:整单折扣必须大于0."}));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(cell(w.get(), 1, LineGrid::Discount), QString("90"));
        click(w.get(), k.saveButton);
        QCOMPARE(messages(), QStringList({"提示|提示:整单折扣必须大于0."}));
        const QString number = w->documentNumber();
        QCOMPARE(documentsNumbered(k, number), 0);
        // Emptied and saved at once: the lines' discount again.
        testui::replaceText(box, "");
        click(w.get(), k.saveButton);
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        QCOMPARE(value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                           .arg(k.header.discount, k.headerTable, k.header.number),
                       {number})
                     .toDouble(),
                 90.0);
        QCOMPARE(storedLines(k, number).value(0).value(2), QString("90"));
    }

    void aDateIsTypedIntoTheRangeOfAListOrReport_data()
    {
        QTest::addColumn<QString>("menuKey");
        QTest::newRow("document list") << "M003_SalesBill";
        QTest::newRow("report") << "M005_StoreGoodsList";
    }

    // The year clicked and typed over, then the whole start date typed with the text selected.
    void aDateIsTypedIntoTheRangeOfAListOrReport()
    {
        QFETCH(QString, menuKey);
        QWidget *window = windows::open(menuKey);
        QVERIFY(window);
        auto *start = child<QDateEdit>(window, "D_Start");
        start->setDate(QDate(2024, 5, 17));
        auto *line = start->findChild<QLineEdit *>();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
        QTest::keyClicks(start, "2025");
        QCOMPARE(start->date(), QDate(2025, 5, 17));
        QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(start, "2026-12-01");
        child<QDateEdit>(window, "D_End")->setFocus();
        QCOMPARE(start->date(), QDate(2026, 12, 1));
    }
};

NORLO_TEST(TestGoodsKinds)
#include "tst_goodskinds.moc"
