#include "support/testmain.h"

#include "support/bookfixture.h"
#include "support/testengine.h"

#include "platform/sql/serverwait.h"
#include "platform/sql/sql.h"

#include <QGuiApplication>
#include <QSqlDriver>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <xcb/xcb.h>

namespace {

constexpr quint32 Painted = 0x2e8b57;    // what the window paints itself
constexpr quint32 BoxPainted = 0xffffe0; // and a box of it that scrolls
constexpr quint32 Cover = 0xff0000;      // the other window's
constexpr qint64 LockKey = 717171;

// The colour the screen shows at a point of the root window.
quint32 screenColour(xcb_connection_t *c, xcb_window_t root, int x, int y)
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(x), qint16(y), 1, 1, ~0u),
        nullptr);
    if (!image) {
        return 0xffffffff;
    }
    const uint8_t *b = xcb_get_image_data(image);
    const quint32 colour = (quint32(b[2]) << 16) | (quint32(b[1]) << 8) | b[0];
    free(image);
    return colour;
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Another program on the same display: it covers the window for a second and goes, then the
// window is taken off the screen and given back (minimised and restored), and each time what
// the screen shows of the window is read about a second later. Meanwhile the program waits
// for the server, whose lock it holds until it is done (with a server given), or runs a
// statement of its own until the other program is done.
struct OtherProgram
{
    xcb_window_t window = 0; // the program's window
    QString conninfo;
    std::atomic<bool> holding = false;
    std::atomic<bool> done = false;
    quint32 afterUncover = 0;
    quint32 afterRestore = 0;
    quint32 before = 0; // the window and its box as shown when the wait began
    quint32 boxBefore = 0;
    quint32 boxAfterUncover = 0;
    quint32 boxAfterRestore = 0;
    QString failure;

    void run()
    {
        PGconn *server = conninfo.isEmpty() ? nullptr : PQconnectdb(conninfo.toUtf8().constData());
        const auto query = [server](const char *statement) {
            if (server) {
                PQclear(PQexec(server, statement));
            }
        };
        if (server && PQstatus(server) != CONNECTION_OK) {
            failure = QString::fromUtf8(PQerrorMessage(server));
            PQfinish(server);
            holding = true;
            done = true;
            return;
        }
        query(qPrintable(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(LockKey)));
        holding = true;
        pause(1500); // the program waits for the lock by now, its panel shown
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr);
        const int x = at ? at->dst_x : 0;
        const int y = at ? at->dst_y : 0;
        free(at);
        before = screenColour(c, screen->root, x + 20, y + 20);
        boxBefore = screenColour(c, screen->root, x + 300, y + 260);
        // Over the window's whole area, as a window of another program placed there.
        const xcb_window_t cover = xcb_generate_id(c);
        const uint32_t values[] = {Cover, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, screen->root, qint16(x - 10),
                          qint16(y - 10), 420, 320, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(c, cover);
        xcb_flush(c);
        pause(1000);
        xcb_destroy_window(c, cover);
        xcb_flush(c);
        pause(1200);
        afterUncover = screenColour(c, screen->root, x + 20, y + 20);
        boxAfterUncover = screenColour(c, screen->root, x + 300, y + 260);
        xcb_unmap_window(c, window);
        xcb_flush(c);
        pause(300);
        xcb_map_window(c, window);
        xcb_flush(c);
        pause(1200);
        afterRestore = screenColour(c, screen->root, x + 20, y + 20);
        boxAfterRestore = screenColour(c, screen->root, x + 300, y + 260);
        xcb_disconnect(c);
        query(qPrintable(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(LockKey)));
        if (server) {
            PQfinish(server);
        }
        done = true;
    }
};

} // namespace

// While the program waits for the server, its windows still show themselves: a window that
// another program covered and uncovered, and one minimised and restored, show their own content
// again within about a second, though no input reaches them. So too while a long statement of
// the embedded engine runs on the thread that paints. On a virtual X display (the window
// system's own news of a window uncovered).
class TestServerWaitPaints : public QObject
{
    Q_OBJECT

private slots:
    // The wait: for the server's answer, or for a statement of seconds that the embedded engine
    // runs on the thread that paints (a book's upgrade under its window).
    void aWindowUncoveredOrRestoredRepaintsDuringTheWait()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X display (ctest runs this class on one of its own)");
        }
        BookFixture f;
        const QSqlDatabase db = f.openEmpty();
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(Painted));
        window.setPalette(palette);
        window.setGeometry(100, 100, 400, 300);
        // A box that scrolls (as a grid or a remark does) on its right half; the waiting panel
        // shows in the middle.
        auto *edit = new QTextEdit(&window);
        edit->setGeometry(200, 0, 200, 300);
        QPalette boxPalette = edit->palette();
        boxPalette.setColor(QPalette::Base, QColor::fromRgb(BoxPainted));
        edit->setPalette(boxPalette);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OtherProgram other;
        other.window = xcb_window_t(window.winId());
        if (testengine::onServer()) {
            other.conninfo = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' password='%5'")
                                 .arg(db.hostName())
                                 .arg(db.port())
                                 .arg(db.databaseName(), db.userName(), db.password());
            std::thread thread([&other] { other.run(); });
            while (!other.holding) {
                pause(10);
            }
            QVERIFY2(other.failure.isEmpty(), qPrintable(other.failure));
            // The program waits for the lock as long as the other program needs.
            sql::exec(db, QStringLiteral("SELECT set_config('lock_timeout', '0', false)"));
            sql::exec(db, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(LockKey));
            thread.join();
            sql::exec(db, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(LockKey));
        } else {
            // The statement counts until the other program is done.
            sqlite3 *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
            QCOMPARE(sqlite3_create_function_v2(
                         handle, "other_done", 0, SQLITE_UTF8, &other.done,
                         [](sqlite3_context *context, int, sqlite3_value **) {
                             const auto *done =
                                 static_cast<std::atomic<bool> *>(sqlite3_user_data(context));
                             sqlite3_result_int(context, done->load() ? 1 : 0);
                         },
                         nullptr, nullptr, nullptr),
                     SQLITE_OK);
            std::thread thread([&other] { other.run(); });
            qlonglong counted = 0;
            {
                const sql::KeepWindowsPainted painted(db);
                counted = sql::scalar(db, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT "
                                          "x + 1 FROM c WHERE other_done() = 0) "
                                          "SELECT COUNT(*) FROM c")
                              .toLongLong();
            }
            thread.join();
            QVERIFY(counted > 1);
        }
        QCOMPARE(QString::number(other.afterUncover, 16), QString::number(Painted, 16));
        QCOMPARE(QString::number(other.afterRestore, 16), QString::number(Painted, 16));
        QCOMPARE(QString::number(other.before, 16), QString::number(Painted, 16));
        QVERIFY(other.boxBefore != Cover && other.boxBefore != 0 && other.boxBefore != Painted);
        QCOMPARE(other.boxAfterUncover, other.boxBefore);
        QCOMPARE(other.boxAfterRestore, other.boxBefore);
    }
};

NORLO_TEST_ON_DISPLAY(TestServerWaitPaints)
#include "tst_serverwaitpaints.moc"
