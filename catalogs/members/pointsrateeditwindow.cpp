#include "catalogs/members/pointsrateeditwindow.h"

#include "platform/numbers.h"
#include "platform/sql/sql.h"

namespace catalogs {

QString PointsRateEditWindow::inUseMessage()
{
    return QStringLiteral("提示:该单在会员信息表中已经被引用,如果你确认要修改该单,"
                          "请先修正会员信息表中的引用.");
}

void PointsRateEditWindow::checkStored(const QSqlDatabase &db, bool adding)
{
    CatalogEditWindow::checkStored(db, adding);
    // A rate set to zero switches the points off and may be stored whoever uses it.
    if (adding || numericValue(boxText(QStringLiteral("Score_Change"))) == 0) {
        return;
    }
    sql::lockForAllocation(db, QStringLiteral("T001_MemberInfo"));
    if (!sql::scalar(db, QStringLiteral("SELECT 1 FROM T001_MemberInfo WHERE MemberScore_ID = ?"),
                     {recordId()})
             .isNull()) {
        throw Refusal{inUseMessage(), box(QStringLiteral("Score_Change"))};
    }
}

} // namespace catalogs
