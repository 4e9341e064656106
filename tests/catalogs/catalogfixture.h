// What the catalog tests share: a program folder with the shipped templates, an account book
// as the one connection, a main window that hosts the list windows, and the signed-in operator.
#pragma once

#include "support/bookfixture.h"
#include "support/testhost.h"
#include "support/ui.h"

#include "catalogs/catalogs.h"
#include "core/rights.h"
#include "core/session.h"
#include "core/shell/quickadd.h"
#include "core/shell/reportdesign.h"
#include "core/shell/windowregistry.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFile>

namespace catalogtest {

// A fresh book restored from the build's templates (the demonstration book's when sample is
// set), the list templates of the build's program folder, the code-table windows registered
// and hosted by a main window.
class Fixture : public BookFixture
{
public:
    explicit Fixture(bool sample = false)
    {
        const QDir source(QStringLiteral(NORLO_PROGRAM_DIR "/Report"));
        const QDir target(programFolder() + QStringLiteral("/Report"));
        target.mkpath(QStringLiteral("."));
        for (const QString &name : source.entryList({QStringLiteral("*.grf")}, QDir::Files)) {
            QFile::copy(source.filePath(name), target.filePath(name));
        }
        if (sample) {
            openSample();
        } else {
            openEmpty();
        }
        windows::clearRegistry();
        windows::clearQuickAdds();
        catalogs::registerWindows();
        windows::registerReportWindows(); // the designer of 设置
        windows::setHost(&host);
        windows::setBrowseCheck(
            [](const QString &key) { return canBrowse(session().currentUserId, key); });
        session().listRefreshOnSave = true;
        host.show();
    }

    ~Fixture()
    {
        host.closeAll();
        windows::setHost(nullptr);
        windows::setBrowseCheck({});
    }

    // An operator of the book holding these rights strings per menu key, signed in.
    void signIn(int id, const QString &no, const QString &name,
                const QList<QPair<QString, QString>> &rights)
    {
        addOperator(id, no, name, rights);
        signInAs(id, no, name);
    }

    // Every right under every menu key.
    void signInWithAllRights()
    {
        signIn(21, QStringLiteral("chen"), QStringLiteral("陈会计"), {});
        sql::exec(sql::mainConnection(),
                  QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                                 "SELECT 21, Menu_Key, '111111111' FROM T001_MENU"));
    }

    testhost::MainWindowHost host;
};

// The save and cancel buttons an edit window shows, in their order.
inline QStringList visibleButtons(QWidget *dialog)
{
    QStringList names;
    for (const char *name : {"CMD_SAVE_AND_ADD", "Cmd_Add", "CMD_EDIT", "CMD_CANCEL"}) {
        if (testui::child<QAbstractButton>(dialog, QLatin1String(name))->isVisible()) {
            names.append(QLatin1String(name));
        }
    }
    return names;
}

} // namespace catalogtest
