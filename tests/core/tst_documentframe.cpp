/*
 * Runs the document frame on kinds made up in the test: header forms on a table created here and
 * on the book's prepayment table, and goods documents built by goodsDocument. A kind is a plain
 * value that a test builds, alters and hands to registerDocumentKind, an edit window or a
 * column-map builder. A dialog is answered by a callback queued with msg::seam::onNextDialog
 * before the step that opens it. Message texts are compared through messages(), which also empties
 * the record. init opens the sample book for each test, and cleanup fails a test that left a
 * dialog unanswered.
 */
#include "support/testmain.h"

#include "core/documents/documenteditwindow.h"
#include "core/documents/documentkind.h"
#include "core/documents/documentlistwindow.h"
#include "core/documents/documentwindows.h"
#include "core/documents/kindbuilder.h"
#include "core/documents/linegrid.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/report/report.h"
#include "support/bookfixture.h"
#include "support/goodsrows.h"
#include "support/testhost.h"
#include "support/ui.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace documents;
using testbook::value;

namespace {

// A header-only kind of the frame's own, on a table the test makes: a move between two
// stores, each box its own id, the second store's name written beside its id, and a pay type.
DocumentKind moveKind()
{
    // Sets no procedures and no form template: the tests either register this kind or open its
    // edit window directly on a new document. A test that needs more, such as a partner or pages,
    // changes its own copy.
    DocumentKind k;
    k.noun = QStringLiteral("TestMove");
    k.listWindow = QStringLiteral("F009_TestMoveA");
    k.editWindow = QStringLiteral("F009_TestMoveA_Auto");
    k.caption = QStringLiteral("测试调拨单");
    k.menuKey = QStringLiteral("M009_TestMoveA");
    k.headerTable = QStringLiteral("T009_TestMoveA");
    k.header.id = QStringLiteral("TestMoveA_ID");
    k.header.number = QStringLiteral("TestMoveA_No");
    k.header.date = QStringLiteral("TestMoveA_Date");
    k.header.check = QStringLiteral("TestMoveA_CHECK");
    k.numberPrefix = QStringLiteral("TM-");
    k.gridType = GridType::None;
    k.partner = partnerSpec(Partner::None);
    // Built apart from the list because it needs a nameColumn as well. A save then writes two
    // columns for this box, the store's id to StoreIn_ID and its name to StoreIn_Name, while the
    // StoreOut_ID box writes an id alone.
    HeaderField in = box(FieldKind::Store, QStringLiteral("StoreIn_ID"), QStringLiteral("调入仓库"),
                         QStringLiteral("T_StoreIn_Name"), 1, 1);
    in.nameColumn = QStringLiteral("StoreIn_Name");
    k.fields = {box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单号"),
                    QStringLiteral("T_TestMoveA_No"), 0, 0),
                box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日期"),
                    QStringLiteral("T_TestMoveA_Date"), 0, 1),
                box(FieldKind::Store, QStringLiteral("StoreOut_ID"), QStringLiteral("调出仓库"),
                    QStringLiteral("T_StoreOut_Name"), 1, 0),
                in,
                catalogBox(QStringLiteral("PayType"), QStringLiteral("PayType_ID"),
                           QStringLiteral("付款方式"), QStringLiteral("T_PayType_Name"), 2, 0)};
    // Both stores are required, but no check covers PayType_ID, so a document without a pay type
    // can be saved. twoStoresAndNamesTypedOverAPick relies on that for its last save.
    k.checks = {
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::Picked, QStringLiteral("StoreOut_ID"),
         QStringLiteral("提示:调出仓库不能为空."), false},
        {HeaderCheck::Picked, QStringLiteral("StoreIn_ID"),
         QStringLiteral("提示:调入仓库不能为空."), false},
    };
    return k;
}

// A header-only kind on the book's prepayment table, its list and its find procedure: what a
// cash document is to the frame, a form of boxes without a printed form.
DocumentKind payKind()
{
    DocumentKind k;
    k.noun = QStringLiteral("TestPay");
    k.listWindow = QStringLiteral("F009_TestPay");
    k.editWindow = QStringLiteral("F009_TestPay_Auto");
    k.caption = QStringLiteral("测试付款");
    k.menuKey = QStringLiteral("M002_PriorPayA");
    // This template is looked for in the program folder, so aKindWithTwoLists copies it there from
    // the source tree before it opens the list.
    k.listTemplate = QStringLiteral("R002_PriorPayA.grf");
    k.searchFields = {{QStringLiteral("预付单号"), QStringLiteral("PriorPayA_No")}};
    k.headerTable = QStringLiteral("T002_PriorPayA");
    k.header.id = QStringLiteral("PriorPayA_ID");
    k.header.number = QStringLiteral("PriorPayA_No");
    k.header.date = QStringLiteral("PriorPayA_Date");
    k.header.check = QStringLiteral("PriorPayA_CHECK");
    k.listProcedure = QStringLiteral("P002_PriorPayAList");
    k.findProcedure = QStringLiteral("P002_PriorPayAFind");
    k.listHasDates = false;
    // A proposed number is this prefix, the day as yyyyMMdd and a counter of four digits: the
    // first one on 6 May 2024 would be TP-202405060001.
    k.numberPrefix = QStringLiteral("TP-");
    k.gridType = GridType::None;
    k.partner = partnerSpec(Partner::None);
    // aKindsOwnButtons relies on this: opened with the state 已审, the window still shows 修改 but
    // disabled.
    k.auditedOpensReadOnly = true;
    k.fields = {box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单号"),
                    QStringLiteral("T_PriorPayA_No"), 0, 0),
                box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日期"),
                    QStringLiteral("T_PriorPayA_Date"), 0, 1),
                catalogBox(QStringLiteral("PayType"), QStringLiteral("PayType_ID"),
                           QStringLiteral("付款方式"), QStringLiteral("T_PayType_Name"), 1, 0),
                box(FieldKind::Money, QStringLiteral("PriorPayA_Pay"), QStringLiteral("金额"),
                    QStringLiteral("T_PriorPayA_Pay"), 1, 1)};
    // Unlike in moveKind the pay type is required here, which gives aKindsOwnButtons a save that
    // is refused until one is picked.
    k.checks = {
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::Picked, QStringLiteral("PayType_ID"),
         QStringLiteral("提示:收款类型不能为空."), false},
    };
    return k;
}

// An operator holding every right of the menu key, signed in.
void signInWithRights(const QString &menuKey)
{
    // The id, account and name given here must match those handed to signInAs below, so change
    // them together.
    BookFixture::addOperator(21, QStringLiteral("chen"), QStringLiteral("陈会计"),
                             {{menuKey, QStringLiteral("111111111111")}});
    BookFixture::signInAs(21, QStringLiteral("chen"), QStringLiteral("陈会计"));
}

// Picks an entry of a drop-down box by typing part of its name and pressing Return: 精工 picks
// supplier S001, 原料 the store 原料仓. The box is cleared first, so that the part is not joined to a
// name already there, as when 银行 replaces 现金 in a saved document.
void pick(QWidget *window, const QString &box, const QString &part)
{
    auto *line = testui::child<QLineEdit>(window, box);
    line->setFocus();
    line->clear();
    testui::typeText(line, part);
    QTest::keyClick(line, Qt::Key_Return);
}

// Takes the recorded texts out of the seam, so each comparison covers just the steps since the
// last call. A step whose message is not taken would show up in the next comparison, and the lists
// are compared whole, so an extra message fails too.
QStringList messages()
{
    QStringList texts;
    for (const msg::seam::Shown &shown : msg::seam::takeShown()) {
        texts.append(shown.text);
    }
    return texts;
}

// Gives an empty name when nothing has the focus, so that the comparison fails with a readable
// value instead of going through a null pointer.
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

// The document frame on a kind of its own: what a kind's row may name, boxes that keep their
// own ids, names typed over a pick, and the builders that place a kind's boxes and columns by
// name. A fault here is the frame's, whatever kind shows it first.
class TestDocumentFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        f->openSample();
        msg::seam::reset();
        // The table goes into the book that openSample has just opened, so the order matters.
        // There is no IF NOT EXISTS: the statement would fail if a book were carried over from the
        // test before. Supplier_NO is here for pagesFromTheKind, which adds a supplier box;
        // moveKind itself has none.
        sql::exec(
            sql::mainConnection(),
            QStringLiteral("CREATE TABLE T009_TestMoveA (TestMoveA_ID INTEGER PRIMARY KEY, "
                           "TestMoveA_No VARCHAR(30) NOT NULL UNIQUE, TestMoveA_Date "
                           "TIMESTAMP, TestMoveA_CHECK INTEGER DEFAULT 0, StoreOut_ID "
                           "INTEGER, StoreIn_ID INTEGER, StoreIn_Name VARCHAR(50), "
                           "PayType_ID INTEGER, Supplier_NO VARCHAR(30), Upd_User VARCHAR(50), "
                           "Upd_Date TIMESTAMP)"));
    }
    void cleanup()
    {
        // Has to come before the reset, which starts the seam's record afresh. It catches a window
        // that opened when no callback was waiting for it.
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
        f.reset();
    }

    // A drop-down naming a catalog the frame does not know is refused when the kind is
    // registered, not when a window first opens it.
    void anUnknownCatalogIsRefused()
    {
        // The kind is registered unchanged first, to show that the added box alone causes the
        // refusal further down. That second try takes a noun of its own, since a lookup of
        // TestMove would find the kind already registered.
        DocumentKind k = moveKind();
        QVERIFY(registerDocumentKind(k));
        QVERIFY(documentKind(QStringLiteral("TestMove")));
        k.noun = QStringLiteral("TestMoveBad");
        k.fields.append(catalogBox(QStringLiteral("NoSuchCatalog"), QStringLiteral("X_ID"),
                                   QStringLiteral("无"), QStringLiteral("T_X_Name"), 3, 0));
        QVERIFY(!registerDocumentKind(k));
        QVERIFY(!documentKind(QStringLiteral("TestMoveBad")));
        // The names a catalogBox may use, each asked for by itself. The name is also the failure
        // text, so a missing catalog is named in the output.
        for (const char *name :
             {"PayType", "Account", "IncomeType", "SendType", "Store", "Department", "Employee"}) {
            QVERIFY2(pickableCatalog(QLatin1String(name)), name);
        }
    }

    // A kind with lines, or one saying it moves stock or cost, whose noun has no row in the
    // book's table of kinds is refused, naming it: its saves would move nothing. A kind of the
    // table registers; a header form that moves nothing needs no row.
    void aKindThatCannotWorkIsRefused()
    {
        // The last item gives the edit window's name, which lets the test look for the refused
        // kind both by noun and by window: a refusal must leave neither entry behind.
        const DocumentKind bill =
            goodsDocument({QStringLiteral("009"), QStringLiteral("TestStockBill"),
                           QStringLiteral("F009_TestStockBillA"), QStringLiteral("测试单"),
                           QString(), QStringLiteral("TB-"), QStringLiteral("单号"), Partner::None,
                           QString(), QString(), QStringLiteral("F009_TestStockBillA_Auto")});
        // Has to stand before the call that warns. QTest then expects exactly this text and fails
        // the test if it does not come, so the wording is checked along with the refusal.
        QTest::ignoreMessage(QtWarningMsg, "document kind TestStockBill: no row in the book's "
                                           "table of kinds (book/kinds/kinds.cmake)");
        QVERIFY(!registerDocumentKind(bill));
        QVERIFY(!documentKind(QStringLiteral("TestStockBill")));
        QVERIFY(!documentKindOfEditWindow(QStringLiteral("F009_TestStockBillA_Auto")));

        // A kind from moveKind has no lines, so a single effect is what makes it need a row in the
        // table: costSign here, unpacking in the next case. Without any effect the same form
        // registers, as the last case shows.
        DocumentKind costing = moveKind();
        costing.noun = QStringLiteral("TestCostMove");
        costing.effects.costSign = 1;
        QTest::ignoreMessage(QtWarningMsg, "document kind TestCostMove: no row in the book's "
                                           "table of kinds (book/kinds/kinds.cmake)");
        QVERIFY(!registerDocumentKind(costing));
        QVERIFY(!documentKind(QStringLiteral("TestCostMove")));

        DocumentKind unpacking = moveKind();
        unpacking.noun = QStringLiteral("TestUnpack");
        unpacking.effects.unpacking = true;
        QTest::ignoreMessage(QtWarningMsg, "document kind TestUnpack: no row in the book's "
                                           "table of kinds (book/kinds/kinds.cmake)");
        QVERIFY(!registerDocumentKind(unpacking));

        // The bill refused above, now under a noun that has its row in the book's table. It
        // registers, so what was missing was the row and not something in the way the bill is
        // built.
        DocumentKind tabled = bill;
        tabled.noun = QStringLiteral("InitialStorage");
        tabled.editWindow = QStringLiteral("F009_TestInitialStorage_Auto");
        QVERIFY(registerDocumentKind(tabled));
        QVERIFY(documentKind(QStringLiteral("InitialStorage")));

        DocumentKind form = moveKind();
        form.noun = QStringLiteral("TestForm");
        QVERIFY(registerDocumentKind(form));
    }

    // Two store boxes: each writes the store picked in it, and the name beside the second's
    // id; a name typed over a pick is refused unless it names a store, which is then taken.
    void twoStoresAndNamesTypedOverAPick()
    {
        // One window goes through three saves. A refused save leaves it open with the focus in the
        // box at fault, so the test corrects that box and presses the same button again.
        DocumentEditWindow w(moveKind());
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        pick(&w, QStringLiteral("T_StoreOut_Name"), QStringLiteral("成品"));
        pick(&w, QStringLiteral("T_StoreIn_Name"), QStringLiteral("原料"));
        pick(&w, QStringLiteral("T_PayType_Name"), QStringLiteral("支票"));
        // Only the text changes here, after a store was properly picked. If the save went by the
        // remembered pick alone, it would write the id of the store picked as 成品 while the box
        // reads 无此仓库.
        testui::replaceText(testui::child<QLineEdit>(&w, QStringLiteral("T_StoreOut_Name")),
                            QStringLiteral("无此仓库"));
        testui::click(&w, QStringLiteral("CMD_SAVE"));
        QCOMPARE(
            messages(),
            QStringList({QStringLiteral("提示:调出仓库“无此仓库”不存在,请从下拉列表中选择.")}));
        QCOMPARE(focusName(), QStringLiteral("T_StoreOut_Name"));
        // 门市仓 is the full name of a store, so the save accepts it although nothing was picked from
        // the list. The pay type is spoilt in the same round: the next message names the pay type
        // alone, which shows that the store has passed.
        testui::replaceText(testui::child<QLineEdit>(&w, QStringLiteral("T_StoreOut_Name")),
                            QStringLiteral("门市仓"));
        testui::replaceText(testui::child<QLineEdit>(&w, QStringLiteral("T_PayType_Name")),
                            QStringLiteral("无此方式"));
        testui::click(&w, QStringLiteral("CMD_SAVE"));
        QCOMPARE(
            messages(),
            QStringList({QStringLiteral("提示:付款方式“无此方式”不存在,请从下拉列表中选择.")}));
        QCOMPARE(focusName(), QStringLiteral("T_PayType_Name"));
        // Emptying the box must also drop the earlier pick of 支票. If its id were kept, the last
        // check would find 3 instead of 0.
        testui::replaceText(testui::child<QLineEdit>(&w, QStringLiteral("T_PayType_Name")),
                            QString());
        testui::click(&w, QStringLiteral("CMD_SAVE"));
        QCOMPARE(messages(), QStringList({QStringLiteral("提示:记录添加成功!")}));
        // 3 is the id of 门市仓, the name typed last, and not that of the first pick. The name column
        // holds the full 原料仓 although only 原料 was typed.
        QCOMPARE(value("SELECT StoreOut_ID FROM T009_TestMoveA").toInt(), 3);
        QCOMPARE(value("SELECT StoreIn_ID FROM T009_TestMoveA").toInt(), 2);
        QCOMPARE(value("SELECT StoreIn_Name FROM T009_TestMoveA").toString(),
                 QStringLiteral("原料仓"));
        QCOMPARE(value("SELECT PayType_ID FROM T009_TestMoveA").toInt(), 0);
    }

    // Pages from the kind: the document on the first tab of STab, a page the kind makes (told
    // of each partner picked), an empty page under its caption and the frame's 报表设置 page
    // holding the designer, its tutorial and 退出系统; the document saves as without pages.
    void pagesFromTheKind()
    {
        DocumentKind k = moveKind();
        k.formTemplate = QStringLiteral("R002_ReceivingNoteB.grf");
        // Setting the partner adds no box by itself, because moveKind has already filled k.fields.
        // The supplier's box is therefore placed by hand, behind the one for StoreIn_ID.
        k.partner = partnerSpec(Partner::Supplier);
        placeAfter(k, QStringLiteral("StoreIn_ID"),
                   {box(FieldKind::Partner, QStringLiteral("Supplier_NO"), QStringLiteral("供应商"),
                        QStringLiteral("T_Supplier_Name"), 3, 0)});
        // Declared before the window, so that it outlives the page whose signal handler writes to
        // it.
        QStringList partners;
        k.documentPageCaption = QStringLiteral("测试调拨单管理");
        k.pages = {EditPage::supplied(QStringLiteral("历史"), QStringLiteral("P_History"),
                                      [&partners](DocumentEditWindow *window) -> QWidget * {
                                          // The frame calls this function with the window being
                                          // built and uses the returned widget as the page. The
                                          // label is also the context of the connection, so Qt
                                          // ends the connection when the page is destroyed. The
                                          // label gets no object name here: the P_History found
                                          // below comes from the frame.
                                          auto *page = new QLabel(window);
                                          QObject::connect(window,
                                                           &DocumentEditWindow::partnerChanged,
                                                           page, [&partners](const QString &no) {
                                                               partners.append(no);
                                                           });
                                          return page;
                                      }),
                   EditPage::placeholder(QStringLiteral("快递单管理")), EditPage::reportSettings()};
        DocumentEditWindow w(k);
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        auto *tabs = testui::child<QTabWidget>(&w, QStringLiteral("STab"));
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) {
            captions.append(tabs->tabText(i));
        }
        // The document's page comes first, under documentPageCaption, and the kind's pages follow
        // in the order of k.pages. The tab numbers used below rest on this order: 1 is 历史, 2 the
        // empty page and 3 报表设置.
        QCOMPARE(captions, QStringList({"测试调拨单管理", "历史", "快递单管理", "报表设置"}));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("P_History"));
        QVERIFY(qobject_cast<QLabel *>(tabs->widget(1)));
        QWidget *document = tabs->widget(0);
        // The boxes and the save and cancel buttons alike must lie inside the first page, not
        // beside the tabs.
        for (const char *name : {"T_TestMoveA_No", "T_Supplier_Name", "CMD_SAVE", "CMD_CANCEL"}) {
            QVERIFY2(document->isAncestorOf(w.findChild<QWidget *>(QLatin1String(name))), name);
        }
        QWidget *report = tabs->widget(3);
        const QList<std::pair<const char *, const char *>> reportButtons = {
            {"Cmd_ReportSeting", "设计报表(&S)"},
            {"Cmd_ReportView", "演示教程(&V)"},
            {"Cmd_ExitShow", "退出系统(&E)"}};
        for (const auto &[name, caption] : reportButtons) {
            auto *b = w.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY2(b && report->isAncestorOf(b), name);
            QCOMPARE(b->text(), QString::fromUtf8(caption));
        }

        // One pick must give exactly one signal, and it carries the supplier's number, not the
        // name that was typed.
        pick(&w, QStringLiteral("T_Supplier_Name"), QStringLiteral("精工"));
        QCOMPARE(partners, QStringList({QStringLiteral("S001")}));
        pick(&w, QStringLiteral("T_StoreOut_Name"), QStringLiteral("成品"));
        pick(&w, QStringLiteral("T_StoreIn_Name"), QStringLiteral("原料"));
        testui::click(&w, QStringLiteral("CMD_SAVE"));
        QCOMPARE(messages(), QStringList({QStringLiteral("提示:记录添加成功!")}));
        QCOMPARE(value("SELECT Supplier_NO FROM T009_TestMoveA").toString(),
                 QStringLiteral("S001"));

        // The page is brought to the front before its button is pressed, as a user would have to
        // do. The button must close the document's window.
        tabs->setCurrentIndex(3);
        testui::click(&w, QStringLiteral("Cmd_ExitShow"));
        QVERIFY(!w.isVisible());
    }

    // The cash documents' buttons: 新增 saves and 保存并新增 saves and opens a fresh adding
    // window, both while adding only (a refused save opens none); 修改 saves a change, shown
    // while changing only and disabled on an audited document.
    void aKindsOwnButtons()
    {
        using Shown = EditButton::Shown;
        DocumentKind k = payKind();
        // Two buttons share the action Save and differ in when they show: CMD_ADD while adding,
        // CMD_EDIT while changing. CMD_CANCEL gives no such condition and so appears in both
        // modes.
        k.buttons = {
            {EditAction::Save, QStringLiteral("CMD_ADD"), QStringLiteral("新  增(&A)"),
             Shown::Adding},
            {EditAction::SaveAndAdd, QStringLiteral("CMD_SAVE_AND_ADD"),
             QStringLiteral("保存并新增(&G)"), Shown::Adding},
            {EditAction::Save, QStringLiteral("CMD_EDIT"), QStringLiteral("修  改(&M)"),
             Shown::Changing},
            {EditAction::Close, QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&X)")},
            {EditAction::Preview, QStringLiteral("CMD_PREVIEW"), QStringLiteral("预  览(&V)"),
             Shown::Changing},
        };
        signInWithRights(k.menuKey);
        // The first two numbers proposed today. This holds as long as the sample book has no TP-
        // number of the same day.
        const QString first = "TP-" + QDate::currentDate().toString("yyyyMMdd") + "0001";
        const QString second = "TP-" + QDate::currentDate().toString("yyyyMMdd") + "0002";
        // isVisibleTo asks whether a button is hidden within the window, whatever the state of the
        // window itself. The names are sorted because findChildren does not follow the order on
        // screen, and a disabled button gets " off" behind its name.
        const auto shown = [](QWidget *w) {
            QStringList names;
            for (QPushButton *b : w->findChildren<QPushButton *>()) {
                if (b->isVisibleTo(w) && b->objectName().startsWith(QLatin1String("CMD_"))) {
                    names.append(b->objectName() + (b->isEnabled() ? "" : " off"));
                }
            }
            names.sort();
            return names;
        };
        const auto payType = [](const QString &number) {
            return value("SELECT PayType_ID FROM T002_PriorPayA WHERE PriorPayA_No = ?", {number})
                .toInt();
        };
        // Counts the windows that really opened. The checks inside a callback are not run if its
        // window never comes, and a failed one leaves just the callback, so the count is compared
        // afterwards: one window for the first document and one for the next.
        int windows = 0;
        msg::seam::onNextDialog([&](QDialog *d) {
            ++windows;
            QCOMPARE(shown(d), QStringList({"CMD_ADD", "CMD_CANCEL", "CMD_SAVE_AND_ADD"}));
            // Pressed without a pay type first: the check refuses, the window stays, and no other
            // may open. No callback is queued for one at this point, so cleanup would find it.
            testui::click(d, QStringLiteral("CMD_SAVE_AND_ADD"));
            QCOMPARE(messages(), QStringList({QStringLiteral("提示:收款类型不能为空.")}));
            QVERIFY(d->isVisible());
            pick(d, QStringLiteral("T_PayType_Name"), QStringLiteral("现金"));
            testui::click(d, QStringLiteral("CMD_SAVE_AND_ADD"));
            QCOMPARE(messages(), QStringList({QStringLiteral("提示:记录添加成功!")}));
            QVERIFY(!d->isVisible());
            // Queued from inside the first callback, once the save has hidden that window. The
            // fresh window opens only after this callback has returned, so the queue is filled in
            // time.
            msg::seam::onNextDialog([&](QDialog *next) {
                ++windows;
                // Proposing 0002 shows that the window is a new document, made after the first one
                // was stored, and not the old window shown again.
                QCOMPARE(testui::child<QLineEdit>(next, QStringLiteral("T_PriorPayA_No"))->text(),
                         second);
                pick(next, QStringLiteral("T_PayType_Name"), QStringLiteral("支票"));
                // 新增 saves and closes without opening a third window, so the count stays at 2.
                testui::click(next, QStringLiteral("CMD_ADD"));
                QCOMPARE(messages(), QStringList({QStringLiteral("提示:记录添加成功!")}));
            });
        });
        runDocumentEditWindow(k, 0, QStringLiteral("ADD"));
        QCOMPARE(windows, 2);
        // 现金 has the id 1 and 支票 the id 3, so each document kept the type picked in its own
        // window. The change below turns the first one to 银行, which is 2.
        QCOMPARE(payType(first), 1);
        QCOMPARE(payType(second), 3);

        // A change needs the row's id, while adding passes 0. The id is given by the database, so
        // it is looked up by the document number.
        const qint64 id =
            value("SELECT PriorPayA_ID FROM T002_PriorPayA WHERE PriorPayA_No = ?", {first})
                .toLongLong();
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(shown(d), QStringList({"CMD_CANCEL", "CMD_EDIT", "CMD_PREVIEW"}));
            // No printed form: 预览 does nothing.
            testui::click(d, QStringLiteral("CMD_PREVIEW"));
            QVERIFY(messages().isEmpty());
            pick(d, QStringLiteral("T_PayType_Name"), QStringLiteral("银行"));
            testui::click(d, QStringLiteral("CMD_EDIT"));
            QCOMPARE(messages(), QStringList({QStringLiteral("提示:记录修改成功!")}));
            QVERIFY(!d->isVisible());
        });
        runDocumentEditWindow(k, id, QStringLiteral("EDIT"));
        QCOMPARE(payType(first), 2);

        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(shown(d), QStringList({"CMD_CANCEL", "CMD_EDIT off", "CMD_PREVIEW"}));
        });
        // The document counts as audited through the state passed here; the test leaves its row
        // unaudited. The row is the one that could be changed just before, so the state makes the
        // difference.
        runDocumentEditWindow(k, id, QStringLiteral("EDIT"), nullptr, QStringLiteral("已审"));
    }

    // Two lists of one kind, each once: its own under the menu key and another by name, each
    // with the toolbar the kind gives it (the other fetches nothing); both open the kind's
    // edit window and hand it the state of 新增, 保存, 预览 and 打印: 保存 alone to add, all
    // four to change. The own list fetches again when a change's window closes.
    void aKindWithTwoLists()
    {
        DocumentKind k = payKind();
        k.formTemplate = QStringLiteral("R002_ReceivingNoteB.grf"); // the frame's row shown
        k.listReprint = false;
        k.listRefreshAfterChange = true;
        // Only a name and a caption are given. Without a template and a procedure this list has
        // nothing to fetch, so its record count stays 0 throughout the test, even while the table
        // holds rows.
        k.otherLists = {{QStringLiteral("F009_TestPayReport"),
                         QStringLiteral("测试报表管理"),
                         {},
                         {},
                         {},
                         false,
                         false,
                         false}};
        const QSqlDatabase db = sql::mainConnection();
        // Removes the sample's own prepayments, so that the record counts below depend only on the
        // rows added here.
        sql::exec(db, QStringLiteral("DELETE FROM T002_PriorPayA"));
        // Writes straight to the table, past the frame, so an open list cannot learn of the row
        // unless it fetches again. The id makes the number too: 2 gives TP-2.
        const auto addRow = [&db](int id) {
            sql::exec(db,
                      QStringLiteral("INSERT INTO T002_PriorPayA (PriorPayA_ID, PriorPayA_No, "
                                     "PriorPayA_Date, PayType_ID) VALUES (?, ?, ?, 1)"),
                      {id, QStringLiteral("TP-%1").arg(id), QDate(2024, 5, 6)});
        };
        addRow(1);
        QDir(f->programFolder()).mkpath(QStringLiteral("Report"));
        // Must be in place before the list opens. QFile::copy does not overwrite, so this also
        // fails if the program folder already has a template of that name.
        QVERIFY(QFile::copy(QStringLiteral(NORLO_SOURCE_DIR "/Report/R002_PriorPayA.grf"),
                            f->programFolder() + QStringLiteral("/Report/R002_PriorPayA.grf")));
        signInWithRights(k.menuKey);
        testhost::MainWindowHost host;
        // The registry is shared by the whole program, so entries left by earlier tests are
        // cleared before this kind's windows are registered.
        windows::clearRegistry();
        windows::setHost(&host);
        host.show();
        QVERIFY(registerDocumentWindows(k));

        // One registration serves both lists: the kind's own opens under its menu key, not under
        // k.listWindow, and the other under its window name. Opening a name again must return the
        // window already there, as the next comparison of pointers shows.
        auto *own = qobject_cast<DocumentListWindow *>(windows::open(k.menuKey));
        auto *other = qobject_cast<DocumentListWindow *>(windows::open("F009_TestPayReport"));
        QVERIFY(own && other && own != other);
        QCOMPARE(windows::open(QStringLiteral("F009_TestPayReport")), other);
        QCOMPARE(other->windowTitle(), QStringLiteral("测试报表管理"));
        const auto bar = [](DocumentListWindow *list) {
            QStringList keys;
            for (QAction *a : list->findChild<QWidget *>(QStringLiteral("Tb_Top"))->actions()) {
                keys.append(a->objectName());
            }
            return keys.join(u' ');
        };
        // Compared as one string, so the order of the buttons counts as well. The bars differ in
        // M_SETREPORT, which the own list has and the other lacks.
        QCOMPARE(bar(own), QStringLiteral("M_ADD M_EDIT M_DEL M_CHECK M_UNCHECK M_PREVIEW "
                                          "M_PRINT M_EXCEL M_SETREPORT M_EXIT"));
        QCOMPARE(bar(other), QStringLiteral("M_ADD M_EDIT M_DEL M_CHECK M_UNCHECK M_PREVIEW "
                                            "M_PRINT M_EXCEL M_EXIT"));
        QCOMPARE(own->report()->recordCount(), 1);
        QCOMPARE(other->report()->recordCount(), 0);
        // An empty list has no row to change or delete, so both buttons must be off.
        QVERIFY(!other->button(QStringLiteral("M_EDIT"))->isEnabled());
        QVERIFY(!other->button(QStringLiteral("M_DEL"))->isEnabled());
        QVERIFY(messages().isEmpty()); // no template and no procedure are no fault
        // -1 means that no preview came up. An empty list may have no pages at all, so 0 is
        // accepted: what matters is that the preview opens without a message.
        int pages = -1;
        msg::seam::onNextDialog(
            [&pages](QDialog *d) { pages = d->findChild<QPrintPreviewWidget *>()->pageCount(); });
        other->button(QStringLiteral("M_PREVIEW"))->trigger();
        QVERIFY(pages >= 0);
        QVERIFY(messages().isEmpty());

        // Gives the enabled buttons in the fixed order of this list, not in the order of the
        // window, so the expected lists must be written in the same order.
        const auto states = [](QDialog *d) {
            QStringList on;
            for (const char *name : {"CMD_SAVE", "CMD_ADD", "CMD_PREVIEW", "CMD_PRINT"}) {
                if (testui::child<QPushButton>(d, QLatin1String(name))->isEnabled()) {
                    on.append(QLatin1String(name));
                }
            }
            return on;
        };
        msg::seam::onNextDialog(
            [&](QDialog *d) { QCOMPARE(states(d), QStringList({QStringLiteral("CMD_SAVE")})); });
        other->button(QStringLiteral("M_ADD"))->trigger();
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(states(d), QStringList({"CMD_SAVE", "CMD_ADD", "CMD_PREVIEW", "CMD_PRINT"}));
            addRow(2); // another operator's, meanwhile
        });
        own->button(QStringLiteral("M_EDIT"))->trigger();
        // The window was closed without saving, and the count still goes from 1 to 2: the row
        // inserted while it was open is seen only because listRefreshAfterChange makes the list
        // fetch again.
        QCOMPARE(own->report()->recordCount(), 2);
        QCOMPARE(other->report()->recordCount(), 0);

        // A kind that prints its proposed number and starts the next one at once enables
        // 预览, 打印 and 新增 while adding.
        DocumentKind entry = k;
        entry.printEnabledWhenAdding = true;
        entry.addEnabledWhenAdding = true;
        msg::seam::onNextDialog([&](QDialog *d) {
            QCOMPARE(states(d), QStringList({"CMD_SAVE", "CMD_ADD", "CMD_PREVIEW", "CMD_PRINT"}));
        });
        // The altered copy is handed over directly, so it need not be registered, and the kind
        // behind the two open lists stays as it was.
        runDocumentEditWindow(entry, 0, QStringLiteral("ADD"));

        // The host is a local object, but the registry keeps a pointer to it. The windows are
        // closed first, then the pointer is taken back, before the host is destroyed at the end of
        // the test.
        host.closeAll();
        windows::setHost(nullptr);
        windows::clearRegistry();
    }

    // A goods document built for clients: its boxes and columns placed by name, the grid's
    // column indices following a removed column.
    void aGoodsDocumentBuiltForClients()
    {
        // The names are put together from the first two items: 003 and SalesOrder give the table
        // T003_SalesOrderA, the procedure P003_SalesOrderBFind and the template
        // R003_SalesOrderB.grf.
        DocumentKind k = goodsDocument(
            {QStringLiteral("003"), QStringLiteral("SalesOrder"), QStringLiteral("F003_SalesOrder"),
             QStringLiteral("销售订单"), QStringLiteral("M003_SalesOrder"), QStringLiteral("SO-"),
             QStringLiteral("订单号"), Partner::Client, QStringLiteral("提示:订单号不能为空!"),
             QStringLiteral("提示:请输入正确的日期!")});
        QCOMPARE(k.headerTable, QStringLiteral("T003_SalesOrderA"));
        QCOMPARE(k.linesProcedure, QStringLiteral("P003_SalesOrderBFind"));
        QCOMPARE(k.formTemplate, QStringLiteral("R003_SalesOrderB.grf"));
        QCOMPARE(k.header.partner, QStringLiteral("Client_NO"));
        QCOMPARE(k.partner.noun, QStringLiteral("客户"));
        QCOMPARE(fieldOf(k, FieldKind::Partner).box, QStringLiteral("T_Client_Name"));
        // Partner::Client adds its check and its search field at the end of their lists, which is
        // why last() is asked for here and below.
        QCOMPARE(k.checks.last().message, QStringLiteral("提示:客户不能为空."));
        QCOMPARE(k.searchFields.last().column, QStringLiteral("Client_Name"));

        // The place is found by the column name Client_NO, not by a position, so the store's box
        // comes between the client and the discount.
        placeAfter(k, QStringLiteral("Client_NO"),
                   {box(FieldKind::Store, QStringLiteral("Store_ID"), QStringLiteral("仓库"),
                        QStringLiteral("T_Store_Name"), 1, 0)});
        QStringList boxes;
        for (const HeaderField &field : std::as_const(k.fields)) {
            if (field.area == Area::Top) {
                boxes.append(field.box);
            }
        }
        QCOMPARE(boxes, QStringList({"T_SalesOrderA_No", "T_SalesOrderA_Date", "T_Client_Name",
                                     "T_Store_Name", "T_SalesOrderA_Discount"}));
        // Columns count from 0. Taking out number 11, 引用单号, moves 备注 from 12 to 11, and the index
        // of the removed column becomes -1. Code that reads a line through these indices would
        // otherwise take the wrong cell.
        QCOMPARE(k.grid.sourceNoColumn, 11);
        QCOMPARE(k.grid.remarkColumn, 12);
        removeGridColumn(k, QStringLiteral("引用单号"));
        QCOMPARE(k.grid.sourceNoColumn, -1);
        QCOMPARE(k.grid.remarkColumn, 11);
        QCOMPARE(k.grid.columns.at(11).caption, QStringLiteral("备 注"));

        const DocumentKind none = goodsDocument(
            {QStringLiteral("004"), QStringLiteral("StoreMove"), QStringLiteral("F004_StoreMoveA"),
             QStringLiteral("调拨单"), QString(), QStringLiteral("SM-"), QStringLiteral("单号"),
             Partner::None, QString(), QString()});
        // Without a partner there is no such box, which field() reports as a false value, and the
        // partner's search field is left out as well, so one remains.
        QVERIFY(!none.field(FieldKind::Partner));
        QCOMPARE(none.searchFields.size(), 1);
    }

    // The pickers' column maps made from columns named on both sides: the thirteen slots of a
    // line picker with two-digit targets, the six pairs of the settlement picker with one
    // digit, a slot not named left unticked; a caption the grid lacks gives no map, and the
    // kind is refused when it is registered.
    void pickerColumnMapsByName()
    {
        DocumentKind k = goodsDocument({QStringLiteral("009"), QStringLiteral("TestBill"),
                                        QStringLiteral("F009_TestBillA"), QStringLiteral("测试单"),
                                        QString(), QStringLiteral("TB-"), QStringLiteral("单号"),
                                        Partner::None, QString(), QString()});
        using L = LinePickerColumn;
        // The first 26 digits are ticks, two for each of the thirteen slots, and the last 26 are
        // the targets in the same order. Here slots 3, 7 and 13 are ticked with 01, and their
        // targets are 02, 06 and 12; the ten slots not named stay 00 in both halves.
        QCOMPARE(linePickerColumnMap(k, {{L::GoodsNo, QStringLiteral("货品编号")},
                                         {L::OpenQty, QStringLiteral("数 量")},
                                         {L::Remark, QStringLiteral("备 注")}}),
                 QStringLiteral("0000010000000100000000000100000200000006000000000012"));
        k.copyIns = {{QStringLiteral("F020_Test_List"), QStringLiteral("CMD_Select"),
                      QStringLiteral("选择"), QString(),
                      linePickerColumnMap(k, {{L::GoodsNo, QStringLiteral("无此列")}})}};
        // One unknown caption empties the whole map. It is not treated like a slot that was not
        // named, which would give 52 zeros.
        QCOMPARE(k.copyIns.first().columnMap, QString());
        QVERIFY(!registerDocumentKind(k));
        QVERIFY(!documentKind(QStringLiteral("TestBill")));

        DocumentKind pay = k;
        pay.gridType = GridType::Settlement;
        // The settlement builder finds its targets in these captions, counted from 1: 单号 is 1, 已付款
        // is 3 and 备注 is 8. Moving a caption changes the digits expected below.
        pay.settlement.captions = {QStringLiteral("单号"),     QStringLiteral("总金额"),
                                   QStringLiteral("已付款"),   QStringLiteral("未付款"),
                                   QStringLiteral("本次结算"), QStringLiteral("折 扣"),
                                   QStringLiteral("实际付款"), QStringLiteral("备 注")};
        using S = SettlementPickerColumn;
        // Six ticks come first, then six targets of one digit: 111111 and 123459. The pair without
        // a caption is ticked as well and gets 9, one past the eight captions.
        QCOMPARE(settlementPickerColumnMap(pay, {{S::DocumentNo, QStringLiteral("单号")},
                                                 {S::Total, QStringLiteral("总金额")},
                                                 {S::Paid, QStringLiteral("已付款")},
                                                 {S::Outstanding, QStringLiteral("未付款")},
                                                 {S::OpenAmount, QStringLiteral("本次结算")},
                                                 {S::Remark, QString()}}),
                 QStringLiteral("111111123459"));
        // Only the third slot is named: 001000 ticks it and 008000 sends it to column 8. The
        // caption decides the target, so Paid may well go to 备注.
        QCOMPARE(settlementPickerColumnMap(pay, {{S::Paid, QStringLiteral("备 注")}}),
                 QStringLiteral("001000008000"));
    }

    // A line whose goods number is typed again keeps its quantity, and its amount follows the
    // new goods' price: it kept the old goods' amount, which the save then stored.
    void aLineLookedUpAgainIsRepriced()
    {
        // The goods cost 3 and 5, so a quantity of 2 gives 6.00 and then 10.00, and an amount left
        // over from the first goods cannot pass for the second.
        goodsrows::addGoods(QStringLiteral("LG1"), 3);
        goodsrows::addGoods(QStringLiteral("LG2"), 5);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The line grid is tried by itself in a plain window, without an edit window around it.
        // The window must be active before cells are edited, because the keys go to the widget
        // that has the focus.
        LineGrid lines(goodsDocument({QStringLiteral("009"), QStringLiteral("TestBill"),
                                      QStringLiteral("F009_TestBillA"), QStringLiteral("测试单"),
                                      QString(), QStringLiteral("TB-"), QStringLiteral("单号"),
                                      Partner::None, QString(), QString()}),
                       &window);
        layout->addWidget(lines.grid());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Grid *fg = lines.grid();
        // Types a text into a cell of row 1 as a user would. An editor still open is committed
        // first, and Ctrl+A selects the old content, so that the new text replaces it instead of
        // being added to it.
        const auto enter = [fg](int col, const QString &text) {
            fg->commitEditing();
            fg->setCurrentCell(1, col);
            QVERIFY(fg->startEditing());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            testui::typeText(QApplication::focusWidget(), text);
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
            // Return may close the editor or move the focus, so pending events run between press
            // and release, and the release goes to whichever widget has the focus by then.
            QCoreApplication::processEvents();
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
        };
        enter(LineGrid::GoodsNo, QStringLiteral("LG1"));
        enter(LineGrid::Qty, QStringLiteral("2"));
        QCOMPARE(fg->textMatrix(1, LineGrid::Amount), QStringLiteral("6.00"));
        enter(LineGrid::GoodsNo, QStringLiteral("LG2"));
        QCOMPARE(fg->textMatrix(1, LineGrid::Qty), QStringLiteral("2"));
        QCOMPARE(fg->textMatrix(1, LineGrid::Amount), QStringLiteral("10.00"));
        // Commits a cell that may still be open before the lines are gathered. The amount to save
        // is checked apart from the text in the grid, since it is the one that would be stored.
        fg->commitEditing();
        QCOMPARE(lines.linesToSave().size(), 1);
        QCOMPARE(lines.linesToSave().first().amount, 10.0);
        QVERIFY(messages().isEmpty());
    }
};

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs it in the
// same file.
NORLO_TEST(TestDocumentFrame)
#include "tst_documentframe.moc"
