// Lists as the books grow: every list window of the table listWindows (the area list, goods,
// clients, suppliers, staff, members, opening stock, and every list of every registered
// document kind: purchasing, sales, quotations, warehouse) over 100,000 and
// 1,000,000 rows of its table, and the Excel export and the PDF of a ten-column list of as many
// rows, on the embedded engine and on the PostgreSQL server that NORLO_BENCH_PG (or
// NORLO_TEST_PG) names, e.g.
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_lists
// Each case runs in a process of its own and prints its figures beside the goal and the floor
// measured in the same process:
//  - first screen, one line per list window: from the menu command to the window painted
//    with its rows; the floor is the first row of the window's table alone, and the memory
//    the process held before. A new catalog list joins the table listWindows; a new document kind
//    joins it by registering.
//  - untouched: the memory held and the rows read after 3 s idle past the first screen (a list
//    reads further rows only as it is scrolled, its total row summed by the engine; a report
//    goes on reading in the background).
//  - whole list: from the menu command, without the idle time, until the list scrolled to its
//    end has read every row.
//  - search drop-down: C_Search_Text's list shown with one name per area, and per staff file
//    (the table DropDowns); the floor is the list of a combo of one item.
//  - xlsx: the export of the ten-column list, its rows read as its window reads them; the floor
//    reads the same rows the same way and keeps none.
//  - pdf: that list grouped by goods as a PDF, of 10,000 rows and of all; the floor draws the
//    same cells' texts and lines with the PDF writer alone, their layout done beforehand.
//    10,000 rows give the median of three runs, as both their figures.
//  - picker: the goods and goods-type pickers to their first paint (table Pickers).
// `--rows N`, `--engine embedded|server`, `--only first-screen,picker,drop-down,xlsx,pdf` and
// `--windows F001_Goods,F001_Client` narrow the run; `--prepare FOLDER --rows N` makes the books
// and keeps them, for one case run by hand under a profiler: `--case xlsx --engine embedded
// --folder FOLDER --rows N`. The books are dropped at the end.
#include "app/programwindows.h"
#include "benchbook.h"
#include "benchfigures.h"
#include "book/book.h"
#include "core/documents/documentkind.h"
#include "core/goodspicker.h"
#include "core/goodstypepicker.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "movements.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "platform/sql/embedded_engine.h"
#include "platform/sql/engine.h"
#include "platform/sql/sql.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace benchfigures;

namespace {

constexpr int OperatorId = 21;

QString bookName(int rows)
{
    return QStringLiteral("Dbench_lists_%1").arg(rows);
}

// A list window of the bench: its registry name, the table its rows come from and the
// statement that fills that table with rows 1 .. N (the numbers as `i`, spelt seven digits
// wide as %1; %2 is today, which a document list's default date range shows). A table filled
// by an earlier row is filled once.
struct ListWindow
{
    QString window;
    QString caption;
    QString table;
    QString insert;
    bool fetches = true; // false: a list that shows none of the table's rows by design
};

// The catalogs' and master files' lists, then every list of every registered document kind.
QList<ListWindow> listWindows()
{
    QList<ListWindow> all = {
        {"F001_Area", "地区资料", "T001_Area", {}}, // filled with the other lists' rows below
        {"F001_Goods", "货品资料", "T001_Goods",
         "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Spec, Goods_Unit, "
         "Goods_Price, Area_ID, Upd_User) SELECT i, 'G' || %1, '货品' || %1, '规格' || (i % 7), "
         "'个', i % 100 + 0.5, i % 50 + 1, 'bench'"},
        {"F001_Client", "客户资料", "T001_Client",
         "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, Area_ID) "
         "SELECT i, 'C' || %1, '客户' || %1, i % 50 + 1"},
        {"F001_Supplier", "供应商资料", "T001_Supplier",
         "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO, Supplier_Name, Area_ID) "
         "SELECT i, 'S' || %1, '供应商' || %1, i % 50 + 1"},
        {"F001_Employee", "职员资料", "T001_Employee",
         "INSERT INTO T001_Employee (Employee_ID, Employee_No, Employee_Name) "
         "SELECT i, 'E' || %1, '职员' || %1"},
        {"F001_MemberInfo", "会员资料", "T001_MemberInfo",
         "INSERT INTO T001_MemberInfo (MemberInfo_ID, MemberInfo_NO, MemberInfo_Name) "
         "SELECT i, 'M' || %1, '会员' || %1"},
        {"F001_InitialStorage", "期初库存", "T001_InitialStorage",
         "INSERT INTO T001_InitialStorage (InitialStorage_ID, Store_ID, Goods_No, "
         "InitialStorage_Qty, InitialStorage_Cost, InitialStorage_Amount) "
         "SELECT i, 1, 'G' || %1, 10, 2.5, 25"},
    };
    // A document of each number, dated today, of client or supplier i and store 1 where the
    // kind has them: the lists join the partners' and stores' names.
    for (const documents::DocumentKind *k : documents::documentKinds()) {
        const documents::HeaderColumns &h = k->header;
        QStringList columns{h.id, h.number, h.date};
        QStringList values{QStringLiteral("i"), QStringLiteral("'N' || %1"), QStringLiteral("%2")};
        if (!h.partner.isEmpty()) {
            columns.append(h.partner);
            values.append(h.partner.startsWith(QLatin1String("Supplier"), Qt::CaseInsensitive)
                              ? QStringLiteral("'S' || %1")
                              : QStringLiteral("'C' || %1"));
        }
        if (!h.store.isEmpty()) {
            columns.append(h.store);
            values.append(QStringLiteral("1"));
        }
        for (const QString &amount : {h.sumQty, h.amount}) {
            if (!amount.isEmpty()) {
                columns.append(amount);
                values.append(QStringLiteral("10"));
            }
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) SELECT %3")
                                   .arg(k->headerTable, columns.join(QStringLiteral(", ")),
                                        values.join(QStringLiteral(", ")));
        all.append({k->listWindow, k->caption, k->headerTable, insert});
        for (const documents::DocumentList &other : k->otherLists) {
            all.append(
                {other.window, other.caption, k->headerTable, insert, !other.procedure.isEmpty()});
        }
    }
    return all;
}

const ListWindow *listWindow(const QList<ListWindow> &all, const QString &name)
{
    for (const ListWindow &w : all) {
        if (name == w.window) {
            return &w;
        }
    }
    return nullptr;
}

std::unique_ptr<sql::Engine> makeEngine(const QString &engine, const QString &folder)
{
    if (engine == QLatin1String("server")) {
        return benchbook::serverEngine(benchbook::serverSetting());
    }
    return std::make_unique<sql::EmbeddedEngine>(folder + QStringLiteral("/data"));
}

// ---- the books

void fillBook(const QSqlDatabase &db, int rows)
{
    const bool server = sql::isServer(db);
    const QString numbers =
        server ? QStringLiteral("generate_series(1, %1) AS n(i)").arg(rows) : QStringLiteral("n");
    const QString with =
        server ? QString()
               : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < %1) ")
                     .arg(rows);
    const QString padded = server ? QStringLiteral("lpad(CAST(i AS TEXT), 7, '0')")
                                  : QStringLiteral("substr('0000000' || i, -7)");
    sql::Transaction transaction(db);
    sql::exec(db, with + QStringLiteral("INSERT INTO T001_Area (Area_ID, Area_Name, Area_Remark, "
                                        "Upd_User, Upd_Date) SELECT i, '地区' || %1, "
                                        "'备注' || (i % 97), 'bench', '2024-03-01 10:20:30' "
                                        "FROM %2")
                             .arg(padded, numbers));
    // The other list windows' tables, one statement each.
    sql::exec(db, QStringLiteral("INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, "
                                 "'总仓') ON CONFLICT DO NOTHING"));
    const QString today =
        server ? QStringLiteral("CURRENT_DATE") : QStringLiteral("date('now', 'localtime')");
    QStringList filled;
    for (const ListWindow &w : listWindows()) {
        if (!w.insert.isEmpty() && !filled.contains(w.table)) {
            filled.append(w.table);
            const QString insert = QString(w.insert)
                                       .replace(QStringLiteral("%1"), padded)
                                       .replace(QStringLiteral("%2"), today);
            sql::exec(db, with + insert + QStringLiteral(" FROM ") + numbers);
        }
    }
    sql::runScript(db,
                   QStringLiteral("CREATE TABLE T_BenchRows (T_ID INTEGER PRIMARY KEY, "
                                  "T_Goods_No TEXT, T_Goods_Name TEXT, T_Spec TEXT, "
                                  "T_Date {datetime}, T_NO TEXT, T_Qty %1, T_Price %1, "
                                  "T_AMOUNT %1, T_CHECK TEXT)")
                       .arg(server ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL")));
    const QString goods = server ? QStringLiteral("lpad(CAST(i / 10 AS TEXT), 6, '0')")
                                 : QStringLiteral("substr('000000' || (i / 10), -6)");
    sql::exec(db, with + QStringLiteral("INSERT INTO T_BenchRows SELECT i, 'G' || %1, "
                                        "'货品名称' || (i / 10), '规格' || (i % 7), "
                                        "CAST('2024-03-' || %3 || ' 10:20:30' AS %5), "
                                        "'RN-20240301' || %2, i % 50 + 1, 12.5, "
                                        "(i % 50 + 1) * 12.5, "
                                        "CASE WHEN i % 2 = 1 THEN '已审' ELSE '未审' END FROM %4")
                             .arg(goods, padded,
                                  server ? QStringLiteral("lpad(CAST(i % 28 + 1 AS TEXT), 2, "
                                                          "'0')")
                                         : QStringLiteral("substr('0' || (i % 28 + 1), -2)"),
                                  numbers,
                                  server ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT")));
    sql::exec(db,
              QStringLiteral("INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                             "VALUES (?, 'bench', '测试员')"),
              {OperatorId});
    sql::exec(db,
              QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                             "SELECT ?, Menu_Key, '111111111' FROM T001_MENU"),
              {OperatorId});
    transaction.commit();
    if (server) {
        sql::exec(db, QStringLiteral("ANALYZE"));
    }
}

void makeBook(sql::Engine &engine, int rows)
{
    if (engine.exists(bookName(rows))) {
        engine.drop(bookName(rows));
    }
    book::restoreBackup(
        engine, QStringLiteral(NORLO_PROGRAM_DIR "/") + QLatin1String(book::EmptyBookTemplate),
        bookName(rows), {}, false);
    sql::ScopedConnection book(bookName(rows), engine);
    book::migrate(book.db(), book::Schema::Book);
    fillBook(book.db(), rows);
}

// ---- one case, in a process of its own

class Host : public QMainWindow, public windows::Host
{
public:
    Host()
    {
        setCentralWidget(m_mdi = new QMdiArea(this));
        resize(1200, 800);
    }
    QWidget *hostWidget() override { return this; }
    void addChild(QWidget *window) override { m_mdi->addSubWindow(window)->showMaximized(); }
    QWidget *findChildWindow(const QString &name) override
    {
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName() == name) {
                return sub->widget();
            }
        }
        return nullptr;
    }
    void activateChild(QWidget *) override {}

private:
    QMdiArea *m_mdi = nullptr;
};

// The program folder holds the shipped list templates.
void programFolder(const QString &folder)
{
    // The built program folder's templates: the code tables' are made by the build.
    const QDir source(QStringLiteral(NORLO_PROGRAM_DIR "/Report"));
    const QDir target(folder + QStringLiteral("/Report"));
    target.mkpath(QStringLiteral("."));
    for (const QString &name : source.entryList({QStringLiteral("*.grf")}, QDir::Files)) {
        QFile::copy(source.filePath(name), target.filePath(name));
    }
    paths::setProgramFolder(folder);
}

void signIn()
{
    session().currentUserId = OperatorId;
    session().currentUserNo = QStringLiteral("bench");
    session().currentUserName = QStringLiteral("测试员");
}

// Until nothing is left to do in the event loop (a list read in the background included).
template <typename Busy> void settle(Busy busy)
{
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (busy());
}

// ---- cases

// The list a window shows its rows in: the report viewer GR or the grid FG.
QAbstractItemModel *listModel(QWidget *window)
{
    if (auto *viewer = window->findChild<report::ReportViewer *>(QStringLiteral("GR"))) {
        return viewer->view()->model();
    }
    if (auto *grid = window->findChild<Grid *>(QStringLiteral("FG"))) {
        return grid->model();
    }
    std::fprintf(stderr, "%s shows no list\n", qPrintable(window->objectName()));
    std::exit(1);
}

// The rows of a table: what its list window, picker or drop-down is to show, counted apart
// from the way the window reads them.
double tableRows(const QString &table)
{
    return sql::scalar(sql::mainConnection(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))
        .toDouble();
}

// How many rows of its usual height the window's list (the viewer GR or a grid) has room for
// on its screen.
double screenRows(QWidget *window)
{
    const QTableView *view = nullptr;
    if (auto *viewer = window->findChild<report::ReportViewer *>(QStringLiteral("GR"))) {
        view = viewer->view();
    } else {
        view = window->findChild<Grid *>();
    }
    if (!view) {
        return 0;
    }
    return view->viewport()->height() / std::max(1, view->verticalHeader()->defaultSectionSize());
}

void firstScreen(Host &host, const ListWindow &list)
{
    // The window first, in a process that has read nothing of the book: the floor's and the
    // count's reads, done before it, left their rows in the process (the server's whole answer,
    // the embedded book's pages mapped) and the window's peak stood on them.
    QApplication::processEvents();
    put("floor_mib", residentMiB());
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    QWidget *window = windows::open(list.window);
    if (!window) {
        std::fprintf(stderr, "%s did not open\n", qPrintable(list.window));
        std::exit(1);
    }
    QApplication::processEvents();
    const QPixmap shot = host.grab();
    const double first = clock.nsecsElapsed() / 1e6;
    put("first_screen_ms", first);
    put("first_screen_mib", peakMiB());
    QAbstractItemModel *model = listModel(window);
    put("first_rows", model->rowCount());
    put("screen_rows", screenRows(window));
    put("messages", msg::seam::takeShown().size());
    // A few seconds untouched: a list reads further rows only as it is scrolled to them.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    put("idle_rows", model->rowCount());
    put("idle_mib", residentMiB());
    // Then scrolled to its end, as the view asks whenever its last row comes into sight.
    clock.restart();
    while (model->canFetchMore({})) {
        model->fetchMore({});
        QApplication::processEvents();
    }
    settle([&] { return model->canFetchMore({}); });
    put("whole_list_ms", first + clock.nsecsElapsed() / 1e6);
    put("whole_list_mib", peakMiB());
    put("shown_rows", model->rowCount());

    const QSqlDatabase db = sql::mainConnection();
    put("held_rows", list.fetches ? tableRows(list.table) : 0);
    double floor = 1e9;
    for (int run = 0; run < 3; ++run) { // the best of three: the server's caches warm
        clock.restart();
        QSqlQuery rows = sql::exec(db, QStringLiteral("SELECT * FROM %1").arg(list.table));
        rows.next();
        floor = std::min(floor, clock.nsecsElapsed() / 1e6);
    }
    put("floor_ms", floor);
}

// The pickers a document window opens over the book's rows, to their first paint: the goods
// picker over the goods, the goods-type picker over the types. (The order-line and settlement
// pickers read open lines of orders and documents: bench_purchasing, bench_sales and
// bench_salessettlement fill books of those.)
const char *const Pickers[] = {"F020_Goods_List", "F020_GoodsType_List"};

void picker(Host &host, const QString &name)
{
    QElapsedTimer clock;
    double painted = -1;
    int rows = -1;
    // The dialog is shown rather than run modally: it is painted and closed here.
    msg::seam::onNextDialog([&](QDialog *dialog) {
        QApplication::processEvents();
        const QPixmap shot = dialog->grab();
        painted = clock.nsecsElapsed() / 1e6;
        if (auto *grid = dialog->findChild<Grid *>()) {
            rows = grid->model()->rowCount();
            put("screen_rows", screenRows(dialog));
        } else if (auto *tree = dialog->findChild<QTreeWidget *>()) {
            // A tree is built whole: every type (and the root of them all).
            rows = 0;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                ++rows;
            }
            put("screen_rows", rows + 1e9);
        }
    });
    resetPeak();
    clock.start();
    if (name == QLatin1String(windows::GoodsPickerName)) {
        windows::pickGoods({QStringLiteral("F_Bench")}, &host);
    } else {
        windows::pickGoodsType(&host);
    }
    put("first_screen_ms", painted);
    put("first_screen_mib", peakMiB());
    put("first_rows", rows);
    put("messages", msg::seam::takeShown().size());
    // Counted after: the count reads the whole table, whose pages the picker's peak would hold.
    put("held_rows", tableRows(name == QLatin1String(windows::GoodsPickerName)
                                   ? QStringLiteral("T001_Goods")
                                   : QStringLiteral("T001_GoodsType")));
}

// The lists whose search drop-down the bench opens: the window and its search field.
struct DropDown
{
    const char *window;
    int field;
    const char *what;
    const char *table; // whose rows give one name each
};

const DropDown DropDowns[] = {
    {"F001_Area", 0, "one name per area", "T001_Area"},
    {"F001_Employee", 2, "one name per staff file", "T001_Employee"},
};

void dropDown(Host &, const QString &windowName)
{
    const DropDown *list = nullptr;
    for (const DropDown &d : DropDowns) {
        if (windowName == QLatin1String(d.window)) {
            list = &d;
        }
    }
    if (!list) {
        std::fprintf(stderr, "no drop-down of %s in the table\n", qPrintable(windowName));
        std::exit(1);
    }

    QComboBox one;
    one.addItem(QStringLiteral("地区0000001"));
    one.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    one.showPopup();
    QApplication::processEvents();
    put("floor_ms", clock.nsecsElapsed() / 1e6);
    one.hidePopup();

    // The list reads further rows only as it is scrolled to them: the names of the rows not
    // read yet come from the engine as the drop-down opens.
    QWidget *window = windows::open(QLatin1String(list->window));
    QApplication::processEvents();
    auto *field = window->findChild<QComboBox *>(QStringLiteral("C_Search_Field"));
    auto *text = window->findChild<QComboBox *>(QStringLiteral("C_Search_Text"));
    clock.restart();
    field->setCurrentIndex(list->field);
    emit field->activated(list->field);
    QApplication::processEvents();
    put("collect_ms", clock.nsecsElapsed() / 1e6);
    put("collect_mib", peakMiB());
    QApplication::processEvents();
    clock.restart();
    text->showPopup();
    QApplication::processEvents();
    put("drop_down_ms", clock.nsecsElapsed() / 1e6);
    put("shown_items", text->count());
    // Then scrolled to its end, as the user does to see every name: the names of the rows not
    // read yet come a batch at a time.
    clock.restart();
    QAbstractItemView *names = text->view();
    while (names->model()->canFetchMore({})) {
        names->scrollToBottom();
        QApplication::processEvents();
    }
    put("scrolled_ms", clock.nsecsElapsed() / 1e6);
    put("scrolled_mib", peakMiB());
    text->hidePopup();
    put("items", text->count());
    put("held_rows", tableRows(QLatin1String(list->table)));
    put("messages", msg::seam::takeShown().size());
}

void xlsx(Host &)
{
    // The rows are read as a list window reads them (openRows): on the server from a cursor a
    // batch at a time, where a plain statement would bring the whole result into the program
    // first. The floor reads them on the same reader as the export, so the pages the engine
    // caches or maps for it are those the export uses again, not a second copy beside them.
    const QSqlDatabase db = sql::mainConnection();
    const QString statement = QStringLiteral("SELECT * FROM T_BenchRows ORDER BY T_ID");
    QElapsedTimer clock;
    clock.start();
    {
        QSqlQuery rows = sql::openRows(db, statement);
        while (rows.next()) {
            for (int c = 0; c < 10; ++c) {
                const QVariant v = rows.value(c);
                Q_UNUSED(v);
            }
        }
    }
    put("floor_ms", clock.nsecsElapsed() / 1e6);
    put("floor_mib", residentMiB());
    resetPeak();

    QTemporaryDir dir;
    report::Report r;
    r.setReportTemplate(movements::listTemplate(false));
    QObject::connect(&r, &report::Report::FetchRecord, &r, [&] {
        QSqlQuery rows = sql::openRows(db, statement);
        fillReportFromRecordset(&r, rows);
    });
    movements::handleAsAWindow(r);
    clock.restart();
    const QString file = dir.filePath(QStringLiteral("export.xlsx"));
    if (!r.exportExcel(file, false, false)) {
        std::fprintf(stderr, "export failed\n");
        std::exit(1);
    }
    put("xlsx_ms", clock.nsecsElapsed() / 1e6);
    put("xlsx_mib", peakMiB());
    put("file_mib", QFile(file).size() / 1048576.0);
    put("written_rows", r.recordCount());
    put("messages", msg::seam::takeShown().size());
    put("held_rows", tableRows(QStringLiteral("T_BenchRows"))); // after the peak: another read
}

// The PDF of the first `limit` rows. The floor is the writer's own work on the same cells:
// the rows fetched and laid out in bands, each page's texts formatted and shaped beforehand
// (not timed), then those texts and the cells' lines drawn, 40 rows a page.
void pdf(Host &, int limit)
{
    const QSqlDatabase db = sql::mainConnection();
    report::Report r;
    r.setReportTemplate(movements::listTemplate(true));
    QObject::connect(&r, &report::Report::FetchRecord, &r, [&] {
        QSqlQuery rows = sql::exec(
            db, QStringLiteral("SELECT * FROM T_BenchRows ORDER BY T_ID LIMIT ?"), {limit});
        fillReportFromRecordset(&r, rows);
    });
    movements::handleAsAWindow(r);
    QTemporaryDir dir;
    // The fonts are loaded once a program runs: a small PDF first, as the warm-up.
    const int wanted = limit;
    limit = 50;
    r.exportPdf(dir.filePath(QStringLiteral("warm-up.pdf")));
    limit = wanted;
    // The figure of a small list is the median of three runs: one run swings with the load of
    // the machine by more than the margin of its goal.
    const int runs = limit <= 10000 ? 3 : 1;
    std::vector<double> times;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        if (!r.exportPdf(dir.filePath(QStringLiteral("report.pdf")))) {
            std::fprintf(stderr, "PDF failed\n");
            std::exit(1);
        }
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    put("pdf_ms", times.at(times.size() / 2));
    put("pdf_mib", peakMiB());

    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Droid Sans Fallback")});
    font.setPointSizeF(9 * 96.0 / 600);
    constexpr int RowsAPage = 40;
    std::vector<double> floors;
    for (int run = 0; run < runs; ++run) {
        QPdfWriter writer(dir.filePath(QStringLiteral("floor.pdf")));
        writer.setResolution(600);
        QPainter p(&writer);
        p.scale(600 / 96.0, 600 / 96.0);
        p.setFont(font);
        double drawing = 0;
        std::vector<std::unique_ptr<QTextLayout>> page;
        QList<QRectF> lines;
        for (int first = 0; first < r.bands().size(); first += RowsAPage) {
            page.clear();
            const int last = std::min(int(r.bands().size()), first + RowsAPage);
            for (int b = first; b < last; ++b) {
                const report::FormattedSection s = r.formatBand(b);
                for (int i = 0; i < s.count(); ++i) {
                    auto layout = std::make_unique<QTextLayout>(s.text(i), font, &writer);
                    layout->setCacheEnabled(true);
                    layout->beginLayout();
                    layout->createLine().setLineWidth(1e6);
                    layout->endLayout();
                    page.push_back(std::move(layout));
                }
                page.push_back(nullptr); // the end of a row
            }
            clock.restart();
            if (first > 0) {
                writer.newPage();
            }
            int row = 0;
            int column = 0;
            for (const auto &cell : page) {
                if (!cell) {
                    p.setPen(QPen(Qt::black, 0.75));
                    p.drawRects(lines.constData(), int(lines.size()));
                    lines.clear();
                    ++row;
                    column = 0;
                    continue;
                }
                const QRectF rect(50 + column++ * 70, 80 + row * 22, 70, 22);
                p.setPen(Qt::black);
                cell->draw(&p, rect.topLeft() + QPointF(3, 4));
                lines.append(rect);
            }
            drawing += clock.nsecsElapsed() / 1e6;
        }
        clock.restart();
        p.end();
        floors.push_back(drawing + clock.nsecsElapsed() / 1e6);
    }
    std::sort(floors.begin(), floors.end());
    put("floor_ms", floors.at(floors.size() / 2));
}

int runOne(const QString &name, const QString &engineName, const QString &folder, int rows,
           int limit, const QString &windowName)
{
    QTemporaryDir program;
    programFolder(program.path());
    sql::setEngine(makeEngine(engineName, folder));
    book::openBook(bookName(rows));
    signIn();
    Host host;
    windows::setHost(&host);
    host.show();
    QApplication::processEvents();
    msg::seam::enable(); // a window's message is counted, not waited on
    if (name == QLatin1String("first-screen")) {
        const QList<ListWindow> all = listWindows();
        const ListWindow *list = listWindow(all, windowName);
        if (!list) {
            std::fprintf(stderr, "no list window %s in the table\n", qPrintable(windowName));
            return 1;
        }
        firstScreen(host, *list);
    } else if (name == QLatin1String("picker")) {
        picker(host, windowName);
    } else if (name == QLatin1String("drop-down")) {
        dropDown(host, windowName);
    } else if (name == QLatin1String("xlsx")) {
        xlsx(host);
    } else if (name == QLatin1String("pdf")) {
        pdf(host, limit > 0 ? limit : rows);
    }
    return 0;
}

// ---- the driver

struct Options
{
    QList<int> rows{100000, 1000000};
    QStringList engines{QStringLiteral("embedded"), QStringLiteral("server")};
    QStringList cases{QStringLiteral("first-screen"), QStringLiteral("picker"),
                      QStringLiteral("drop-down"), QStringLiteral("xlsx"), QStringLiteral("pdf")};
    QStringList windows; // empty: every list window of the table
};

// The rows a window read beside those its book holds for it: a first screen full (all of them,
// when they are fewer) and, scrolled to its end, every one; a window that read fewer, or said
// a failure, fails the bench: it timed an empty or a short window. `scrolled`: the case
// scrolled the list to its end.
Row rowsRead(const QString &what, const QString &count, const QString &engine, const Figures &f,
             bool scrolled = true)
{
    const double held = f.value("held_rows");
    const double first = f.value("first_rows");
    const double wanted = std::min(held, f.value("screen_rows"));
    QString value = QStringLiteral("%1 first").arg(first);
    QList<Limit> limits{{wanted - first, 1}, {f.value("messages"), 1}};
    if (scrolled) {
        const double shown = f.value("shown_rows");
        value += QStringLiteral(", %1 scrolled to the end").arg(shown);
        limits.append({held - shown, 1});
    }
    return {what + QStringLiteral(", rows read"),
            count,
            engine,
            value,
            scrolled ? QStringLiteral(">= %1 first, >= %2 in all").arg(wanted).arg(held)
                     : QStringLiteral(">= %1 first").arg(wanted),
            QStringLiteral("%1 held").arg(held),
            limits};
}

int drive(const Options &options)
{
    QTemporaryDir folder;
    QList<Row> table;
    for (const QString &engineName : options.engines) {
        if (engineName == QLatin1String("server") && benchbook::serverSetting().isEmpty()) {
            std::printf("no server named (NORLO_BENCH_PG): the server engine is left out\n");
            continue;
        }
        auto engine = makeEngine(engineName, folder.path());
        for (const int rows : options.rows) {
            makeBook(*engine, rows);
            const auto run = [&](const char *name, int limit = 0, const QString &window = {}) {
                return runCase({QStringLiteral("--case"), QLatin1String(name),
                                QStringLiteral("--engine"), engineName, QStringLiteral("--folder"),
                                folder.path(), QStringLiteral("--rows"), QString::number(rows),
                                QStringLiteral("--limit"), QString::number(limit),
                                QStringLiteral("--window"), window});
            };
            const QString count = QLocale::c().toString(rows);
            for (const ListWindow &list : listWindows()) {
                const QString name = list.window;
                if (!options.cases.contains(QLatin1String("first-screen")) ||
                    (!options.windows.isEmpty() && !options.windows.contains(name))) {
                    continue;
                }
                const Figures first = run("first-screen", 0, name);
                const QString what = QStringLiteral("%1 %2 window opened").arg(name, list.caption);
                table.append({what + QStringLiteral(" to its first screen, time"),
                              count,
                              engineName,
                              number(first.value("first_screen_ms"), "ms"),
                              QStringLiteral("< 300 ms"),
                              number(first.value("floor_ms"), "ms"),
                              {{first.value("first_screen_ms"), 300}}});
                table.append({what + QStringLiteral(" to its first screen, peak memory"),
                              count,
                              engineName,
                              number(first.value("first_screen_mib"), "MiB"),
                              QStringLiteral("< 150 MiB"),
                              number(first.value("floor_mib"), "MiB"),
                              {{first.value("first_screen_mib"), 150}}});
                table.append(rowsRead(what, count, engineName, first));
                table.append({what + QStringLiteral(", after 3 s untouched"), count, engineName,
                              number(first.value("idle_mib"), "MiB") +
                                  QStringLiteral(" (%1 rows)").arg(first.value("idle_rows")),
                              QStringLiteral("-"), QStringLiteral("-")});
                table.append({what + QStringLiteral(", its list scrolled to its end"), count,
                              engineName,
                              number(first.value("whole_list_ms"), "ms") + QStringLiteral(", ") +
                                  number(first.value("whole_list_mib"), "MiB") +
                                  QStringLiteral(" (%1 rows)").arg(first.value("shown_rows")),
                              QStringLiteral("-"), QStringLiteral("-")});
            }
            for (const char *p : Pickers) {
                const QString name = QLatin1String(p);
                if (!options.cases.contains(QLatin1String("picker")) ||
                    (!options.windows.isEmpty() && !options.windows.contains(name))) {
                    continue;
                }
                const Figures shown = run("picker", 0, name);
                table.append({name + QStringLiteral(" picker opened to its first screen"),
                              count,
                              engineName,
                              number(shown.value("first_screen_ms"), "ms") + QStringLiteral(", ") +
                                  number(shown.value("first_screen_mib"), "MiB") +
                                  (shown.value("first_rows") >= 0
                                       ? QStringLiteral(" (%1 rows)").arg(shown.value("first_rows"))
                                       : QString()),
                              QStringLiteral("< 300 ms, < 150 MiB"),
                              QStringLiteral("-"),
                              {{shown.value("first_screen_ms"), 300},
                               {shown.value("first_screen_mib"), 150}}});
                table.append(
                    rowsRead(name + QStringLiteral(" picker"), count, engineName, shown, false));
            }
            for (const DropDown &d : DropDowns) {
                const QString name = QLatin1String(d.window);
                if (!options.cases.contains(QLatin1String("drop-down")) ||
                    (!options.windows.isEmpty() && !options.windows.contains(name))) {
                    continue;
                }
                const Figures drop = run("drop-down", 0, name);
                table.append({name + QStringLiteral(" C_Search_Text drop-down shown"),
                              count,
                              engineName,
                              number(drop.value("drop_down_ms"), "ms") +
                                  QStringLiteral(" (%1 items)").arg(drop.value("shown_items")),
                              QStringLiteral("< 50 ms"),
                              number(drop.value("floor_ms"), "ms"),
                              {{drop.value("drop_down_ms"), 50}}});
                table.append({name + QStringLiteral(" C_Search_Text names collected"),
                              count,
                              engineName,
                              number(drop.value("collect_ms"), "ms") + QStringLiteral(", ") +
                                  number(drop.value("collect_mib"), "MiB") +
                                  QStringLiteral("; scrolled to its end %1, %2 (%3 items)")
                                      .arg(number(drop.value("scrolled_ms"), "ms"),
                                           number(drop.value("scrolled_mib"), "MiB"))
                                      .arg(drop.value("items")),
                              QStringLiteral(">= %1 items").arg(drop.value("held_rows")),
                              QStringLiteral("-"),
                              {{drop.value("held_rows") - drop.value("items"), 1},
                               {drop.value("messages"), 1}}});
            }
            if (options.cases.contains(QLatin1String("xlsx"))) {
                const Figures book = run("xlsx");
                table.append({QStringLiteral("Excel export of a 10-column list, time"), count,
                              engineName, number(book.value("xlsx_ms"), "ms"),
                              QStringLiteral("linear"), number(book.value("floor_ms"), "ms")});
                table.append({QStringLiteral("Excel export of a 10-column list, peak memory"),
                              count,
                              engineName,
                              number(book.value("xlsx_mib"), "MiB"),
                              QStringLiteral("< 250 MB"),
                              number(book.value("floor_mib"), "MiB"),
                              {{book.value("xlsx_mib"), 250e6 / (1024.0 * 1024.0)}}});
                table.append({QStringLiteral("Excel export of a 10-column list, rows written"),
                              count,
                              engineName,
                              QString::number(book.value("written_rows"), 'f', 0),
                              QStringLiteral(">= %1").arg(book.value("held_rows"), 0, 'f', 0),
                              QStringLiteral("%1 held").arg(book.value("held_rows"), 0, 'f', 0),
                              {{book.value("held_rows") - book.value("written_rows"), 1},
                               {book.value("messages"), 1}}});
            }
            if (options.cases.contains(QLatin1String("pdf"))) {
                // The goal is set for 10,000 grouped rows; the first book prints them too.
                QList<int> counts{rows};
                if (rows == options.rows.first()) {
                    counts.prepend(10000);
                }
                for (const int limit : counts) {
                    const Figures printed = run("pdf", limit);
                    table.append(
                        {QStringLiteral("PDF of a 10-column list grouped by goods"),
                         QLocale::c().toString(limit), engineName,
                         number(printed.value("pdf_ms"), "ms") + QStringLiteral(", ") +
                             number(printed.value("pdf_mib"), "MiB"),
                         limit == 10000 ? QStringLiteral("< 600 ms") : QStringLiteral("linear"),
                         number(printed.value("floor_ms"), "ms"),
                         limit == 10000 ? QList<Limit>{{printed.value("pdf_ms"), 600}}
                                        : QList<Limit>{}});
                }
            }
            engine->drop(bookName(rows));
        }
    }
    return printTable(table);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchbook::raiseServerBound();
    registerProgramWindows(); // the document kinds with their windows
    const QStringList args = app.arguments();
    const auto option = [&](const char *name) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    try {
        if (!option("--prepare").isEmpty()) {
            // Books kept in that folder, for profiling one case by hand with --case.
            for (const QString &engineName :
                 {QStringLiteral("embedded"), QStringLiteral("server")}) {
                if (engineName == QLatin1String("embedded") ||
                    !benchbook::serverSetting().isEmpty()) {
                    makeBook(*makeEngine(engineName, option("--prepare")),
                             option("--rows").toInt());
                }
            }
            return 0;
        }
        if (!option("--case").isEmpty()) {
            return runOne(option("--case"), option("--engine"), option("--folder"),
                          option("--rows").toInt(), option("--limit").toInt(), option("--window"));
        }
        Options options;
        if (!option("--rows").isEmpty()) {
            options.rows = {option("--rows").toInt()};
        }
        if (!option("--engine").isEmpty()) {
            options.engines = {option("--engine")};
        }
        if (!option("--only").isEmpty()) {
            options.cases = option("--only").split(u',');
        }
        if (!option("--windows").isEmpty()) {
            options.windows = option("--windows").split(u',');
        }
        return drive(options);
    } catch (const sql::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
