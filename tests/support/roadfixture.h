// The start-up road on a fresh program folder: the template backups, install.ini, system.ini
// and LOCAL.dvt as an installation delivers them, and an empty data folder. The end of the
// process and the restart of the program are only recorded.
#pragma once

#include "support/bookfixture.h"

#include "core/process.h"
#include "core/startup/bookchooserwindow.h"
#include "core/startup/splashwindow.h"
#include "core/startup/sqlservice.h"
#include "platform/files.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>

class RoadFixture : public BookFixture
{
public:
    RoadFixture()
    {
        QFile::copy(QStringLiteral(NORLO_SOURCE_DIR "/app/system.ini"), programFile("system.ini"));
        QFile::setPermissions(programFile("system.ini"), QFile::ReadOwner | QFile::WriteOwner);
        localstore::createDelivered(programFile("LOCAL.dvt"));
        core::processseam::intercept(true);
        core::processseam::reset();
        files::seam::setProgramStarter([this](const QString &program, const QStringList &) {
            started.append(program);
            return true;
        });
        // The splash waits until the test lets its time pass.
        SplashWindow::setClock([this](int ms, QObject *context, std::function<void()> elapsed) {
            splashWait = ms;
            m_splash = context;
            m_splashElapsed = std::move(elapsed);
        });
        msg::seam::reset();
        closeLoginNoticeWhenShown();
    }

    ~RoadFixture()
    {
        closeWindows();
        files::seam::reset();
        sqlservice::setControl({});
        SplashWindow::setClock({});
        core::processseam::reset();
        msg::seam::reset();
    }

    // Every window the road left open goes, with its pending deletion.
    static void closeWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isWindow() && w->objectName().startsWith(QLatin1String("F000_"))) {
                w->hide();
                w->deleteLater();
            }
            if (w->objectName() == QLatin1String("MDIFrm_Main")) {
                w->hide();
                w->deleteLater();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The database names the chooser lists, in its order.
    static QStringList bookNames(BookChooserWindow *chooser)
    {
        QStringList names;
        for (int row = 1; row < chooser->grid()->rows(); ++row) {
            if (!chooser->grid()->textMatrix(row, 1).isEmpty()) {
                names.append(chooser->grid()->textMatrix(row, 1));
            }
        }
        return names;
    }

    // The visible top-level window of that class, or nullptr.
    template <typename T> static T *shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                return t;
            }
        }
        return nullptr;
    }

    // The program ends (as a kill ends it: nothing is tidied) and starts again on the same
    // computer and server; the road is not yet started.
    void restartProgram()
    {
        closeWindows();
        localstore::close();
        QSqlDatabase::database(QLatin1String(sql::MainConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(sql::MainConnection));
        session() = Session();
        sql::setStepHook({});
        sql::setEngine(testengine::restart(path(QStringLiteral("data"))));
        core::processseam::reset();
        msg::seam::reset();
        closeLoginNoticeWhenShown();
        started.clear();
    }

    // The splash's time passes (when a splash still waits for it).
    void passSplashTime()
    {
        if (m_splash) {
            m_splash = nullptr;
            m_splashElapsed();
        }
    }

    // The dialogs a first start shows without being asked: on a server, the notice of the
    // program login's password.
    static QStringList loginNotice()
    {
        return testengine::onServer() ? QStringList{"F000_ProgramLogin"} : QStringList();
    }

    // A first start on a server shows the program login's password once: closed as the
    // administrator closes it, wherever a test does not queue a callback for it.
    static void closeLoginNoticeWhenShown()
    {
        for (const QString &notice : loginNotice()) {
            msg::seam::onAnyDialog(notice, [](QDialog *dialog) { dialog->reject(); });
        }
    }

    // Queues the closing of each dialog named, in their order, as a user closes it without a
    // choice, each checking that the dialog that opened is the one named.
    static void closeDialogs(const QStringList &names)
    {
        for (const QString &name : names) {
            msg::seam::onNextDialog([name](QDialog *dialog) {
                QCOMPARE(dialog->objectName(), name);
                dialog->reject();
            });
        }
    }

    QStringList started;
    int splashWait = 0; // how long the last splash asked to be shown, in ms

private:
    QPointer<QObject> m_splash;
    std::function<void()> m_splashElapsed;
};
