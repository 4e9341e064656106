// Driving the document windows as a user does, shared by the tests of the subsystems whose
// documents are rows of the document frame: keys as the keyboard delivers them, cells typed
// into and walked with Enter, header drop-downs picked from, the list windows' buttons and rows,
// the edit windows they open, the message boxes shown, and values read back from the book;
// lines as the windows hand them over to the store.
#pragma once

#include "support/ui.h"

#include "core/documents/documenteditwindow.h"
#include "core/documents/documentlistwindow.h"
#include "core/documents/documentstore.h"
#include "core/documents/linegrid.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "platform/sql/sql.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace documentui {

using documents::DocumentEditWindow;
using documents::DocumentListWindow;
using documents::LineGrid;

inline documents::DocumentStore store(const documents::DocumentKind &kind)
{
    return documents::DocumentStore(kind, sql::mainConnection());
}

inline documents::DocumentLine line(const QString &goods, double qty, double price,
                                    double discount = 100, qint64 sourceLine = 0,
                                    const QString &sourceNo = {})
{
    documents::DocumentLine l;
    l.goodsNo = goods;
    l.qty = qty;
    l.price = price;
    l.discount = discount;
    l.dprice = price * discount / 100;
    l.amount = qty * l.dprice;
    l.sourceLine = sourceLine;
    l.sourceNo = sourceNo;
    return l;
}

// A settlement line as the settlement picker hands it over: with the document now under its
// number (of one of the kind's settled tables), by its table and id, as the pick reads it;
// without one when no document has the number.
inline documents::DocumentLine pickedNow(const documents::DocumentKind &kind,
                                         documents::DocumentLine l)
{
    for (const documents::SettledDocument &d : kind.settlement.settledDocuments) {
        const QVariant id = sql::scalar(sql::mainConnection(),
                                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                            .arg(d.idColumn, d.table, d.numberColumn),
                                        {l.sourceNo.trimmed()});
        if (!id.isNull()) {
            l.sourceTable = d.table;
            l.sourceId = id.toLongLong();
            break;
        }
    }
    return l;
}

// Enter as the keyboard delivers it: the press to the focused box or open editor, which
// commits once events run, the release to what has the focus then.
inline void pressEnter()
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A click on a line grid's cell (which opens its editor), the text typed, then Enter.
inline void typeInCell(Grid *grid, int row, int col, const QString &text)
{
    testui::clickCell(grid, row, col);
    QVERIFY2(grid->isEditing(), qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(col)));
    testui::typeText(QApplication::focusWidget(), text);
    pressEnter();
}

// Types into the focused cell's open editor, then Enter.
inline void typeHere(const QString &text)
{
    testui::typeText(QApplication::focusWidget(), text);
    pressEnter();
}

// Picks from a header drop-down as a user does: part of the name typed, Enter for the first
// row listed.
inline void pick(QWidget *window, const QString &box, const QString &part)
{
    auto *line = testui::child<QLineEdit>(window, box);
    line->setFocus();
    line->clear();
    testui::typeText(line, part);
    QTest::keyClick(line, Qt::Key_Return);
}

inline QString cell(DocumentEditWindow *w, int row, int col)
{
    return w->lineGrid()->textMatrix(row, col);
}

inline QString text(QWidget *window, const QString &box)
{
    return testui::child<QLineEdit>(window, box)->text();
}

// The list window of the menu key, showing the documents from `from` to today.
inline DocumentListWindow *openList(const QString &menuKey, const QDate &from = QDate(2024, 1, 1))
{
    auto *list = qobject_cast<DocumentListWindow *>(windows::open(menuKey));
    if (!list) {
        qFatal("no list window");
    }
    list->startDate()->setDate(from);
    QTest::mouseClick(testui::child<QToolButton>(list, "CMD_Search"), Qt::LeftButton);
    return list;
}

inline void press(DocumentListWindow *list, const char *key)
{
    list->button(QLatin1String(key))->trigger();
}

// A click on the viewer's row of the document with that number.
inline void selectNumber(DocumentListWindow *list, const QString &number)
{
    auto *viewer = testui::child<report::ReportViewer>(list, "GR");
    report::Report *r = list->report();
    for (int i = 0; i < r->recordCount(); ++i) {
        if (r->value(i, r->fieldIndex(list->kind().header.number)).toString() == number) {
            QTableView *view = viewer->view();
            const QModelIndex index = view->model()->index(viewer->rowOfRecord(i), 1);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(index).center());
            return;
        }
    }
    QFAIL(qPrintable("not listed: " + number));
}

// The next edit window the list opens, handed to act once it is shown and active.
inline void onEditWindow(const std::function<void(DocumentEditWindow *)> &act)
{
    msg::seam::onNextDialog([act](QDialog *d) {
        auto *window = qobject_cast<DocumentEditWindow *>(d);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        act(window);
    });
}

// The kind's edit window opened to change the record, or to add one (id 0), shown and active.
inline std::unique_ptr<DocumentEditWindow> openEditWindow(const documents::DocumentKind &kind,
                                                          qint64 id = 0)
{
    auto w = std::make_unique<DocumentEditWindow>(kind);
    w->setRsId(id);
    w->setCmd(id == 0 ? QStringLiteral("ADD") : QStringLiteral("EDIT"));
    if (!w->load()) {
        qFatal("the edit window did not open");
    }
    w->show();
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get())) {
        qFatal("the edit window is not active");
    }
    return w;
}

// The texts of the message boxes shown since the last call, title and text.
inline QStringList messages()
{
    QStringList texts;
    for (const msg::seam::Shown &shown : msg::seam::takeShown()) {
        texts.append(shown.title + u'|' + shown.text);
    }
    return texts;
}

inline QVariant value(const QString &statement, const QVariantList &params = {})
{
    return sql::scalar(sql::mainConnection(), statement, params);
}

// Empties the cell's editor as a user does (all selected, typed over), types, then Enter.
inline void retypeCell(Grid *grid, int row, int col, const QString &text)
{
    testui::clickCell(grid, row, col);
    QVERIFY2(grid->isEditing(), qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(col)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeHere(text);
}

// A typed line walked with Enter: the goods number, the quantity, the discount and net price
// as the look-up proposes them, the source number (where the kind has one), the remark; the
// walk ends in the next line.
inline void typeLine(DocumentEditWindow *w, int row, const QString &goods, const QString &qty,
                     const QString &remark = {})
{
    Grid *grid = w->lineGrid();
    typeInCell(grid, row, LineGrid::GoodsNo, goods);
    QCOMPARE(grid->row(), row);
    QCOMPARE(grid->col(), int(LineGrid::Qty));
    typeHere(qty);
    QCOMPARE(grid->col(), int(LineGrid::Discount));
    pressEnter();
    QCOMPARE(grid->col(), int(LineGrid::DPrice));
    pressEnter();
    if (w->kind().grid.sourceNoColumn >= 0) {
        QCOMPARE(grid->col(), w->kind().grid.sourceNoColumn);
        pressEnter();
    }
    QCOMPARE(grid->col(), w->kind().grid.remarkColumn);
    typeHere(remark);
    QCOMPARE(grid->row(), row + 1);
}

inline double stockOf(const QString &goods)
{
    return value("SELECT COALESCE(SUM(Ledger_Qty), 0) FROM T005_StockLedger WHERE Goods_No = ?",
                 {goods})
        .toDouble();
}

// Two operators adding a document of the kind at once, each on a connection of its own, each
// its own draft (operator 1 or 2) under the same proposed number: how many saved, how many
// were refused as a duplicate number, how many failed otherwise.
struct NumberRace
{
    int saved = 0;
    int refused = 0;
    int failed = 0;
};
inline NumberRace raceForNumber(const documents::DocumentKind &kind,
                                const std::function<documents::DocumentDraft(int)> &draft)
{
    std::atomic<int> saved{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    const auto operatorSaving = [&](int who) {
        try {
            sql::ScopedConnection conn(session().currentDatabase);
            const documents::SaveResult r =
                documents::DocumentStore(kind, conn.db()).add(draft(who));
            if (r.saved()) {
                ++saved;
            } else if (r.refusal->message == QStringLiteral("提示:单号重复!")) {
                ++refused;
            }
        } catch (const sql::Error &e) {
            qWarning() << e.message();
            ++failed;
        }
    };
    std::thread first(operatorSaving, 1), second(operatorSaving, 2);
    first.join();
    second.join();
    return {saved.load(), refused.load(), failed.load()};
}

// Today as document numbers carry it.
inline QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// The kind of that noun among a subsystem's kinds.
inline const documents::DocumentKind &kindNamed(const QList<const documents::DocumentKind *> &kinds,
                                                const QString &noun)
{
    for (const documents::DocumentKind *k : kinds) {
        if (k->noun == noun) {
            return *k;
        }
    }
    qFatal("no such kind");
}

} // namespace documentui
