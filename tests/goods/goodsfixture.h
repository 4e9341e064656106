// What the tests of the goods, partner and staff windows share: the demonstration book as the
// one connection, the shipped templates in the program folder, a main window hosting the list
// windows, and an operator holding every right, signed in. Each subsystem's fixture registers
// its own windows on top.
#pragma once

#include "support/bookfixture.h"
#include "support/testhost.h"
#include "support/ui.h"

#include "core/rights.h"
#include "core/session.h"
#include "core/shell/quickadd.h"
#include "core/shell/windowregistry.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace goodstest {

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
};

// Picks the goods type of that caption in the goods-type picker the next dialog is.
inline void pickTypeNext(const QString &caption)
{
    msg::seam::onNextDialog([caption](QDialog *picker) {
        QTreeWidget *tree = testui::child<QTreeWidget>(picker, QStringLiteral("Dtv"));
        testui::doubleClickNode(tree, testui::node(tree, caption));
    });
}

} // namespace goodstest
