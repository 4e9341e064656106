// The start-up road on a fresh program folder: the template backups, install.ini, system.ini
// and LOCAL.dvt as an installation delivers them, and an empty data folder. The end of the
// process and the restart of the program are only recorded.
#pragma once

#include "bookfixture.h"

#include "core/process.h"
#include "core/startup/sqlservice.h"
#include "platform/files.h"
#include "platform/messages.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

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
        msg::seam::reset();
    }

    ~RoadFixture()
    {
        closeWindows();
        files::seam::reset();
        sqlservice::setControl({});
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

    QStringList started;
};
