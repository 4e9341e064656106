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

    void editButtonsAsTheirWindowsCaptionThem_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QStringList>("captions"); // name=caption
        QTest::newRow("Payment") << "Payment" << FullRow;
        QTest::newRow("PriorPay") << "PriorPay"
                                  << QStringList{"CMD_SAVES=保  存(&S)", "CMD_CANCEL=取  消(&X)"};
        QTest::newRow("SalesPrior") << "SalesPrior" << QStringList{"CMD_CANCEL=取  消(&X)"};
        QTest::newRow("Quotation") << "Quotation" << SalesFrame;
        for (const char *noun :
             {"SalesOrder", "SalesBill", "SalesCash", "SalesReturn", "SalesReceive"}) {
            QTest::newRow(noun) << noun << SalesFrame + QStringList{"CMD_REMOVEROW=删  行(&D)"};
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
