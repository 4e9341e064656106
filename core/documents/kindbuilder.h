// Builders of document kinds: what every goods document shares, made from its noun, its table
// prefix and its partner, and the small pieces a kind adds or changes, placed by name. A kind
// of purchasing, sales or the warehouse is then this row and the few values that differ.
#pragma once

#include "core/documents/documentkind.h"

namespace documents {

enum class Partner { Supplier, Client, None };

// The names of a goods document: the tables <T><prefix>_<noun>A and B, the procedures
// P<prefix>_..., the templates R<prefix>_..., the windows and the number.
struct GoodsDocumentNames
{
    QString tablePrefix;  // "002": T002_, P002_, R002_
    QString noun;         // ReceivingNote
    QString listWindow;   // F002_ReceivingNoteA
    QString caption;      // 采购收货单
    QString menuKey;      // M002_ReceivingNoteA
    QString numberPrefix; // RN-
    QString numberSearch; // 收货单号: the first search field
    Partner partner = Partner::Supplier;
    // The checks' messages: the number left empty, the date not a date.
    QString numberMissingMessage{};
    QString badDateMessage{};
};

// A goods document: its tables, columns, procedures and templates, the number and the date,
// the partner box (none without a partner), the whole-document discount, the totals, the
// employee, operator and remark boxes, the checks of the number, the date and the partner,
// and the fourteen-column line grid (own or source line id, bar code ... amount, source
// number, remark, a last hidden column).
DocumentKind goodsDocument(const GoodsDocumentNames &names);

// The drop-down of suppliers or of clients.
PartnerSpec partnerSpec(Partner partner);

// A header box.
HeaderField box(FieldKind kind, const QString &column, const QString &label, const QString &name,
                int row, int half, Area area = Area::Top);
// A drop-down of a pickable catalog (pickableCatalog) writing its id into the column.
HeaderField catalogBox(const QString &catalog, const QString &column, const QString &label,
                       const QString &name, int row, int half, PickFocus focus = {});
// A column of the line grid.
GridColumn gridColumn(const char *caption, int twips, Qt::Alignment alignment = {},
                      const char *format = "", bool hidden = false);

// The kind's box writing the column, or of that kind; a default box when it has none.
HeaderField fieldOf(const DocumentKind &kind, FieldKind fieldKind);
HeaderField fieldOfColumn(const DocumentKind &kind, const QString &column);

// The boxes inserted after the box that writes the column (or has that box name), in their
// order; at the end when none does.
void placeAfter(DocumentKind &kind, const QString &column, const QList<HeaderField> &fields);
// The box that writes the column (or has that box name) changed in place.
void changeField(DocumentKind &kind, const QString &column,
                 const std::function<void(HeaderField &)> &change);
// The line grid's column of that caption, -1 when none; removed (the column indices of the
// grid that follow it move one to the left).
int gridColumnOf(const DocumentKind &kind, const QString &caption);
void removeGridColumn(DocumentKind &kind, const QString &caption);

} // namespace documents
