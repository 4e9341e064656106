/*
 * Opens the goods-type picker through windows::pickGoodsType and checks what the caller gets for
 * each way of leaving it, and for types added while it is open. The call runs a dialog, so a test
 * first sets a msg::seam handler that works the picker and closes it, then checks the returned
 * optional. A new fixture with registered picker windows, full rights and four types stands behind
 * each case.
 */
#include "support/testmain.h"

#include "catalogs/catalogfixture.h"

#include "catalogs/catalogtreewindow.h"
#include "core/codetree.h"
#include "core/goodstypepicker.h"
#include "pickers/pickers.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

using testbook::value;
using testui::child;
using testui::click;
using testui::typeText;

namespace {

// Inserts the rows directly, past the edit window, so codes and names are stored as given, blanks
// included. The code carries the hierarchy: C001001 belongs under C001.
void addTypes(const QList<QPair<QString, QString>> &types)
{
    for (const auto &[code, name] : types) {
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name) VALUES (?, ?)",
                  {code, name});
    }
}

QTreeWidget *treeOf(QDialog *picker)
{
    return child<QTreeWidget>(picker, "Dtv");
}

// The captions under the root, in the order shown.
QStringList topLevel(QTreeWidget *tree)
{
    QStringList captions;
    // The tree has a single root, 商品类型, and the top-level types are its direct children; deeper
    // types are not collected.
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        captions.append(root->child(i)->text(0));
    }
    return captions;
}

// Finds the node by its code, where an empty code stands for the root. A failed QVERIFY2 leaves
// this helper but not the test that called it.
void doubleClick(QDialog *picker, const QString &code)
{
    QTreeWidget *tree = treeOf(picker);
    QTreeWidgetItem *node = codetree::find(tree, code);
    QVERIFY2(node, qPrintable(code));
    // Scrolling also opens closed parents, which C001001001 on the third level needs. The
    // rectangle below is meaningful once the node is laid out and in view.
    tree->scrollToItem(node);
    // As the mouse makes it: a click, then the second press.
    const QPoint at = tree->visualItemRect(node).center();
    // Item views take mouse events on their viewport, and visualItemRect is in its coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// A window of another subsystem that asks for a goods type (the goods edit window).
QWidget *caller()
{
    // Made on the first call and reused, so both tests pass the same window.
    static QWidget *window = [] {
        auto *w = new QWidget;
        w->setObjectName("F001_Goods_Auto");
        return w;
    }();
    return window;
}

} // namespace

// The goods-type picker F020_GoodsType_List as the goods windows call it through core.
class TestGoodsTypePicker : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;

private slots:
    // The fixture comes first because the sign-in and the inserted types need it.
    void init()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        pickers::registerWindows();
        m_fixture->signInWithAllRights();
        // 扳手 is stored with blanks around it; the picking test expects the name without them.
        addTypes({{"C001", "五金"},
                  {"C001001", "手动工具"},
                  {"C001001001", " 扳手 "},
                  {"C002", "办公"}});
        // Cleared last, so messages from the setup don't count in the test.
        msg::seam::reset();
    }

    void cleanup()
    {
        // Torn down before the check, so a dialog raised on the way out is noticed too.
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // A double-click hands over the node's full code and caption, the root an empty code;
    // Enter picks as well; 取消 and Esc hand over nothing.
    void picking_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("how");
        // The root is a real pick with an empty code, so an empty text can't mean "nothing picked"
        // and "-" does.
        QTest::addColumn<QString>("pickedCode"); // "-": nothing picked
        QTest::addColumn<QString>("pickedName");
        QTest::newRow("subtype") << "C001001001"
                                 << "double-click"
                                 << "C001001001"
                                 << "扳手";
        QTest::newRow("top level") << "C002"
                                   << "double-click"
                                   << "C002"
                                   << "办公";
        QTest::newRow("root") << ""
                              << "double-click"
                              << ""
                              << "商品类型";
        QTest::newRow("enter") << "C001"
                               << "enter"
                               << "C001"
                               << "五金";
        QTest::newRow("cancel") << "C001"
                                << "cancel"
                                << "-"
                                << "";
        QTest::newRow("escape") << "C001"
                                << "escape"
                                << "-"
                                << "";
    }

    void picking()
    {
        QFETCH(QString, code);
        QFETCH(QString, how);
        QFETCH(QString, pickedCode);
        QFETCH(QString, pickedName);
        // The handler runs inside pickGoodsType below, which is why it may use the fetched values
        // by reference.
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(d->objectName(), QString("F020_GoodsType_List"));
            QCOMPARE(d->windowTitle(), QString("货品类型"));
            QCOMPARE(treeOf(d)->topLevelItem(0)->text(0), QString("商品类型"));
            if (how == "double-click") {
                doubleClick(d, code);
            } else if (how == "enter") {
                // Enter picks the current node, so the node is made current first, without a
                // click.
                treeOf(d)->setCurrentItem(codetree::find(treeOf(d), code));
                QTest::keyClick(treeOf(d), Qt::Key_Return);
            } else if (how == "cancel") {
                click(d, "CMD_CANCEL");
            } else {
                QTest::keyClick(treeOf(d), Qt::Key_Escape);
            }
            // All four ways must have closed the picker by now.
            QVERIFY(!d->isVisible());
        });
        const std::optional<windows::GoodsTypeChoice> picked = windows::pickGoodsType(caller());
        // After cancel and escape the optional is empty, and the name column is not looked at.
        QCOMPARE(picked.has_value(), pickedCode != "-");
        if (picked) {
            QCOMPARE(picked->code, pickedCode);
            QCOMPARE(picked->name, pickedName);
        }
    }

    // 新增 adds a top-level type "0" + serial through the goods-type edit window; it shows at
    // once, before the "C" series, and can be picked in the same opening. The goods-type
    // window is left alone, and a cancelled add changes nothing.
    void quickAddInThePicker()
    {
        // Opened before the picker, so the goods-type window is there while types are added. Its
        // count of top-level nodes is taken now and compared at the end.
        auto *list = dynamic_cast<catalogs::CatalogTreeWindow *>(windows::open("M001_GoodsType"));
        QVERIFY(list);
        const int listed = list->findChild<QTreeWidget *>("Dtv")->topLevelItem(0)->childCount();
        // The dialogs nest: the picker's handler sets a handler for the edit window before each
        // click on CMD_ADD.
        msg::seam::onNextDialog([](QDialog *picker) {
            msg::seam::onNextDialog([](QDialog *edit) {
                // Refreshing lists on save is switched off while the picker's edit window is open;
                // the end of the test checks that it is on again.
                QVERIFY(!session().listRefreshOnSave);
                QCOMPARE(edit->objectName(), QString("F001_GoodsType_Auto"));
                QCOMPARE(child<QLabel>(edit, "L_Title")->text(), QString("货品类别录入"));
                QCOMPARE(child<QLineEdit>(edit, "T_GoodsType_Names")->text(), QString("商品类型"));
                typeText(child(edit, "T_GoodsType_Name"), "临时类别");
                click(edit, "Cmd_Add");
                QCOMPARE(msg::seam::lastText(), QString("提示:记录添加成功!"));
            });
            click(picker, "CMD_ADD");
            QVERIFY(picker->isVisible());
            // "0001" sorts before "C001", so the new type comes first.
            QCOMPARE(topLevel(treeOf(picker)), QStringList({"临时类别", "五金", "办公"}));
            // The added type becomes the current node.
            QCOMPARE(codetree::codeOf(treeOf(picker)->currentItem()), QString("0001"));

            // The cancelled add leaves the tree alone and uses up no serial: the next type saved
            // gets 0002.
            msg::seam::onNextDialog([](QDialog *edit) { click(edit, "CMD_CANCEL"); });
            click(picker, "CMD_ADD");
            QCOMPARE(topLevel(treeOf(picker)), QStringList({"临时类别", "五金", "办公"}));

            msg::seam::onNextDialog([](QDialog *edit) {
                typeText(child(edit, "T_GoodsType_Name"), "样品");
                click(edit, "Cmd_Add");
            });
            click(picker, "CMD_ADD");
            // Picks the first added type by its code, although another was added after it.
            doubleClick(picker, "0001");
        });
        const std::optional<windows::GoodsTypeChoice> picked = windows::pickGoodsType(caller());
        QVERIFY(picked);
        QCOMPARE(picked->code, QString("0001"));
        QCOMPARE(picked->name, QString("临时类别"));
        // 样品 was added but not picked, so its code is checked in the table.
        QCOMPARE(value("SELECT GoodsType_Name FROM T001_GoodsType WHERE GoodsType_ID = '0002'"),
                 QVariant("样品"));
        QVERIFY(session().listRefreshOnSave);
        // Two types were added, yet the other window shows as many top-level nodes as before.
        QCOMPARE(list->findChild<QTreeWidget *>("Dtv")->topLevelItem(0)->childCount(), listed);
    }
};

// The class uses Q_OBJECT in a .cpp, so moc's file follows its definition.
NORLO_TEST(TestGoodsTypePicker)
#include "tst_goodstypepicker.moc"
