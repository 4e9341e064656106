// What the partner tests share: the demonstration book as the one connection, the shipped list
// templates, the partner windows registered and hosted by a main window, an operator holding
// every right, and an area quick add standing in for the catalogs' area window.
#pragma once

#include "support/bookfixture.h"
#include "support/testhost.h"
#include "support/ui.h"

#include "core/rights.h"
#include "core/session.h"
#include "core/shell/quickadd.h"
#include "core/shell/windowregistry.h"
#include "goods/partners/partnerwindows.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFile>

namespace partnertest {

class Fixture : public BookFixture
{
public:
    Fixture()
    {
        const QDir source(QStringLiteral(NORLO_SOURCE_DIR "/Report"));
        const QDir target(programFolder() + QStringLiteral("/Report"));
        target.mkpath(QStringLiteral("."));
        for (const QString &name : source.entryList({QStringLiteral("*.grf")}, QDir::Files)) {
            QFile::copy(source.filePath(name), target.filePath(name));
        }
        openSample();
        windows::clearRegistry();
        windows::clearQuickAdds();
        partners::registerWindows();
        // The area window belongs to the catalogs; here its quick add adds the area named
        // next and notes whether the list windows were to be left alone.
        windows::registerQuickAdd(QStringLiteral("F001_Area_Auto"), [this](QWidget *) {
            refreshFlagDuringQuickAdd = session().listRefreshOnSave;
            const QVariant id = sql::scalar(sql::mainConnection(),
                                            "SELECT COALESCE(MAX(Area_ID), 0) + 1 FROM T001_Area");
            sql::exec(sql::mainConnection(),
                      "INSERT INTO T001_Area (Area_ID, Area_Name) VALUES (?, ?)", {id, nextArea});
            return windows::QuickAddResult{id, nextArea};
        });
        windows::setHost(&host);
        windows::setBrowseCheck(
            [](const QString &key) { return canBrowse(session().currentUserId, key); });
        session().listRefreshOnSave = true;
        addOperator(21, QStringLiteral("chen"), QStringLiteral("陈会计"), {});
        sql::exec(sql::mainConnection(),
                  QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                                 "SELECT 21, Menu_Key, '111111111' FROM T001_MENU"));
        signInAs(21, QStringLiteral("chen"), QStringLiteral("陈会计"));
        host.show();
    }

    ~Fixture()
    {
        host.closeAll();
        windows::setHost(nullptr);
        windows::setBrowseCheck({});
    }

    testhost::MainWindowHost host;
    QString nextArea = QStringLiteral("东北");
    bool refreshFlagDuringQuickAdd = true;
};

} // namespace partnertest
