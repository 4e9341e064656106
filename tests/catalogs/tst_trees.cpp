#include "support/testmain.h"

#include "catalogfixture.h"

#include "book/book.h"
#include "catalogs/catalogtrees.h"
#include "catalogs/catalogtreewindow.h"
#include "catalogs/frames.h"
#include "catalogs/treecode.h"
#include "core/codetree.h"
#include "platform/grid/grid.h"
#include "platform/memobox.h"
#include "platform/report/report.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <atomic>
#include <thread>

using catalogs::CatalogTreeWindow;
using catalogtest::visibleButtons;
using testbook::value;
using testui::child;
using testui::click;
using testui::typeText;

namespace {

const catalogs::TreeTable GoodsTypes{QStringLiteral("T001_GoodsType"),
                                     QStringLiteral("GoodsType_ID")};
const catalogs::TreeTable Departments{QStringLiteral("T001_Department"),
                                      QStringLiteral("Department_ID")};

void exec(const QString &statement, const QVariantList &params = {})
{
    sql::exec(sql::mainConnection(), statement, params);
}

// Goods types of these codes, each named 类 + its code unless a name is given after a '='.
void addTypes(const QStringList &codes)
{
    for (const QString &entry : codes) {
        const QString code = entry.section(u'=', 0, 0);
        const QString name = entry.contains(u'=') ? entry.section(u'=', 1) : "类" + code;
        exec("INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name) VALUES (?, ?)",
             {code, name});
    }
}

void addDepartments(const QStringList &codes)
{
    for (const QString &code : codes) {
        exec("INSERT INTO T001_Department (Department_ID, Department_No, Department_Name) "
             "VALUES (?, ?, ?)",
             {code, "D" + code, "部" + code});
    }
}

// Every node of the tree as the path of captions from the root, in the order shown.
QStringList nodePaths(QTreeWidget *tree)
{
    QStringList all;
    std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *item,
                                                                       const QString &above) {
        const QString path = above.isEmpty() ? item->text(0) : above + u'/' + item->text(0);
        all.append(path);
        for (int i = 0; i < item->childCount(); ++i) {
            walk(item->child(i), path);
        }
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        walk(tree->topLevelItem(i), QString());
    }
    return all;
}

QStringList column(Grid *grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid->rows(); ++row) {
        texts.append(grid->textMatrix(row, col));
    }
    return texts;
}

QStringList codes(const catalogs::TreeTable &tree)
{
    QSqlQuery q =
        sql::exec(sql::mainConnection(),
                  QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(tree.codeColumn, tree.table));
    QStringList all;
    while (q.next()) {
        all.append(q.value(0).toString());
    }
    return all;
}

// The tree window as the operator sees it: the tree, the grid and the toolbar.
struct TreeWindow
{
    CatalogTreeWindow *window = nullptr;

    QTreeWidget *tree() const { return child<QTreeWidget>(window, "Dtv"); }
    Grid *grid() const { return child<Grid>(window, "FG"); }
    void press(const char *key) const { window->button(QLatin1String(key))->trigger(); }

    // A click on the node of that code (the root for the empty code).
    void clickNode(const QString &code) const
    {
        QTreeWidgetItem *node = codetree::find(tree(), code);
        QVERIFY2(node, qPrintable(code));
        tree()->scrollToItem(node);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                          tree()->visualItemRect(node).center());
        QCOMPARE(window->currentCode(), code);
    }

    // 新增 under the node with a name typed and saved; the window's answer.
    void addChild(const QString &parent, const QString &name) const
    {
        clickNode(parent);
        msg::seam::onNextDialog([name](QDialog *d) {
            typeText(child(d, "T_GoodsType_Name"), name);
            click(d, "Cmd_Add");
        });
        press("M_ADD");
    }
};

TreeWindow open(const char *menuKey)
{
    return {dynamic_cast<CatalogTreeWindow *>(windows::open(QLatin1String(menuKey)))};
}

} // namespace

// New tree codes: the serial after the highest under the parent, taken in the save's
// transaction.
class TestTreeCodes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;

private slots:
    void init() { m_fixture = std::make_unique<catalogtest::Fixture>(); }
    void cleanup() { m_fixture.reset(); }

    void nextCode_data()
    {
        QTest::addColumn<bool>("departments");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("next"); // empty: refused, the parent is full

        QStringList nearlyFull{"C001"};
        for (int serial = 1; serial <= 998; ++serial) {
            nearlyFull.append("C001" + QString::number(serial).rightJustified(3, u'0'));
        }
        QTest::newRow("first goods type") << false << QStringList() << "C"
                                          << "C001";
        QTest::newRow("first department") << true << QStringList() << ""
                                          << "001";
        QTest::newRow("child of a leaf") << false << QStringList{"C001", "C003"} << "C003"
                                         << "C003001";
        QTest::newRow("after a gap")
            << false << QStringList{"C001", "C001002", "C001003", "C001007"} << "C001"
            << "C001008";
        QTest::newRow("grandchildren do not count")
            << false << QStringList{"C001", "C001002", "C001002009", "C002"} << "C001"
            << "C001003";
        QTest::newRow("department child")
            << true << QStringList{"001", "001001", "001002", "002"} << "001"
            << "001003";
        QTest::newRow("top-level department")
            << true << QStringList{"001", "001001", "002", "002005"} << ""
            << "003";
        QTest::newRow("picker series beside C") << false << QStringList{"C001", "C002"} << "0"
                                                << "0001";
        QTest::newRow("picker series next") << false << QStringList{"0001", "0002", "C009"} << "0"
                                            << "0003";
        QTest::newRow("C series beside picker")
            << false << QStringList{"0001", "0002", "0002001"} << "C"
            << "C001";
        QTest::newRow("998 children") << false << nearlyFull << "C001"
                                      << "C001999";
        QTest::newRow("999 children") << false << (nearlyFull << "C001999") << "C001" << QString();
    }

    void nextCode()
    {
        QFETCH(bool, departments);
        QFETCH(QStringList, stored);
        QFETCH(QString, parent);
        QFETCH(QString, next);
        const QSqlDatabase db = sql::mainConnection();
        {
            sql::Transaction rows(db);
            departments ? addDepartments(stored) : addTypes(stored);
            rows.commit();
        }
        sql::Transaction save(db);
        const std::optional<QString> code =
            catalogs::nextTreeCode(db, departments ? Departments : GoodsTypes, parent);
        QCOMPARE(code.value_or(QString()), next);
    }

    // Two operators adding under one parent at once never get one code.
    void twoConnectionsAddingUnderOneParent()
    {
        addTypes({"C001"});
        constexpr int Adds = 40;
        std::atomic<int> failures{0};
        auto operatorAdding = [&](const QString &who) {
            try {
                sql::ScopedConnection conn(session().currentDatabase);
                for (int i = 0; i < Adds; ++i) {
                    sql::Transaction save(conn.db());
                    const std::optional<QString> code =
                        catalogs::nextTreeCode(conn.db(), GoodsTypes, "C001");
                    sql::exec(conn.db(),
                              "INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name) "
                              "VALUES (?, ?)",
                              {code.value(), who});
                    save.commit();
                }
            } catch (const std::exception &e) {
                qWarning() << e.what();
                ++failures;
            }
        };
        std::thread first(operatorAdding, "甲"), second(operatorAdding, "乙");
        first.join();
        second.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(value("SELECT COUNT(*) FROM T001_GoodsType WHERE GoodsType_Name = '甲'"), Adds);
        QCOMPARE(value("SELECT MAX(GoodsType_ID) FROM T001_GoodsType"), QVariant("C001080"));
    }

    // The tree hangs each node under its parent code, shows the picker's "0" series before
    // the "C" series, keeps nodes whose parent is gone under their nearest ancestor, and codes
    // out of step with the three-character serials under the root. Only the root's children
    // are read at first; a branch is read when it is expanded or a node in it is located.
    void treeShape()
    {
        addTypes({"0001= 临时 ", "C01=短", "C001=五金", "C001001=手动", "C001001001=扳手",
                  "C001009005=孤儿", "C002=办公", "C007003=无父", "C002001=纸张", "C0011=歪",
                  "C0011001=歪下"});
        QTreeWidget tree;
        QTreeWidgetItem *root = codetree::fillGoodsTypes(&tree);
        QCOMPARE(nodePaths(&tree),
                 QStringList({"商品类型", "商品类型/临时", "商品类型/五金", "商品类型/歪",
                              "商品类型/歪/歪下", "商品类型/办公", "商品类型/无父"}));
        QCOMPARE(tree.currentItem(), root);
        QCOMPARE(codetree::keyOf(root), QString("C"));
        QCOMPARE(codetree::codeOf(root), QString());
        QCOMPARE(root->child(1)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        QCOMPARE(root->child(4)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

        QTreeWidgetItem *wrench = codetree::find(&tree, "c001001001");
        QVERIFY(wrench);
        QCOMPARE(codetree::keyOf(wrench), QString("CC001001001"));
        QCOMPARE(wrench->text(0), QString("扳手"));
        QVERIFY(!codetree::find(&tree, "C01"));
        QVERIFY(!codetree::find(&tree, "C001002"));
        QCOMPARE(codetree::find(&tree, "C0011001")->text(0), QString("歪下"));

        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            tree.expandItem(*it); // as the operator opens every branch
        }
        QCOMPARE(nodePaths(&tree),
                 QStringList({"商品类型", "商品类型/临时", "商品类型/五金", "商品类型/五金/手动",
                              "商品类型/五金/手动/扳手", "商品类型/五金/孤儿", "商品类型/歪",
                              "商品类型/歪/歪下", "商品类型/办公", "商品类型/办公/纸张",
                              "商品类型/无父"}));
    }

    // Every tree reads its codes out of step at its opening through its table's partial index
    // of them, not by a scan of the whole table: the read must repeat the index's predicate
    // word for word, else the engine passes the index by (its plan names the index it reads).
    void outOfStepCodesReadByTheirIndex()
    {
        const QSqlDatabase db = sql::mainConnection();
        const bool server = sql::isServer(db);
        if (server) {
            exec("SET enable_seqscan = off"); // the test's tables are small enough to scan
        }
        const auto reset = qScopeGuard([server] {
            if (server) {
                exec("RESET enable_seqscan");
            }
        });
        QList<codetree::Source> sources{codetree::goodsTypes()};
        for (const catalogs::CatalogTree &t : catalogs::catalogTrees()) {
            sources.append(
                {t.tree.table.table, t.tree.table.codeColumn, t.tree.nameColumn, t.tree.topLength});
        }
        for (const codetree::Source &source : std::as_const(sources)) {
            QSqlQuery plan = sql::exec(db, (server ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") +
                                               codetree::outOfStepStatement(source));
            QStringList steps;
            while (plan.next()) {
                steps.append(plan.value(plan.record().count() - 1).toString());
            }
            QVERIFY2(steps.join(u'\n').contains(source.table + "_OutOfStep", Qt::CaseInsensitive),
                     qPrintable(source.table + ": " + steps.join(u'\n')));
        }
    }
};

// The goods-type window F001_GoodsType and its edit window, driven as an operator does.
class TestGoodsTypeTree : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;

private slots:
    void init()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        m_fixture->signInWithAllRights();
        msg::seam::reset();
    }

    void cleanup()
    {
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // An empty book: the root alone; 新增 at the root gives C001, under it C001001, each
    // shown at once; the grid lists what hangs below the chosen node, never the node.
    void addingFromAnEmptyBook()
    {
        TreeWindow w = open("M001_GoodsType");
        QVERIFY(w.window);
        QCOMPARE(w.window->windowTitle(), QString("货品类型"));
        QCOMPARE(nodePaths(w.tree()), QStringList({"商品类型"}));
        QCOMPARE(w.grid()->textMatrix(0, 0), QString("类别名称"));
        QCOMPARE(w.grid()->textMatrix(0, 1), QString("备    注"));

        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(d->objectName(), QString("F001_GoodsType_Auto"));
            QCOMPARE(d->windowTitle(), QString("货品类别"));
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QString("货品类别录入"));
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Names")->text(), QString("商品类型"));
            QCOMPARE(visibleButtons(d), QStringList({"Cmd_Add", "CMD_CANCEL"}));
            typeText(child(d, "T_GoodsType_Name"), "   ");
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QString("提示:类型名称不能为空."));
            QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Critical);
            QVERIFY(d->isVisible());
            QCOMPARE(QApplication::focusWidget(), child(d, "T_GoodsType_Name"));
            typeText(child(d, "T_GoodsType_Name"), "五金 ");
            typeText(child(d, "T_GoodsType_Remark"), "工具\n配件");
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QString("提示:记录添加成功!"));
        });
        w.press("M_ADD");
        QCOMPARE(codes(GoodsTypes), QStringList({"C001"}));
        QCOMPARE(value("SELECT GoodsType_Name FROM T001_GoodsType"), QVariant("   五金 "));
        QCOMPARE(value("SELECT GoodsType_Remark FROM T001_GoodsType"), QVariant("工具\n配件"));
        QCOMPARE(value("SELECT Upd_User FROM T001_GoodsType"), QVariant("chen"));
        QCOMPARE(nodePaths(w.tree()), QStringList({"商品类型", "商品类型/五金"}));
        QCOMPARE(column(w.grid(), 0), QStringList({"   五金 "}));

        w.clickNode("C001");
        QVERIFY(column(w.grid(), 0).isEmpty()); // the node's own row is the tree's
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Names")->text(), QString("   五金 "));
            typeText(child(d, "T_GoodsType_Name"), "扳手");
            click(d, "Cmd_Add");
        });
        w.press("M_ADD");
        QCOMPARE(codes(GoodsTypes), QStringList({"C001", "C001001"}));
        // The node added under stays chosen, its grid showing the new child.
        QCOMPARE(w.window->currentCode(), QString("C001"));
        QCOMPARE(column(w.grid(), 0), QStringList({"扳手"}));
        QCOMPARE(nodePaths(w.tree()).last(), QString("商品类型/五金/扳手"));
        w.clickNode("");
        QCOMPARE(column(w.grid(), 0), QStringList({"   五金 "})); // what hangs right below
    }

    // The serial after the highest child, also after a gap, and again after the highest
    // was deleted; 999 children refuse a further one and nothing is written.
    void codeSequenceThroughTheWindow()
    {
        addTypes({"C001", "C001002", "C001003", "C001007"});
        TreeWindow w = open("M001_GoodsType");
        w.addChild("C001", "新类");
        QCOMPARE(codes(GoodsTypes).last(), QString("C001008"));

        w.clickNode("C001008");
        msg::seam::setNextAnswer(msg::Yes);
        w.press("M_DEL");
        QCOMPARE(codes(GoodsTypes).last(), QString("C001007"));
        QCOMPARE(w.window->currentCode(), QString()); // the root after a deletion
        w.addChild("C001", "又一类");
        QCOMPARE(codes(GoodsTypes).last(), QString("C001008"));

        {
            sql::Transaction rows(sql::mainConnection());
            QStringList full;
            for (int serial = 9; serial <= 999; ++serial) {
                full.append("C001" + QString::number(serial).rightJustified(3, u'0'));
            }
            addTypes(full);
            rows.commit();
        }
        w.window->refreshList();
        w.clickNode("C001");
        msg::seam::onNextDialog([](QDialog *d) {
            typeText(child(d, "T_GoodsType_Name"), "第一千个");
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QString("提示:该类别下已有999个子类别,不能再增加!"));
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Name")->text(), QString("第一千个"));
            click(d, "CMD_CANCEL");
        });
        w.press("M_ADD");
        QCOMPARE(value("SELECT COUNT(*) FROM T001_GoodsType"), 996);
    }

    // The code is taken when the window saves, not when it opens: another operator's child
    // added meanwhile is passed over, and a parent deleted meanwhile refuses the add.
    void codeIsTakenAtTheSave()
    {
        addTypes({"C001", "C001001", "C002"});
        TreeWindow w = open("M001_GoodsType");
        w.clickNode("C001");
        msg::seam::onNextDialog([](QDialog *d) {
            addTypes({"C001002=别人的"});
            typeText(child(d, "T_GoodsType_Name"), "我的");
            click(d, "Cmd_Add");
        });
        w.press("M_ADD");
        QCOMPARE(value("SELECT GoodsType_ID FROM T001_GoodsType WHERE GoodsType_Name = '我的'"),
                 QVariant("C001003"));

        w.clickNode("C002");
        msg::seam::onNextDialog([](QDialog *d) {
            exec("DELETE FROM T001_GoodsType WHERE GoodsType_ID = 'C002'");
            typeText(child(d, "T_GoodsType_Name"), "孤儿");
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QString("提示:上级类别已不存在,可能已被其他用户删除."));
            click(d, "CMD_CANCEL");
        });
        w.press("M_ADD");
        QCOMPARE(codes(GoodsTypes), QStringList({"C001", "C001001", "C001002", "C001003"}));
    }

    // 修改 keeps the code, shows the parent's name, and refreshes the list whatever the flag.
    void changingAType()
    {
        addTypes({"C001=五金", "C001001=扳手"});
        exec("UPDATE T001_GoodsType SET GoodsType_Remark = NULL");
        TreeWindow w = open("M001_GoodsType");
        w.clickNode("C001");
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QString("货品类别修改"));
            QCOMPARE(visibleButtons(d), QStringList({"CMD_EDIT", "CMD_CANCEL"}));
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Names")->text(), QString("商品类别"));
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Name")->text(), QString("五金"));
            QVERIFY(child<MemoBox>(d, "T_GoodsType_Remark")->toPlainText().isEmpty());
        });
        w.press("M_EDIT");

        w.clickNode("C001001");
        session().listRefreshOnSave = false;
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Names")->text(), QString("五金"));
            auto *name = child<QLineEdit>(d, "T_GoodsType_Name");
            name->clear();
            typeText(name, "活动扳手");
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QString("提示:记录修改成功!"));
        });
        w.press("M_EDIT");
        QCOMPARE(codes(GoodsTypes), QStringList({"C001", "C001001"}));
        QCOMPARE(value("SELECT Upd_User FROM T001_GoodsType WHERE GoodsType_ID = 'C001001'"),
                 QVariant("chen"));
        QCOMPARE(nodePaths(w.tree()).last(), QString("商品类型/五金/活动扳手"));
        QCOMPARE(w.window->currentCode(), QString("C001001"));
    }

    // What 修改 and 删除 refuse, with their messages; answering No keeps the row; a child
    // another operator added after the tree was built, and a book refusing the delete, keep
    // the row.
    // The window reads a branch when it is opened: an add or a deletion under an opened
    // branch shows at once, opened branches stay open, and a deep node is still located.
    void branchesReadOnExpanding()
    {
        addTypes({"C001", "C001001", "C001001001", "C002"});
        TreeWindow w = open("M001_GoodsType");
        QCOMPARE(nodePaths(w.tree()),
                 QStringList({"商品类型", "商品类型/类C001", "商品类型/类C002"}));
        w.tree()->expandItem(codetree::find(w.tree(), "C001"));
        QCOMPARE(nodePaths(w.tree()),
                 QStringList({"商品类型", "商品类型/类C001", "商品类型/类C001/类C001001",
                              "商品类型/类C002"}));

        w.addChild("C001", "新类");
        QCOMPARE(codes(GoodsTypes).last(), QString("C002"));
        QCOMPARE(nodePaths(w.tree()),
                 QStringList({"商品类型", "商品类型/类C001", "商品类型/类C001/类C001001",
                              "商品类型/类C001/新类", "商品类型/类C002"}));
        QVERIFY(codetree::find(w.tree(), "C001")->isExpanded());

        w.clickNode("C001002");
        msg::seam::setNextAnswer(msg::Yes);
        w.press("M_DEL");
        QCOMPARE(codes(GoodsTypes).size(), 4);
        QVERIFY(!nodePaths(w.tree()).contains("商品类型/类C001/新类"));

        w.clickNode("C001001001");
        QCOMPARE(w.window->currentCode(), QString("C001001001"));
        QCOMPARE(w.grid()->rows(), 1); // the header alone: nothing hangs below
    }

    void refusals()
    {
        addTypes({"C001", "C001001", "C002"});
        TreeWindow w = open("M001_GoodsType");
        w.press("M_EDIT");
        QCOMPARE(msg::seam::lastText(), QString("货品类型不能被修改,请选择货品类型!"));
        QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Warning);
        QCOMPARE(msg::seam::shown().last().title, QString("提示"));
        w.press("M_DEL");
        QCOMPARE(msg::seam::lastText(), QString("货品类型不能被删除,请选择货品类型!"));

        w.clickNode("C001");
        w.press("M_DEL");
        QCOMPARE(msg::seam::lastText(), QString("该货品类型下还有子货品类型请先删除子货品类型!"));
        QCOMPARE(msg::seam::shown().last().title, QString("提示!"));

        w.clickNode("C002");
        w.press("M_DEL"); // answered by the default
        const msg::seam::Shown question = msg::seam::shown().last();
        QCOMPARE(question.text, QString("真的要删除此货品类型吗?"));
        QCOMPARE(question.title, QString("提示!"));
        QCOMPARE(question.icon, msg::Icon::Question);
        QCOMPARE(question.answer, int(msg::No));
        QCOMPARE(codes(GoodsTypes).size(), 3);

        addTypes({"C002001=别人刚加的"});
        msg::seam::setNextAnswer(msg::Yes);
        w.press("M_DEL");
        QCOMPARE(msg::seam::lastText(), QString("该货品类型下还有子货品类型请先删除子货品类型!"));
        QCOMPARE(codes(GoodsTypes).size(), 4);
        QCOMPARE(nodePaths(w.tree()).last(), QString("商品类型/类C002/别人刚加的"));

        testengine::refuse(sql::mainConnection(), "Keep_Type", "DELETE", "T001_GoodsType",
                           "该类别已被货品引用");
        w.clickNode("C001001");
        msg::seam::setNextAnswer(msg::Yes);
        w.press("M_DEL");
        QVERIFY(msg::seam::lastText().startsWith("提示:删除失败,记录没有删除。"));
        QVERIFY(msg::seam::lastText().endsWith("\n该类别已被货品引用"));
        QCOMPARE(codes(GoodsTypes).size(), 4);
    }

    // A book refusing the insert: its message under a sentence, the typing kept, no row.
    void bookRefusesTheAdd()
    {
        testengine::refuse(sql::mainConnection(), "No_Type", "INSERT", "T001_GoodsType",
                           "类别已满");
        TreeWindow w = open("M001_GoodsType");
        msg::seam::onNextDialog([](QDialog *d) {
            typeText(child(d, "T_GoodsType_Name"), "五金");
            click(d, "Cmd_Add");
            QVERIFY(msg::seam::lastText().startsWith("提示:保存失败,没有写入任何内容。"));
            QVERIFY(msg::seam::lastText().endsWith("\n类别已满"));
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "T_GoodsType_Name")->text(), QString("五金"));
        });
        w.press("M_ADD");
        QCOMPARE(value("SELECT COUNT(*) FROM T001_GoodsType"), 0);
        for (const msg::seam::Shown &shown : msg::seam::shown()) {
            QVERIFY(!shown.text.contains("成功"));
        }
    }

    // The search finds types below the chosen node at any depth by name, whatever the case,
    // the same on both engines; the printed list holds the node's own row as well.
    void searchAndPrint()
    {
        addTypes({"C001=Bolts", "C001001=bolt M6", "C001002=BOLT m8", "C001003=螺母",
                  "C002=boltless 办公", "C002001=a_b", "C002002=axb"});
        TreeWindow w = open("M001_GoodsType");
        auto *field = child<QComboBox>(w.window, "C_Search_Field");
        auto *text = child<QComboBox>(w.window, "C_Search_Text");
        QCOMPARE(field->count(), 1);
        QCOMPARE(field->itemText(0), QString("类别名称"));
        field->setCurrentIndex(0);
        emit field->activated(0);
        QCOMPARE(text->count(), 2); // the names shown, each once
        const auto search = [&](const QString &typed) {
            text->setEditText(typed);
            QTest::mouseClick(child<QToolButton>(w.window, "CMD_Search"), Qt::LeftButton);
            return column(w.grid(), 0);
        };
        QCOMPARE(search("bolt"), QStringList({"Bolts", "bolt M6", "BOLT m8", "boltless 办公"}));
        QCOMPARE(search(" m6 "), QStringList({"bolt M6"}));
        QCOMPARE(search("a_b"), QStringList({"a_b"}));
        w.clickNode("C001");
        QCOMPARE(search("BOLT"), QStringList({"bolt M6", "BOLT m8"}));

        msg::seam::onNextDialog([](QDialog *) {});
        w.press("M_PREVIEW");
        report::Report *printed = w.window->report();
        QCOMPARE(printed->recordCount(), 3);
        QCOMPARE(printed->value(0, printed->fieldIndex("GoodsType_ID")), QVariant("C001"));
    }

    // The toolbar follows the rights asked under M001_Goodstype, the same key in other letters.
    void toolBarFollowsRights()
    {
        m_fixture->signIn(31, "look", "只看", {{"M001_GoodsType", "110000001"}});
        TreeWindow w = open("M001_GoodsType");
        const QStringList enabled = {"M_ADD", "M_SETREPORT", "M_EXIT"};
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL", "M_CHECK", "M_UNCHECK", "M_PREVIEW",
                                "M_PRINT", "M_EXCEL", "M_SETREPORT", "M_EXIT"}) {
            QCOMPARE(w.window->button(QLatin1String(key))->isEnabled(),
                     enabled.contains(QLatin1String(key)));
        }
    }
};

// The department window F001_Department and its edit window.
class TestDepartmentTree : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;

    static void fill(QDialog *d, const QString &number, const QString &name)
    {
        auto *no = child<QLineEdit>(d, "T_Department_No");
        auto *box = child<QLineEdit>(d, "T_Department_Name");
        no->clear();
        box->clear();
        typeText(no, number);
        typeText(box, name);
    }

private slots:
    void cleanup()
    {
        m_fixture.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // The root is the company; the demonstration book's departments hang under it.
    void theCompanyIsTheRoot()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>(true);
        m_fixture->signInWithAllRights();
        TreeWindow w = open("M001_Dep");
        QCOMPARE(w.window->windowTitle(), QString("部门资料"));
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QString("诺洛演示贸易有限公司"));
        QVERIFY(!nodePaths(w.tree()).contains("诺洛演示贸易有限公司/销售部/华东销售组"));
        w.tree()->expandItem(codetree::find(w.tree(), "002")); // a branch is read when opened
        QVERIFY(nodePaths(w.tree()).contains("诺洛演示贸易有限公司/销售部/华东销售组"));
        QCOMPARE(column(w.grid(), 1),
                 QStringList({"总经理室", "销售部", "采购部", "仓储部", "财务部", "生产部"}));
        QCOMPARE(w.grid()->textMatrix(0, 0), QString("部门编号"));
        for (const char *key : {"M_CHECK", "M_UNCHECK", "M_SETREPORT"}) {
            QVERIFY(!w.window->button(QLatin1String(key)));
        }
        w.clickNode("002");
        QCOMPARE(column(w.grid(), 0), QStringList({"D0201", "D0202"}));

        // The search by name or number, whatever the case.
        auto *field = child<QComboBox>(w.window, "C_Search_Field");
        QCOMPARE(field->count(), 2);
        w.clickNode("");
        field->setCurrentIndex(0);
        emit field->activated(0);
        child<QComboBox>(w.window, "C_Search_Text")->setEditText("d04");
        QTest::mouseClick(child<QToolButton>(w.window, "CMD_Search"), Qt::LeftButton);
        QCOMPARE(column(w.grid(), 1), QStringList({"仓储部", "成品仓管组"}));

        exec("DELETE FROM T001_Company");
        w.window->refreshList();
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QString("公司"));
    }

    // Adding checks the number, its uniqueness and the name in that order; the number is
    // stored trimmed and cannot be changed afterwards.
    void addingAndChanging()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        m_fixture->signInWithAllRights();
        TreeWindow w = open("M001_Dep");
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), QString("公司"));
        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QString("部门资料录入"));
            QCOMPARE(child<QLineEdit>(d, "T_Department_Names")->text(), QString("公司"));
            QCOMPARE(visibleButtons(d), QStringList({"Cmd_Add", "CMD_CANCEL"}));
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QString("提示:部门编号不能为空!"));
            QCOMPARE(QApplication::focusWidget(), child(d, "T_Department_No"));
            fill(d, " D01 ", "");
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QString("提示:部门名称不能为空."));
            fill(d, " D01 ", "销售部");
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QString("提示:记录添加成功!"));
        });
        w.press("M_ADD");
        QCOMPARE(codes(Departments), QStringList({"001"}));
        QCOMPARE(value("SELECT Department_No FROM T001_Department"), QVariant("D01"));

        // Another department with that number, in other letters and blanks, is refused before
        // an empty name is.
        w.clickNode("001");
        msg::seam::onNextDialog([](QDialog *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(child<QLineEdit>(d, "T_Department_Names")->text(), QString("销售部"));
            fill(d, "d01  ", "");
            click(d, "Cmd_Add");
            QCOMPARE(msg::seam::lastText(), QString("提示:编号重复!"));
            QCOMPARE(QApplication::focusWidget(), child(d, "T_Department_No"));
            fill(d, "D0101", "华南组");
            click(d, "Cmd_Add");
        });
        w.press("M_ADD");
        QCOMPARE(codes(Departments), QStringList({"001", "001001"}));

        w.clickNode("001001");
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLabel>(d, "L_Title")->text(), QString("部门资料修改"));
            QCOMPARE(child<QLineEdit>(d, "T_Department_Names")->text(), QString("销售部"));
            auto *number = child<QLineEdit>(d, "T_Department_No");
            QCOMPARE(number->text(), QString("D0101"));
            QVERIFY(!number->isEnabled());
            auto *name = child<QLineEdit>(d, "T_Department_Name");
            name->clear();
            typeText(name, "华南销售组");
            click(d, "CMD_EDIT");
            QCOMPARE(msg::seam::lastText(), QString("提示:记录修改成功!"));
        });
        w.press("M_EDIT");
        QCOMPARE(value("SELECT Department_No FROM T001_Department WHERE Department_ID = '001001'"),
                 QVariant("D0101"));
        QCOMPARE(nodePaths(w.tree()).last(), QString("公司/销售部/华南销售组"));
    }

    // 修改 and 删除 on the company, and 删除 of a department with sub-departments, are refused.
    void refusals()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        m_fixture->signInWithAllRights();
        addDepartments({"001", "001001", "002"});
        TreeWindow w = open("M001_Dep");
        w.press("M_EDIT");
        QCOMPARE(msg::seam::lastText(), QString("公司不能被修改请选择部门!"));
        w.press("M_DEL");
        QCOMPARE(msg::seam::lastText(), QString("公司不能被删除请选择部门!"));
        w.clickNode("001");
        w.press("M_DEL");
        QCOMPARE(msg::seam::lastText(), QString("该部门下还有子部门请先删除子部门!"));
        QCOMPARE(msg::seam::shown().last().title, QString("提示!"));
        w.clickNode("002");
        msg::seam::setNextAnswer(msg::Yes);
        w.press("M_DEL");
        QCOMPARE(msg::seam::shown().last().text, QString("真的要删除此部门吗?"));
        QCOMPARE(codes(Departments), QStringList({"001", "001001"}));
    }

    // A warehouse document's quick add adds a top-level department and leaves the open list
    // alone; the list's own add refreshes it.
    void quickAddFromADocument()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        m_fixture->signInWithAllRights();
        addDepartments({"001"});
        TreeWindow w = open("M001_Dep");
        w.clickNode("001");
        msg::seam::onNextDialog([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "T_Department_Names")->text(), QString("公司"));
            fill(d, "D02", "生产部");
            click(d, "Cmd_Add");
        });
        const windows::QuickAddResult added = windows::quickAdd("F001_Department_Auto");
        QCOMPARE(added.id, QVariant("002"));
        QCOMPARE(added.text, QString("生产部"));
        QCOMPARE(nodePaths(w.tree()), QStringList({"公司", "公司/部001"}));
        QVERIFY(session().listRefreshOnSave);
        w.window->refreshList();
        QCOMPARE(nodePaths(w.tree()), QStringList({"公司", "公司/部001", "公司/生产部"}));
    }
};

NORLO_TEST(TestTreeCodes)
NORLO_TEST(TestGoodsTypeTree)
NORLO_TEST(TestDepartmentTree)
#include "tst_trees.moc"
