#include "support/testmain.h"

#include "purchasingfixture.h"

#include "core/documents/linegrid.h"
#include "platform/grid/grid.h"

#include <QDate>
#include <QPushButton>

using namespace purchasingtest;
using documents::LineGrid;
using documents::SaveResult;
using testui::child;
using testui::click;

namespace {

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

int notesNumbered(const QString &number)
{
    return value("SELECT COUNT(*) FROM T002_ReceivingNoteA WHERE ReceivingNoteA_No = ?", {number})
        .toInt();
}

QString storedSupplier(const QString &number)
{
    return value("SELECT Supplier_NO FROM T002_ReceivingNoteA WHERE ReceivingNoteA_No = ?",
                 {number})
        .toString()
        .trimmed();
}

// A new receiving note from 杭州 into 门市 with W01 typed into its first line's goods cell.
void typeALineOfW01(DocumentEditWindow *w)
{
    pick(w, "T_Supplier_Name", "杭州");
    pick(w, "T_Store_Name", "门市");
    typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "W01");
}

} // namespace

// What a clerk types into a document window and what the save makes of it: every cell read by
// the one number rule, the cell being edited counted, names typed over a pick, a number taken
// meanwhile, the row a list keeps current after an audit.
class TestDocumentEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup()
    {
        f.reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // A quantity the cell refuses is refused on Enter and at the save, its cell current, and
    // nothing is computed from it; every text that is not one number of 0 or more is refused
    // alike (the cell's key filter aside, a text can reach the cell whole).
    void aRefusedQuantityIsNeverComputed_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char *t : {"1.2.3", "1..5", "inf", "nan", "1e3", "-5", "abc", "12,5"}) {
            QTest::newRow(t) << QString::fromUtf8(t);
        }
    }
    void aRefusedQuantityIsNeverComputed()
    {
        QFETCH(QString, typed);
        const QString number = "RN-" + today() + "0001";
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            typeALineOfW01(w);
            Grid *grid = w->lineGrid();
            QCOMPARE(grid->col(), int(LineGrid::Qty));
            // As pasted: the whole text at once, then Enter.
            QVERIFY(grid->isEditing());
            QApplication::focusWidget()->setProperty("text", typed);
            pressEnter();
            QCOMPARE(messages(), QStringList({"提示|提示：数量必须输入数值型数据!"}));
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString());
            QCOMPARE(text(w, "T_ReceivingNoteA_Amount"), QString("0.00"));
            // Left in the cell: the save refuses the line, the cell current.
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示：数量必须输入数值型数据!"}));
            QCOMPARE(grid->row(), 1);
            QCOMPARE(grid->col(), int(LineGrid::Qty));
            QVERIFY(grid->isEditing());
            QCOMPARE(notesNumbered(number), 0);
            // Mended, the line saves with what the cell shows.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            typeHere("3");
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("3.36"));
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(value("SELECT ReceivingNoteB_Qty FROM T002_ReceivingNoteB WHERE "
                       "ReceivingNoteB_No = ?",
                       {number})
                     .toDouble(),
                 3.0);
    }

    // A price the cell refuses shows as typed, never as a figure a looser reading makes of it
    // ("1e3" as 1000.00), and nothing is computed from it.
    void aRefusedPriceShowsAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char *t : {"1e3", "inf", "1.2.3"}) {
            QTest::newRow(t) << QString::fromUtf8(t);
        }
    }
    void aRefusedPriceShowsAsTyped()
    {
        QFETCH(QString, typed);
        session().isDiscount = 0;
        session().isDPrice = 1;
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            typeALineOfW01(w);
            Grid *grid = w->lineGrid();
            typeHere("3");
            QCOMPARE(grid->col(), int(LineGrid::Price));
            QVERIFY(grid->isEditing());
            QApplication::focusWidget()->setProperty("text", typed);
            pressEnter();
            QCOMPARE(messages(), QStringList({"提示|提示：单价必须输入数值型数据!"}));
            QCOMPARE(grid->model()->data(grid->cellIndex(1, LineGrid::Price)).toString(), typed);
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString());
            QCOMPARE(text(w, "T_ReceivingNoteA_Amount"), QString("0.00"));
            click(w, "CMD_CANCEL");
        });
        press(list, "M_ADD");
    }

    // 保存 pressed while the quantity cell is still being edited: the cell is committed first
    // and the line saved with it.
    void theCellBeingEditedIsSaved()
    {
        const QString number = "PO-" + today() + "0001";
        DocumentListWindow *list = openList("M002_PurchaseOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            Grid *grid = w->lineGrid();
            typeInCell(grid, 1, LineGrid::GoodsNo, "S02");
            QCOMPARE(grid->col(), int(LineGrid::Qty));
            QVERIFY(grid->isEditing());
            testui::typeText(QApplication::focusWidget(), "4");
            // 保存 by its key: the focus stays in the cell, whose editor is still open.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            QTest::qWait(300);
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(value("SELECT COUNT(*) FROM T002_PurchaseOrderB WHERE PurchaseOrderB_No = ? "
                       "AND Goods_No = 'S02' AND PurchaseOrderB_Qty = 4",
                       {number})
                     .toInt(),
                 1);
        QCOMPARE(value("SELECT PurchaseOrderA_SumQty FROM T002_PurchaseOrderA WHERE "
                       "PurchaseOrderA_No = ?",
                       {number})
                     .toDouble(),
                 4.0);
    }

    // A supplier name typed over the one picked: refused unless it names a supplier, whose
    // number is then saved (not the number picked before under the new name).
    void aNameTypedOverAPick()
    {
        const QString first = "RN-" + today() + "0001";
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "杭州");
            pick(w, "T_Store_Name", "门市");
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "W01");
            typeHere("2");
            testui::replaceText(child<QLineEdit>(w, "T_Supplier_Name"), "无此供应商");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(),
                     QStringList({"提示|提示:供应商“无此供应商”不存在,请从下拉列表中选择."}));
            QCOMPARE(focusName(), QString("T_Supplier_Name"));
            QCOMPARE(notesNumbered(first), 0);
            // The store typed over likewise.
            testui::replaceText(child<QLineEdit>(w, "T_Supplier_Name"), "东莞精工五金");
            testui::replaceText(child<QLineEdit>(w, "T_Store_Name"), "无此仓库");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(),
                     QStringList({"提示|提示:仓库“无此仓库”不存在,请从下拉列表中选择."}));
            QCOMPARE(focusName(), QString("T_Store_Name"));
            testui::replaceText(child<QLineEdit>(w, "T_Store_Name"), "原料仓");
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(storedSupplier(first), QString("S001"));
        QCOMPARE(
            value("SELECT Store_ID FROM T002_ReceivingNoteA WHERE ReceivingNoteA_No = ?", {first})
                .toInt(),
            2);
    }

    // The proposed number taken by another save meanwhile: refused once, the next free number
    // shown at once, and the next 保存 saves. A number the clerk typed stays refused.
    void aProposedNumberTakenMeanwhile()
    {
        const QString taken = "RN-" + today() + "0001";
        const QString next = "RN-" + today() + "0002";
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        onEditWindow([&](DocumentEditWindow *w) {
            QCOMPARE(text(w, "T_ReceivingNoteA_No"), taken);
            pick(w, "T_Supplier_Name", "杭州");
            pick(w, "T_Store_Name", "门市");
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "W01");
            typeHere("2");
            QVERIFY(store(purchasing::receivingNote())
                        .add(receivingNote(taken, "S001", 1, {line("S02", 1, 3)}))
                        .saved());
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:单号重复!"}));
            QCOMPARE(text(w, "T_ReceivingNoteA_No"), next);
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(storedSupplier(next), QString("S002"));

        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "杭州");
            pick(w, "T_Store_Name", "门市");
            testui::replaceText(child<QLineEdit>(w, "T_ReceivingNoteA_No"), taken);
            click(w, "CMD_SAVE");
            QCOMPARE(messages(), QStringList({"提示|提示:单号重复!"}));
            QCOMPARE(text(w, "T_ReceivingNoteA_No"), taken);
        });
        press(list, "M_ADD");
    }

    // 审核 and 反审 keep the audited row current: the 删除 that follows asks about it and
    // deletes it, not the list's first row.
    void theAuditedRowStaysCurrent()
    {
        const QString first = "RN-" + today() + "0001";
        const QString second = "RN-" + today() + "0002";
        const QString day = QDate::currentDate().toString(Qt::ISODate);
        for (const QString &number : {first, second}) {
            QVERIFY(store(purchasing::receivingNote())
                        .add(receivingNote(number, "S001", 1, {line("S02", 1, 3)}, day))
                        .saved());
        }
        DocumentListWindow *list = openList("M002_ReceivingNoteA");
        selectNumber(list, second);
        press(list, "M_CHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:审核成功"}));
        QCOMPARE(list->currentRow().number, second);
        press(list, "M_UNCHECK");
        QCOMPARE(messages(), QStringList({"提示|提示:反审成功"}));
        QCOMPARE(list->currentRow().number, second);
        msg::seam::setNextAnswer(msg::Yes);
        press(list, "M_DEL");
        QCOMPARE(messages(), QStringList({"提示|确认要删除记录吗?"}));
        QCOMPARE(notesNumbered(second), 0);
        QCOMPARE(notesNumbered(first), 1);
    }

    // A purchase order from the supplier box to a saved three-line document by the keyboard
    // alone: Enter walks the header into the first line, F4 opens the goods picker in the name
    // cell, Enter walks each line into the next, Alt+S saves.
    void anOrderByTheKeyboardAlone()
    {
        const QString number = "PO-" + today() + "0001";
        DocumentListWindow *list = openList("M002_PurchaseOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            Grid *grid = w->lineGrid();
            auto *supplier = child<QLineEdit>(w, "T_Supplier_Name");
            supplier->setFocus();
            testui::typeText(supplier, "东莞");
            pressEnter();
            QCOMPARE(focusName(), QString("T_PurchaseOrderA_Addr"));
            testui::typeText(QApplication::focusWidget(), "本厂");
            pressEnter();
            QCOMPARE(grid->row(), 1);
            QCOMPARE(grid->col(), int(LineGrid::GoodsName));
            QVERIFY(grid->isEditing());
            const QStringList goods = {"S01", "E01", "W01"};
            for (int row = 1; row <= 3; ++row) {
                QCOMPARE(grid->row(), row);
                QCOMPARE(grid->col(), int(LineGrid::GoodsName));
                msg::seam::onNextDialog([&goods, row](QDialog *picker) {
                    testui::typeText(child<QLineEdit>(picker, "T_Goods_No"), goods.at(row - 1));
                    QTest::keyClick(child<QLineEdit>(picker, "T_Goods_No"), Qt::Key_Return);
                });
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
                QCoreApplication::processEvents(); // the picker opens once the editor is gone
                w->activateWindow();               // as the picker closing leaves it
                QVERIFY(QTest::qWaitForWindowActive(w));
                QCOMPARE(cell(w, row, LineGrid::GoodsNo), goods.at(row - 1));
                QCOMPARE(grid->col(), int(LineGrid::Qty));
                typeHere(QString::number(row));
                QCOMPARE(grid->col(), int(LineGrid::Discount));
                pressEnter();
                QCOMPARE(grid->col(), int(LineGrid::DPrice));
                pressEnter();
                QCOMPARE(grid->col(), 11); // the remark
                pressEnter();
            }
            // The button's mnemonic clicks it after its pressed look has shown.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            QTest::qWait(300);
            QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        });
        press(list, "M_ADD");
        QCOMPARE(
            value("SELECT COUNT(*) FROM T002_PurchaseOrderB WHERE PurchaseOrderB_No = ?", {number})
                .toInt(),
            3);
    }

    // A quantity refused on Enter: once mended, Enter walks on along the line.
    void theWalkGoesOnAfterARefusedQuantity()
    {
        DocumentListWindow *list = openList("M002_PurchaseOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            Grid *grid = w->lineGrid();
            typeInCell(grid, 1, LineGrid::GoodsNo, "S02");
            typeHere("1.2.3");
            QCOMPARE(messages(), QStringList({"提示|提示：数量必须输入数值型数据!"}));
            QCOMPARE(grid->col(), int(LineGrid::Qty));
            QVERIFY(grid->isEditing());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            typeHere("2");
            QCOMPARE(grid->col(), int(LineGrid::Discount));
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("6.40"));
            click(w, "CMD_CANCEL");
        });
        press(list, "M_ADD");
    }

    // A kind whose audited documents open to be read: the list opens the audited note with its
    // audit text, every box and cell read-only, saving disabled; the stamp as the kind says.
    void anAuditedDocumentOpensReadOnly()
    {
        documents::DocumentKind kind = purchasing::receivingNote();
        kind.auditedOpensReadOnly = true;
        kind.stampUser = frames::StampUser::CurrentUserNo;
        kind.stampDate = frames::StampDate::DateOnly;
        const QString number = QStringLiteral("RN-R1");
        const SaveResult saved =
            store(kind).add(receivingNote(number, "S001", 1, {line("S02", 2, 3)}));
        QVERIFY(saved.saved());
        QCOMPARE(
            value("SELECT Upd_User FROM T002_ReceivingNoteA WHERE ReceivingNoteA_No = ?", {number})
                .toString(),
            QString("chen"));
        QCOMPARE(store(kind).setAudited(saved.id, true), documents::AuditResult::Done);

        DocumentEditWindow w(kind);
        w.setRsId(saved.id);
        w.setCmd("EDIT");
        w.setCheck("已审");
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!child<QPushButton>(&w, "CMD_SAVE")->isEnabled());
        QVERIFY(child<QLineEdit>(&w, "T_Supplier_Name")->isReadOnly());
        QCOMPARE(cell(&w, 1, LineGrid::GoodsNo), QString("S02"));
        testui::clickCell(w.lineGrid(), 1, LineGrid::Qty);
        QVERIFY(!w.lineGrid()->isEditing());
        QVERIFY(!w.save());
        QVERIFY(messages().isEmpty());

        // Unaudited, the same kind opens to be changed.
        DocumentEditWindow open(kind);
        open.setRsId(saved.id);
        open.setCmd("EDIT");
        open.setCheck("未审");
        QVERIFY(open.load());
        QVERIFY(child<QPushButton>(&open, "CMD_SAVE")->isEnabled());
    }

    // The header's discount: blank or 0 changes no line; a number reprices every line.
    void theHeaderDiscount()
    {
        DocumentListWindow *list = openList("M002_PurchaseOrder");
        onEditWindow([&](DocumentEditWindow *w) {
            pick(w, "T_Supplier_Name", "东莞");
            typeInCell(w->lineGrid(), 1, LineGrid::GoodsNo, "E01");
            typeHere("2");
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("336.00"));
            auto *discount = child<QLineEdit>(w, "T_PurchaseOrderA_Discount");
            for (const char *t : {"", "0", "abc"}) {
                discount->setFocus();
                testui::replaceText(discount, QString::fromUtf8(t));
                w->lineGrid()->setFocus();
                QCOMPARE(cell(w, 1, LineGrid::Amount), QString("336.00"));
                QCOMPARE(cell(w, 1, LineGrid::Discount), QString("100"));
            }
            discount->setFocus();
            testui::replaceText(discount, "50");
            w->lineGrid()->setFocus();
            QCOMPARE(cell(w, 1, LineGrid::Amount), QString("168.00"));
            click(w, "CMD_CANCEL");
        });
        press(list, "M_ADD");
    }
};

NORLO_TEST(TestDocumentEntry)
#include "tst_documententry.moc"
