#include "support/testmain.h"

#include "core/documents/linepicker.h"
#include "pickers/settlementpickerdialog.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "support/bookfixture.h"
#include "support/ui.h"

#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QTest>

using testui::child;

namespace {

// A receipt window as the picker sees it: its settlement grid with one free row left, its
// discount for new rows and the totals it was asked for.
class ReceiptWindow : public QDialog, public windows::LinePickerCaller
{
public:
    ReceiptWindow()
    {
        setObjectName(QStringLiteral("F009_TestReceive_Auto"));
        setProperty("F_Discount", 90);
        fg = new Grid(this);
        fg->setCols(10);
        fg->setRows(3);
        fg->setTextMatrix(1, 1, QStringLiteral("已有"));
        show();
    }
    Grid *lineGrid() override { return fg; }
    void totalSum() override { ++totals; }

    Grid *fg;
    int totals = 0;
};

// A member of the settlement pickers as another side of the book configures it: its own name,
// captions and noun, over the supplier side's procedure.
SettlementPickerConfig receiptsMember()
{
    return {QStringLiteral("F020_TestBill_Count"),
            QStringLiteral("选择测试单"),
            QStringLiteral("P020_PO_List"),
            {QStringLiteral("PO_TYPE"), QStringLiteral("PO_NO"), QStringLiteral("PO_AMOUNT"),
             QStringLiteral("PO_PAYED"), QStringLiteral("PO_UNPAY")},
            QStringLiteral("单号"),
            QStringLiteral("已收款"),
            QStringLiteral("未收款"),
            QStringLiteral("收款单"),
            false,
            QStringLiteral("PO_SOURCE")};
}

} // namespace

// The settlement picker as a member configures it: what it lists and calls its columns, what
// its message calls the caller, and what it copies into the caller's rows.
class TestSettlementPicker : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        f->openEmpty();
        msg::seam::reset();
        for (const auto &[id, number, amount] :
             QList<std::tuple<int, QString, double>>{{1, "RN-T1", 100}, {2, "RN-T2", 50}}) {
            sql::exec(sql::mainConnection(),
                      "INSERT INTO T002_ReceivingNoteA (ReceivingNoteA_ID, ReceivingNoteA_No, "
                      "ReceivingNoteA_Date, Supplier_NO, ReceivingNoteA_Amount) "
                      "VALUES (?, ?, ?, 'S001', ?)",
                      {id, number, QDate::currentDate(), amount});
        }
    }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // More documents ticked than the caller has rows for are refused in the member's words;
    // one document fits: the document it was read from, number, total, paid, outstanding, the
    // outstanding settled at the caller's discount, below the rows it had, and the caller's
    // totals asked once.
    void aMemberListsAndCopiesInItsOwnTerms()
    {
        ReceiptWindow caller;
        SettlementPickerDialog picker(receiptsMember());
        picker.setProperty("Get_FrmName", caller.objectName());
        picker.setProperty("Get_FG_ROW", QStringLiteral("2"));
        picker.setProperty("Get_Item1", QStringLiteral("111111123459"));
        picker.setProperty("Get_Item2", QStringLiteral("S001"));
        picker.show();
        QCOMPARE(picker.objectName(), QStringLiteral("F020_TestBill_Count"));
        QCOMPARE(picker.windowTitle(), QStringLiteral("选择测试单"));
        Grid *documents = child<Grid>(&picker, "VSFG");
        QCOMPARE(documents->rows(), 3);
        QCOMPARE(QStringList({documents->textMatrix(0, 2), documents->textMatrix(0, 4),
                              documents->textMatrix(0, 5)}),
                 QStringList({"单号", "已收款", "未收款"}));
        QCOMPARE(documents->textMatrix(2, 2), QStringLiteral("RN-T2"));
        QCOMPARE(documents->textMatrix(2, 5), QStringLiteral("50.00"));

        child<QPushButton>(&picker, "CMD_ALL_SELECT")->click();
        QVERIFY(!picker.copyTicked());
        QCOMPARE(msg::seam::lastText(),
                 QStringLiteral("提示:选中了2张单据,收款单只能再放1行,请少选一些."));
        QCOMPARE(caller.fg->textMatrix(2, 1), QString());

        child<QPushButton>(&picker, "CMD_ALL_CLEAR")->click();
        documents->setTextMatrix(2, 0, QStringLiteral("-1"));
        QVERIFY(picker.copyTicked());
        QStringList copied;
        for (int c = 0; c <= 9; ++c) {
            copied.append(caller.fg->textMatrix(2, c));
        }
        // In the hidden column 0 the document the row was read from, as the save finds it.
        QCOMPARE(copied, QStringList({"T002_ReceivingNoteA:2", "RN-T2", "50.00", "0.00", "50.00",
                                      "50.00", "90", "45.00", "", ""}));
        QVERIFY(documents->isColHidden(7));
        QCOMPARE(caller.fg->textMatrix(1, 1), QStringLiteral("已有"));
        QCOMPARE(caller.totals, 1);
    }
};

NORLO_TEST(TestSettlementPicker)
#include "tst_settlementpicker.moc"
