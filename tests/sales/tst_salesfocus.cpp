#include "support/testmain.h"

#include "salesfixture.h"

#include "core/frames/catalogchooser.h"
#include "sales/quotation.h"

#include <QPlainTextEdit>
#include <QTabWidget>

using namespace salestest;
using testui::child;
using testui::click;

namespace {

const documents::DocumentKind &kindNamed(const QString &noun)
{
    return documentui::kindNamed({&sales::quotation(), &sales::salesOrder(), &sales::salesPrior(),
                                  &sales::salesBill(), &sales::salesReceive(),
                                  &sales::salesReturn(), &sales::salesCash()},
                                 noun);
}

std::unique_ptr<DocumentEditWindow> openAdding(const QString &noun)
{
    return openEditWindow(kindNamed(noun));
}

frames::CatalogChooser *chooserOf(DocumentEditWindow *w, const QString &box)
{
    for (frames::CatalogChooser *c : w->findChildren<frames::CatalogChooser *>()) {
        if (c->box()->objectName() == box) {
            return c;
        }
    }
    qFatal("no drop-down %s", qPrintable(box));
}

// Enter as the keyboard delivers it: pressed in the widget, released where the focus is then.
void enterIn(QWidget *widget)
{
    QTest::keyPress(widget, Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

QString focused()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

// Where the focus goes in the sales windows' headers, by each window's table, and what Tab,
// Enter and the remark do there.
class TestSalesFocus : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> f;

private slots:
    void init() { f = std::make_unique<Fixture>(); }
    void cleanup() { f.reset(); }

    void theFocusAfterAPick_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("afterBoxEnter");
        QTest::addColumn<QString>("afterDoubleClick");
        // Enter in the list returns the focus to the control the table names, and moves on
        // from it as Tab does.
        QTest::addColumn<QString>("afterListEnter");
        QTest::newRow("quotation, client") << "Quotation"
                                           << "T_Client_Name"
                                           << "T_Receive"
                                           << "C_QuotationA_Rate"
                                           << "T_Receive";
        QTest::newRow("quotation, salesperson") << "Quotation"
                                                << "T_QuotationA_Executive"
                                                << "T_QuotationA_Remark"
                                                << "T_QuotationA_Remark"
                                                << "T_QuotationA_Remark";
        QTest::newRow("bill, client") << "SalesBill"
                                      << "T_Client_Name"
                                      << "T_Store_Name"
                                      << "T_Store_Name"
                                      << "T_Client_Name";
        QTest::newRow("cash sale, store") << "SalesCash"
                                          << "T_Store_Name"
                                          << "T_SalesCashA_Discount"
                                          << "T_SalesCashA_Discount"
                                          << "T_Store_Name";
        QTest::newRow("cash sale, pay type") << "SalesCash"
                                             << "T_PayType_Name"
                                             << "T_Account_Name"
                                             << "T_Account_Name"
                                             << "T_PayType_Name";
        QTest::newRow("cash sale, account") << "SalesCash"
                                            << "T_Account_Name"
                                            << "T_SalesCashA_NoteNo"
                                            << "T_SalesCashA_NoteNo"
                                            << "T_Account_Name";
        QTest::newRow("return, client") << "SalesReturn"
                                        << "T_Client_Name"
                                        << "T_PayType_Name"
                                        << "T_Store_Name"
                                        << "T_Client_Name";
        QTest::newRow("return, store") << "SalesReturn"
                                       << "T_Store_Name"
                                       << "C_SalesReturnA_Type"
                                       << "C_SalesReturnA_Type"
                                       << "T_Store_Name";
        QTest::newRow("return, pay type") << "SalesReturn"
                                          << "T_PayType_Name"
                                          << "T_SalesReturnA_Discount"
                                          << "T_SalesReturnA_Discount"
                                          << "T_PayType_Name";
        QTest::newRow("return, account") << "SalesReturn"
                                         << "T_Account_Name"
                                         << "T_UPD_USER"
                                         << "T_SalesReturnA_Executive"
                                         << "T_UPD_USER";
        QTest::newRow("prepayment, client") << "SalesPrior"
                                            << "T_Client_Name"
                                            << "T_PayType_Name"
                                            << "T_PayType_Name"
                                            << "T_Client_Name";
        QTest::newRow("prepayment, pay type") << "SalesPrior"
                                              << "T_PayType_Name"
                                              << "T_Account_Name"
                                              << "T_Account_Name"
                                              << "T_PayType_Name";
        QTest::newRow("prepayment, account") << "SalesPrior"
                                             << "T_Account_Name"
                                             << "T_SalesPriorA_Receipt"
                                             << "T_SalesPriorA_Receipt"
                                             << "T_Account_Name";
        QTest::newRow("receipt, client") << "SalesReceive"
                                         << "T_Client_Name"
                                         << "T_PayType_Name"
                                         << "T_PayType_Name"
                                         << "T_Client_Name";
        QTest::newRow("receipt, salesperson") << "SalesReceive"
                                              << "T_SalesReceiveA_Executive"
                                              << "T_SalesReceiveA_Remark"
                                              << "T_SalesReceiveA_Remark"
                                              << "T_SalesReceiveA_Executive";
        QTest::newRow("receipt, pay type") << "SalesReceive"
                                           << "T_PayType_Name"
                                           << "T_Account_Name"
                                           << "T_Account_Name"
                                           << "T_PayType_Name";
        QTest::newRow("receipt, account") << "SalesReceive"
                                          << "T_Account_Name"
                                          << "T_SalesReceiveA_NoteNo"
                                          << "T_SalesReceiveA_NoteNo"
                                          << "T_Account_Name";
    }

    // Each route of a pick, in a window of its own: Enter in the box (its first row listed for
    // the name typed), a double-click on the list's first row, Enter in the list.
    void theFocusAfterAPick()
    {
        QFETCH(QString, noun);
        QFETCH(QString, box);
        QFETCH(QString, afterBoxEnter);
        QFETCH(QString, afterDoubleClick);
        QFETCH(QString, afterListEnter);

        auto w = openAdding(noun);
        auto *named = child<QWidget>(w.get(), afterListEnter);
        named->setFocus();
        QTest::keyClick(named, Qt::Key_Tab);
        const QString onFromNamed = focused();
        QVERIFY(onFromNamed != afterListEnter);

        w = openAdding(noun);
        frames::CatalogChooser *chooser = chooserOf(w.get(), box);
        chooser->showPanel();
        QCOMPARE(QApplication::focusWidget(), chooser->grid());
        enterIn(chooser->grid());
        QVERIFY(!chooser->panel()->isVisible());
        QCOMPARE(focused(), onFromNamed);
        const QString name = chooser->box()->text();
        QVERIFY(!name.isEmpty());

        w = openAdding(noun);
        chooser = chooserOf(w.get(), box);
        chooser->showPanel();
        testui::doubleClickCell(chooser->grid(), 1, 1);
        QCOMPARE(chooser->box()->text(), name);
        QCOMPARE(focused(), afterDoubleClick);

        w = openAdding(noun);
        chooser = chooserOf(w.get(), box);
        QTest::mouseClick(chooser->box(), Qt::LeftButton);
        testui::typeText(chooser->box(), name);
        enterIn(chooser->box());
        QCOMPARE(chooser->box()->text(), name);
        QCOMPARE(focused(), afterBoxEnter);
    }

    void theInvoiceNumberLeadsToLineOne_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("next");
        QTest::newRow("bill") << "SalesBill"
                              << "T_SalesBillA_NoteNo"
                              << "C_SalesbillA_Prompt";
        QTest::newRow("cash sale") << "SalesCash"
                                   << "T_SalesCashA_NoteNo"
                                   << "FG";
    }

    // Leaving the invoice number makes line 1, column 1 the grid's current cell: also where
    // Enter takes the focus from it straight into the grid (the cash sale).
    void theInvoiceNumberLeadsToLineOne()
    {
        QFETCH(QString, noun);
        QFETCH(QString, box);
        QFETCH(QString, next);
        auto w = openAdding(noun);
        Grid *grid = w->lineGrid();
        grid->setCurrentCell(5, LineGrid::Qty);
        auto *noteNo = child<QLineEdit>(w.get(), box);
        noteNo->setFocus();
        testui::typeText(noteNo, "FP-1");
        enterIn(noteNo);
        QCOMPARE(focused(), next);
        QCOMPARE(grid->row(), 1);
        QCOMPARE(grid->col(), 1);
    }

    void enterOnNoMatchDoesNothingMore_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("box");
        QTest::newRow("bill, client") << "SalesBill"
                                      << "T_Client_Name";
        QTest::newRow("quotation, client") << "Quotation"
                                           << "T_Client_Name";
        QTest::newRow("cash sale, store") << "SalesCash"
                                          << "T_Store_Name";
        QTest::newRow("order, salesperson") << "SalesOrder"
                                            << "T_SalesOrderA_Executive";
    }

    // A text no row matches: the list shows its header row only, and Enter does nothing
    // more: the list stays open, the box keeps the text and the focus, nothing is picked.
    void enterOnNoMatchDoesNothingMore()
    {
        QFETCH(QString, noun);
        QFETCH(QString, box);
        auto w = openAdding(noun);
        frames::CatalogChooser *chooser = chooserOf(w.get(), box);
        chooser->box()->setFocus();
        testui::typeText(chooser->box(), "zzq");
        QVERIFY(chooser->panel()->isVisible());
        QCOMPARE(chooser->grid()->rows(), 1);
        enterIn(chooser->box());
        QCOMPARE(QApplication::focusWidget(), chooser->box());
        QVERIFY(chooser->panel()->isVisible());
        QCOMPARE(chooser->box()->text(), QString("zzq"));
        QCOMPARE(chooser->pickedId(), qint64(0));
    }

    // The quotation's send type has no filter. Any key typed in its box, and the Tab into it,
    // list every send type with the focus in the list; Enter there writes the chosen name and
    // returns the focus to the box, from where the window's Enter moves on. Enter in the box
    // itself picks nothing and moves on.
    void theSendTypeListsEverySendType()
    {
        sql::exec(sql::mainConnection(),
                  "INSERT INTO T001_SendType (SendType_ID, SendType_Name) VALUES (81, '自提'), "
                  "(82, '物流')");
        QStringList names;
        QSqlQuery rows = sql::exec(sql::mainConnection(),
                                   "SELECT SendType_Name FROM T001_SendType ORDER BY SendType_ID");
        while (rows.next()) {
            names.append(rows.value(0).toString());
        }
        QVERIFY(names.size() >= 3);
        auto w = openAdding("Quotation");
        frames::CatalogChooser *chooser = chooserOf(w.get(), "T_SendType_Name");
        const auto listed = [chooser] {
            QStringList rows;
            for (int row = 1; row < chooser->grid()->rows(); ++row) {
                rows.append(chooser->grid()->textMatrix(row, 1));
            }
            return rows;
        };

        // A letter no send type holds lists them all.
        chooser->box()->setFocus();
        testui::typeText(chooser->box(), "z");
        QVERIFY(chooser->panel()->isVisible());
        QCOMPARE(listed(), names);
        QCOMPARE(QApplication::focusWidget(), chooser->grid());
        QCOMPARE(chooser->box()->text(), QString("z"));
        QTest::keyClick(chooser->grid(), Qt::Key_Down);
        enterIn(chooser->grid());
        QCOMPARE(chooser->box()->text(), names.at(1));
        QVERIFY(!chooser->panel()->isVisible());
        QCOMPARE(focused(), QString("D_QuotationA_Time"));

        // Tab into the box from the receiver.
        auto *receiver = child<QWidget>(w.get(), "T_Receive");
        receiver->setFocus();
        QTest::keyClick(receiver, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QVERIFY(chooser->panel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), chooser->grid());
        QCOMPARE(listed(), names);
        QTest::keyClick(chooser->grid(), Qt::Key_Escape);
        QVERIFY(!chooser->panel()->isVisible());

        // Enter in the box, its list closed: no list, no pick, on to the next box.
        chooser->box()->setFocus();
        enterIn(chooser->box());
        QVERIFY(!chooser->panel()->isVisible());
        QCOMPARE(chooser->box()->text(), names.at(1));
        QCOMPARE(focused(), QString("D_QuotationA_Time"));
    }

    // The send type's list, once open, waits for its answer: the clerk may click into the
    // receiver and type there, and the list stays until a pick, its clear, its button or Esc.
    // The client's list closes as soon as the focus leaves it, as every other drop-down's does;
    // a page left takes an open list with it.
    void theSendTypeListStaysOpenUntilAnswered()
    {
        auto w = openAdding("Quotation");
        frames::CatalogChooser *sendType = chooserOf(w.get(), "T_SendType_Name");
        frames::CatalogChooser *client = chooserOf(w.get(), "T_Client_Name");
        auto *receiver = child<QLineEdit>(w.get(), "T_Receive");
        const auto clickInto = [](QWidget *box) {
            QTest::mouseClick(box, Qt::LeftButton);
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), box);
        };

        click(w.get(), "CMD_SendType");
        QVERIFY(sendType->panel()->isVisible());
        clickInto(receiver);
        testui::typeText(receiver, "周经理");
        clickInto(client->box());
        QVERIFY(sendType->panel()->isVisible());
        // A pick in the list still answers it.
        sendType->grid()->setFocus();
        QTest::keyClick(sendType->grid(), Qt::Key_Return);
        QVERIFY(!sendType->panel()->isVisible());
        QVERIFY(!sendType->box()->text().isEmpty());

        // Its clear, its button and Esc close it, wherever the focus is then.
        for (const char *closer : {"Cmd_SendType_Clear", "CMD_SendType", "Esc"}) {
            click(w.get(), "CMD_SendType");
            QVERIFY2(sendType->panel()->isVisible(), closer);
            clickInto(receiver);
            if (QLatin1String(closer) == QLatin1String("Esc")) {
                QTest::keyClick(receiver, Qt::Key_Escape);
            } else {
                click(w.get(), closer);
            }
            QVERIFY2(!sendType->panel()->isVisible(), closer);
        }
        QCOMPARE(sendType->box()->text(), QString()); // the clear emptied it

        // The client's list closes as the focus leaves it.
        click(w.get(), "CMD_Client");
        QVERIFY(client->panel()->isVisible());
        clickInto(receiver);
        QVERIFY(!client->panel()->isVisible());

        // Another page chosen: the send type's list goes with its page.
        click(w.get(), "CMD_SendType");
        auto *pages = child<QTabWidget>(w.get(), "STab");
        pages->setCurrentIndex(1);
        QVERIFY(!sendType->panel()->isVisible());
        pages->setCurrentIndex(0);
        QVERIFY(!sendType->panel()->isVisible());
    }

    void tabIntoADropDownOpensItsList_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("box");
        for (const char *noun :
             {"Quotation", "SalesOrder", "SalesPrior", "SalesBill", "SalesReturn", "SalesCash"}) {
            QTest::newRow(noun) << noun << QStringLiteral("T_%1A_Date").arg(QLatin1String(noun))
                                << "T_Client_Name";
        }
    }

    // Tab into a drop-down's box lists its rows for the box's text, the focus staying in the
    // box, and Enter then picks the first; Enter that only moves into the box picks nothing.
    void tabIntoADropDownOpensItsList()
    {
        QFETCH(QString, noun);
        QFETCH(QString, before);
        QFETCH(QString, box);
        auto w = openAdding(noun);
        frames::CatalogChooser *chooser = chooserOf(w.get(), box);
        auto *previous = child<QWidget>(w.get(), before);

        // Enter moving on into the box.
        previous->setFocus();
        enterIn(previous);
        QCOMPARE(QApplication::focusWidget(), chooser->box());
        QVERIFY(!chooser->panel()->isVisible());
        QVERIFY(chooser->box()->text().isEmpty());

        // Enter again, its release lost (a message box it closed took it away); then Tab into
        // the box.
        previous->setFocus();
        QTest::keyPress(previous, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), chooser->box());
        previous->setFocus();
        QTest::keyClick(previous, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chooser->box());
        QVERIFY(chooser->panel()->isVisible());
        QVERIFY(chooser->grid()->rows() > 1);
        const QString first = chooser->grid()->textMatrix(1, 2);
        enterIn(chooser->box());
        QCOMPARE(chooser->box()->text(), first);
        QVERIFY(!chooser->panel()->isVisible());
    }

    void theRemarkIsOneLine_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("quotation") << "Quotation"
                                   << "T_QuotationA_Remark" << true;
        QTest::newRow("order") << "SalesOrder"
                               << "T_SalesOrderA_Remark" << true;
        QTest::newRow("prepayment") << "SalesPrior"
                                    << "T_SalesPriorA_Remark" << false;
        QTest::newRow("bill") << "SalesBill"
                              << "T_SalesBillA_Remark" << true;
        QTest::newRow("receipt") << "SalesReceive"
                                 << "T_SalesReceiveA_Remark" << true;
        QTest::newRow("return") << "SalesReturn"
                                << "T_SalesReturnA_Remark" << true;
        QTest::newRow("cash sale") << "SalesCash"
                                   << "T_SalesCashA_Remark" << true;
    }

    // Only the prepayment's remark takes several lines; Enter leaves the others.
    void theRemarkIsOneLine()
    {
        QFETCH(QString, noun);
        QFETCH(QString, remark);
        QFETCH(bool, oneLine);
        auto w = openAdding(noun);
        auto *box = child<QWidget>(w.get(), remark);
        box->setFocus();
        testui::typeText(box, "KB");
        enterIn(box);
        if (oneLine) {
            QVERIFY(qobject_cast<QLineEdit *>(box));
            QVERIFY(QApplication::focusWidget() != box);
            QCOMPARE(child<QLineEdit>(w.get(), remark)->text(), QString("KB"));
        } else {
            QCOMPARE(QApplication::focusWidget(), box);
            QCOMPARE(box->property("plainText").toString(), QString("KB\n"));
        }
    }

    // The bill stores its remark as typed, without the Enter that left it.
    void theBillStoresItsRemarkWithoutTheEnter()
    {
        auto w = openAdding("SalesBill");
        pick(w.get(), "T_Client_Name", "新世纪");
        pick(w.get(), "T_Store_Name", "成品");
        typeLine(w.get(), 1, "S01", "3");
        auto *remark = qobject_cast<QLineEdit *>(child<QWidget>(w.get(), "T_SalesBillA_Remark"));
        QVERIFY(remark);
        remark->setFocus();
        testui::typeText(remark, "KB-bill");
        enterIn(remark);
        click(w.get(), "Cmd_Save");
        QCOMPARE(messages(), QStringList({"提示|提示:记录添加成功!"}));
        QCOMPARE(value("SELECT SalesBillA_Remark FROM T003_SalesBillA WHERE SalesBillA_No = ?",
                       {w->documentNumber()})
                     .toString(),
                 QString("KB-bill"));
    }
};

NORLO_TEST(TestSalesFocus)
#include "tst_salesfocus.moc"
