/*
 * Checks the drop-down boxes: one that collects distinct texts, and one that shows a column of a
 * row set while binding another. The first is filled directly and then in batches from a source
 * that its list asks as it scrolls. The second is filled from literal rows, from a query and by
 * the functions for the fixed lists. Each test builds its own box, so no state passes between
 * them.
 */
#include "support/testmain.h"

#include "support/memorydatabase.h"

#include "platform/combo/distincttextcombo.h"
#include "platform/combo/lists.h"
#include "platform/combo/multicolumncombo.h"
#include "platform/twips.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {
// Lists the item texts in index order, so that one comparison checks count, order and content
// together.
QStringList items(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) {
        texts.append(combo.itemText(i));
    }
    return texts;
}
} // namespace

class TestCombo : public QObject
{
    Q_OBJECT
private slots:
    // The search texts: each once, in the order first seen, however many; the text the box
    // shows is never replaced by an item added.
    void distinctTextsKeepTheirFirstOrderAndTheShownText()
    {
        DistinctTextCombo combo;
        combo.setEditText(QStringLiteral("华"));
        QVERIFY(combo.addText(QStringLiteral("华南")));
        // The empty text counts as a text of its own: it is taken once here and refused the second
        // time below.
        QVERIFY(combo.addText(QString()));
        // Texts are compared as they stand, untrimmed, so the blanks make this a different text
        // from the one added first.
        QVERIFY(combo.addText(QStringLiteral(" 华南 ")));
        QVERIFY(!combo.addText(QStringLiteral("华南")));
        QVERIFY(!combo.addText(QString()));
        QCOMPARE(items(combo), QStringList({"华南", "", " 华南 "}));
        QCOMPARE(combo.currentText(), QStringLiteral("华"));
        QCOMPARE(combo.findText(QStringLiteral(" 华南 ")), 2);

        // Enough texts to grow the table several times; every one is found again.
        for (int i = 0; i < 20000; ++i) {
            // The second 10000 calls repeat the first 10000 and must add nothing. With the three
            // texts already held the count is 10003, and "9999" stands at index 10002.
            combo.addText(QString::number(i % 10000));
        }
        QCOMPARE(combo.count(), 3 + 10000);
        QCOMPARE(combo.itemText(3 + 9999), QStringLiteral("9999"));
        QVERIFY(!combo.addText(QStringLiteral("4711")));

        // An item is made current first, so the list is emptied while one is chosen. The text
        // added afterwards was held before; it is accepted only if the record of known texts was
        // emptied with the items.
        combo.setCurrentIndex(1);
        combo.clearTexts();
        QCOMPARE(combo.count(), 0);
        QVERIFY(combo.addText(QStringLiteral("华南")));
        QCOMPARE(items(combo), QStringList({"华南"}));
        combo.clear(); // as QComboBox empties itself
        QCOMPARE(combo.count(), 0);
    }

    // A source too long to read at once: its texts come a batch at a time as the drop-down is
    // scrolled to its end; a batch of texts held already does not stop it; the text shown stays.
    void furtherTextsComeAsTheDropDownIsScrolled()
    {
        DistinctTextCombo combo;
        combo.setEditText(QStringLiteral("华"));
        // "7" also occurs in the first batch below, so the numbers 1 to 300 add 299 items, not
        // 300.
        combo.addTexts({QStringLiteral("7"), QStringLiteral("甲")});
        QList<QStringList> batches;
        const auto numbers = [](int from, int to) {
            QStringList texts;
            for (int i = from; i <= to; ++i) {
                texts.append(QString::number(i));
            }
            return texts;
        };
        // The batches add 99 (7 is held already), 0, 0 and 200 texts. The two in the middle bring
        // nothing new, and asking must go on past them to reach 101 to 300.
        batches << numbers(1, 100) << numbers(1, 100) << numbers(50, 60) << numbers(101, 300);
        int asked = 0;
        // An empty optional marks the end of the source. It leaves the counter alone, so asked
        // counts the batches handed out, not the calls.
        combo.setFurtherTexts([&]() -> std::optional<QStringList> {
            if (asked == batches.size()) {
                return std::nullopt;
            }
            return batches.at(asked++);
        });
        combo.show();
        combo.showPopup();
        QCoreApplication::processEvents();
        QVERIFY(asked >= 1); // the first batch, for the drop-down's screen, not every one
        QVERIFY(asked < batches.size());
        QVERIFY(combo.count() < 2 + 299);
        QAbstractItemView *list = combo.view();
        // Each turn scrolls to the end and lets events run, since the list asks for more while
        // handling them. The loop ends once the source has reported its end.
        while (list->model()->canFetchMore({})) {
            list->scrollToBottom();
            QCoreApplication::processEvents();
        }
        QCOMPARE(asked, 4);
        QCOMPARE(combo.count(), 2 + 299);
        QCOMPARE(combo.itemText(2), QStringLiteral("1"));
        QCOMPARE(combo.itemText(2 + 298), QStringLiteral("300"));
        QCOMPARE(combo.currentText(), QStringLiteral("华"));
        QVERIFY(!combo.hasFurtherTexts());
        combo.hidePopup();

        // Emptying the list drops the source with it.
        combo.setFurtherTexts([] { return std::optional<QStringList>(QStringList{"x"}); });
        combo.clearTexts();
        QVERIFY(!combo.hasFurtherTexts());
        QVERIFY(!combo.model()->canFetchMore({}));
    }

    void fixedListsClearAndFillInOrder_data()
    {
        QTest::addColumn<void *>("filler");
        QTest::addColumn<QStringList>("expected");
        // The test table holds values of one column type, so the functions travel as untyped
        // pointers. The cast back in the test must name their exact signature.
        QTest::newRow("invoice types") << reinterpret_cast<void *>(&fillInvoiceTypeList)
                                       << QStringList{"收据", "普通发票", "增值发票"};
        QTest::newRow("freight payers") << reinterpret_cast<void *>(&fillFreightPayerList)
                                        << QStringList{"寄方付", "收方付", "第三方付"};
    }

    void fixedListsClearAndFillInOrder()
    {
        QFETCH(void *, filler);
        QFETCH(QStringList, expected);
        const auto fill = reinterpret_cast<void (*)(MultiColumnCombo *)>(filler);
        MultiColumnCombo combo;
        // Old rows are put in first and the list is then filled twice: a filler that appended
        // instead of replacing would leave more than the three expected items.
        combo.setRowSet({{"1", "A01", "旧"}}, {"id", "编号", "名称"});
        fill(&combo);
        fill(&combo);
        QCOMPARE(items(combo), expected);
        QCOMPARE(combo.currentIndex(), -1); // nothing chosen
        QCOMPARE(combo.listRowHeightTwips(), 300);
        QCOMPARE(combo.listView()->verticalHeader()->defaultSectionSize(), twipsToPixels(300));
    }

    void rowSetShowsOneColumnAndBindsAnother()
    {
        MultiColumnCombo combo;
        // The column is hidden before there are rows, so the hiding must survive the filling of
        // the list.
        combo.setColumnHidden(0);
        combo.setDisplayColumn(2);
        combo.setBoundColumn(0);
        combo.setRowSet({{"7", "A01", "张三"}, {"9", "A02", "李四"}}, {"id", "工号", "姓名"});
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.boundText(), QString());
        QVERIFY(combo.listView()->isColumnHidden(0));
        QVERIFY(!combo.listView()->isColumnHidden(1));
        // Row 1 shows its name from column 2, binds "9" from column 0, and still gives "A02" from
        // column 1, which is neither shown nor bound.
        combo.setCurrentIndex(1);
        QCOMPARE(combo.currentText(), QStringLiteral("李四"));
        QCOMPARE(combo.boundText(), QStringLiteral("9"));
        QCOMPARE(combo.columnText(1), QStringLiteral("A02"));
        QVERIFY(combo.setBoundText("7"));
        QCOMPARE(combo.currentText(), QStringLiteral("张三"));
        // No row is bound to "8". The call returns false and also drops the row chosen before,
        // rather than leaving a name on show that does not match.
        QVERIFY(!combo.setBoundText("8"));
        QCOMPARE(combo.currentIndex(), -1);
    }

    void rowSetFromAQuery()
    {
        const MemoryDatabase db("combo-query");
        QSqlQuery q = db.exec({"CREATE TABLE T001_Store (Store_ID INTEGER, Store_Name TEXT)",
                               "INSERT INTO T001_Store VALUES (1, '总仓'), (2, '门市')",
                               "SELECT * FROM T001_Store ORDER BY Store_ID"});
        QVERIFY(q.isActive());
        MultiColumnCombo combo;
        // No bound column is set in this test; finding "2" below shows that column 0 is the one
        // bound by default.
        combo.setColumnHidden(0);
        combo.setDisplayColumn(1);
        combo.setRowSet(q);
        QCOMPARE(items(combo), QStringList({"总仓", "门市"}));
        QVERIFY(combo.listView()->isColumnHidden(0));
        // The column captions are taken from the query's field names.
        QCOMPARE(combo.model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Store_Name"));
        QVERIFY(combo.setBoundText("2"));
        QCOMPARE(combo.currentText(), QStringLiteral("门市"));
    }
};

NORLO_TEST(TestCombo)
#include "tst_combo.moc"
