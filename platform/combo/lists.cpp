/*
 * Fills combo boxes with fixed choices and leaves none chosen.
 */
#include "platform/combo/lists.h"

#include "platform/combo/multicolumncombo.h"

namespace {
// Clearing first keeps a second call from doubling the items. The index is reset last because
// QComboBox selects the first item added to an empty list.
void fillFixedList(MultiColumnCombo *combo, const QStringList &items)
{
    combo->clearRowSet();
    combo->setListRowHeightTwips(300);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}
} // namespace

void fillInvoiceTypeList(MultiColumnCombo *combo)
{
    fillFixedList(combo,
                  {QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值发票")});
}

void fillFreightPayerList(MultiColumnCombo *combo)
{
    fillFixedList(combo,
                  {QStringLiteral("寄方付"), QStringLiteral("收方付"), QStringLiteral("第三方付")});
}
