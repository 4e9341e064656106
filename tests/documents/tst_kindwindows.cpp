#include "support/testmain.h"

#include "support/documentfixture.h"
#include "support/documentui.h"

#include "kinddrafts.h"

#include "core/frames/listwindow.h"
#include "goods/opening/openingwindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QToolButton>

using namespace documentui;
using documents::DocumentKind;
using testui::child;

namespace {

// The demonstration book with the program's windows, every one, and an operator holding every
// right.
class Fixture : public DocumentFixture
{
public:
    Fixture() : DocumentFixture(registerProgramWindows) {}
};

frames::CatalogListWindow *openListNamed(const QString &window)
{
    auto *list = qobject_cast<frames::CatalogListWindow *>(windows::open(window));
    if (!list) {
        qFatal("no list window %s", qPrintable(window));
    }
    return list;
}

void search(frames::CatalogListWindow *list)
{
    QTest::mouseClick(child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
}

bool enabled(frames::CatalogListWindow *list, const char *key)
{
    return list->button(QLatin1String(key))->isEnabled();
}

QString lastMessage()
{
    const QStringList said = messages();
    return said.isEmpty() ? QString() : said.last();
}

// The captions of the edit window's buttons its kind's window names: the sales frame's, the
// warehouse documents', the cash documents', the payment's (and the row most windows share).
const QStringList SalesFrame = {"Cmd_Add=新  增(&A)",
                                "Cmd_Save=保 存(&S)",
                                "CMD_CANCEL=取  消(&X)",
                                "Cmd_ExitShow=退出系统(&E)",
                                "CMD_PRINT=打  印(&P)",
                                "CMD_PREVIEW=预  览(&V)",
                                "Cmd_ReportSeting=设计报表(&S)",
                                "Cmd_ReportView=演示教程(&V)"};
const QStringList FullRow = {"CMD_SAVE=保 存(&S)",
                             "CMD_ADD=新  增(&A)",
                             "CMD_PREVIEW=预  览(&V)",
                             "CMD_PRINT=打  印(&P)",
                             "CMD_REMOVEROW=删  行(&D)",
                             "CMD_CANCEL=取  消(&X)",
                             "Cmd_ReportSeting=设计报表(&S)",
                             "Cmd_ReportView=演示教程(&V)",
                             "Cmd_ExitShow=退出系统(&E)"};
const QStringList CashRow = {"CMD_ADD=新  增(&A)",     "CMD_SAVE_AND_ADD=保存并新增(&G)",
                             "CMD_EDIT=修  改(&M)",    "CMD_CANCEL=取  消(&X)",
                             "CMD_PREVIEW=预  览(&V)", "CMD_PRINT=打  印(&P)"};

} // namespace

// What the document frame shows alike in every kind the program registers: the toolbar of
// every list of every kind, and the captions of the edit windows' buttons.
class TestKindWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        kinddrafts::resetBook(sql::mainConnection());
    }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    void auditWantsADocument_data()
    {
        QTest::addColumn<QString>("noun"); // empty: the opening stock, which audits its rows too
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("lists"); // a list of no rows (F020_ReportAdd) shows none ever
        for (const DocumentKind *kind : kinddrafts::allKinds()) {
            QTest::newRow(qPrintable(kind->listWindow)) << kind->noun << kind->listWindow << true;
            for (const documents::DocumentList &list : kind->otherLists) {
                QTest::newRow(qPrintable(list.window))
                    << kind->noun << list.window << !list.procedure.isEmpty();
            }
        }
        QTest::newRow("F001_InitialStorage") << QString() << "F001_InitialStorage" << true;
    }

    // 审核 and 反审 act on the document selected: while a list shows none they are disabled, as
    // 修改 and 删除 are, on every list of every kind; with one listed they audit it.
    void auditWantsADocument()
    {
        QFETCH(QString, noun);
        QFETCH(QString, window);
        QFETCH(bool, lists);
        const QSqlDatabase db = sql::mainConnection();
        if (noun.isEmpty()) {
            sql::exec(db, "DELETE FROM T001_InitialStorage");
        }
        frames::CatalogListWindow *list = openListNamed(window);
        search(list);
        QCOMPARE(list->report()->recordCount(), 0);
        for (const char *key : {"M_CHECK", "M_UNCHECK", "M_EDIT", "M_DEL"}) {
            QVERIFY2(!enabled(list, key), key);
        }
        QVERIFY(enabled(list, "M_ADD"));

        if (noun.isEmpty()) {
            sql::exec(db, "INSERT INTO T001_InitialStorage (InitialStorage_ID, "
                          "InitialStorage_Date, Store_ID, Goods_No, InitialStorage_Qty, "
                          "InitialStorage_Cost, InitialStorage_Amount) "
                          "VALUES (71, '2024-01-01', 71, 'G1', 10, 5, 50)");
        } else {
            const DocumentKind &kind = kinddrafts::kindOf(noun);
            QVERIFY(documents::DocumentStore(kind, db).add(kinddrafts::draftOf(kind, db)).saved());
        }
        search(list);
        QCOMPARE(list->report()->recordCount(), lists ? 1 : 0);
        QCOMPARE(enabled(list, "M_CHECK"), lists);
        if (!lists) {
            return;
        }
        QVERIFY(enabled(list, "M_UNCHECK"));
        list->button("M_CHECK")->trigger();
        QCOMPARE(lastMessage(), QStringLiteral("提示|提示:审核成功"));
    }

    void editButtonsAsTheirWindowsCaptionThem_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QStringList>("captions"); // name=caption
        QTest::newRow("Payment") << "Payment" << FullRow;
        QTest::newRow("PriorPay") << "PriorPay"
                                  << QStringList{"CMD_SAVES=保  存(&S)", "CMD_CANCEL=取  消(&X)"};
        QTest::newRow("SalesPrior") << "SalesPrior" << QStringList{"CMD_CANCEL=取  消(&X)"};
        QTest::newRow("Quotation") << "Quotation" << SalesFrame;
        for (const char *noun : {"SalesOrder", "SalesCash", "SalesReceive"}) {
            QTest::newRow(noun) << noun << SalesFrame + QStringList{"CMD_REMOVEROW=删  行(&D)"};
        }
        // The return's copy button carries the bill's caption.
        for (const char *noun : {"SalesBill", "SalesReturn"}) {
            QTest::newRow(noun) << noun
                                << SalesFrame + QStringList{"CMD_REMOVEROW=删  行(&D)",
                                                            "CMD_Select=选择订单"};
        }
        for (const char *noun : {"StoreEntry", "StoreReceipt", "StoreCredit", "StoreOEntry",
                                 "StoreEOut", "StoreTransfer", "StoreCount"}) {
            QTest::newRow(noun) << noun << FullRow;
        }
        for (const char *noun : {"AccountTurn", "OtherExpense", "OtherReceipt"}) {
            QTest::newRow(noun) << noun << CashRow;
        }
        // The purchasing frame names only its designer button and the order copy.
        QTest::newRow("ReceivingNote")
            << "ReceivingNote" << QStringList{"Cmd_ReportSeting=报表设置", "CMD_Select=选择订单"};
    }

    void editButtonsAsTheirWindowsCaptionThem()
    {
        QFETCH(QString, noun);
        QFETCH(QStringList, captions);
        auto w = openEditWindow(kinddrafts::kindOf(noun));
        for (const QString &pair : std::as_const(captions)) {
            const QString name = pair.section(u'=', 0, 0);
            QCOMPARE(name + u'=' + child<QAbstractButton>(w.get(), name)->text(), pair);
        }
    }
};

NORLO_TEST(TestKindWindows)
#include "tst_kindwindows.moc"
