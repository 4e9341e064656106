// F001_MemberScore_Auto, the points-rate edit window: the catalog edit window that refuses
// to change a rate that member cards use to anything but zero.
#pragma once

#include "catalogs/frames.h"

namespace catalogs {

class PointsRateEditWindow : public CatalogEditWindow
{
    Q_OBJECT

public:
    using CatalogEditWindow::CatalogEditWindow;

    static QString inUseMessage();

protected:
    void checkStored(const QSqlDatabase &db, bool adding) override;
};

} // namespace catalogs
