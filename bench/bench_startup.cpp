// Start-up to the account-book chooser: runs the program's own start-up road and leaves as soon
// as the chooser has painted its list, printing the time taken inside the process. The program
// folder is the first argument (default: the build's program folder). scripts/startup-time
// runs it on a prepared data folder and also measures the whole process from outside.
#include "core/process.h"
#include "core/startup/bookchooserwindow.h"
#include "core/startup/startuproad.h"
#include "platform/grid/grid.h"
#include "platform/paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace {
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("chooser painted after %lld ms in the process\n",
                        static_cast<long long>(m_clock.elapsed()));
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
    bool m_done = false;
};
} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    if (argc > 1) {
        paths::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    }
    FirstPaint probe(clock);
    core::startRoad();
    if (core::processEnding()) {
        std::fprintf(stderr, "the start-up ended the process (code %d)\n", core::processExitCode());
        return 1;
    }
    BookChooserWindow *chooser = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *c = qobject_cast<BookChooserWindow *>(w)) {
            chooser = c;
        }
    }
    if (!chooser) {
        std::fprintf(stderr, "no chooser on screen\n");
        return 1;
    }
    chooser->installEventFilter(&probe);
    return app.exec();
}
