// What the partner tests share: the goods tests' book, host and operator, the partner windows
// registered, and an area quick add standing in for the catalogs' area window.
#pragma once

#include "goodsfixture.h"

#include "goods/partners/partnerwindows.h"
#include "platform/messages.h"

namespace partnertest {

class Fixture : public goodstest::Fixture
{
public:
    Fixture()
    {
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
    }

    QString nextArea = QStringLiteral("东北");
    bool refreshFlagDuringQuickAdd = true;
};

} // namespace partnertest
