// The book and windows the tests of the document subsystems share: the goods tests' book, host
// and operator holding every right, the windows a document window opens by name (pickers,
// catalog, partner and staff edit windows), the subsystem's own windows, the discount columns
// in use.
#pragma once

#include "goods/goodsfixture.h"

#include "catalogs/catalogs.h"
#include "goods/goods.h"
#include "goods/partners/partnerwindows.h"
#include "goods/staff/staffwindows.h"
#include "pickers/pickers.h"

namespace documentui {

class DocumentFixture : public goodstest::Fixture
{
public:
    explicit DocumentFixture(void (*registerOwnWindows)())
    {
        catalogs::registerWindows();
        goods::registerWindows();
        partners::registerWindows();
        staff::registerWindows();
        pickers::registerWindows();
        registerOwnWindows();
        session().isDiscount = 1;
        session().isBarCode = 1;
        session().isDPrice = 0;
        session().addRecordLei = 0;
        msg::seam::reset();
    }
};

} // namespace documentui
