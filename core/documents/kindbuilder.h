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
    QString editWindow{}; // F002_ReceivingNoteA_Auto
};

// A goods document: its tables, columns, procedures and templates, the number and the date,
// the partner box (none without a partner), the whole-document discount, the totals, the
// employee, operator and remark boxes, the checks of the number, the date and the partner,
// and the fourteen-column line grid (own or source line id, bar code ... amount, source
// number, remark, a last hidden column).
DocumentKind goodsDocument(const GoodsDocumentNames &names);

// A money document (a payment, a receipt, a prepayment): its tables, columns, procedures and
// templates named as a goods document's, the partner and the number, no goods and no boxes
// yet; the kind adds its settlement grid or none, its boxes and its checks.
DocumentKind moneyDocument(const GoodsDocumentNames &names);

// The drop-down of suppliers or of clients.
PartnerSpec partnerSpec(Partner partner);

// A header box.
HeaderField box(FieldKind kind, const QString &column, const QString &label, const QString &name,
                int row, int half, Area area = Area::Top);
// A drop-down of a pickable catalog (pickableCatalog) writing its id into the column.
HeaderField catalogBox(const QString &catalog, const QString &column, const QString &label,
                       const QString &name, int row, int half, PickFocus focus = {});
// The store drop-down T_Store_Name writing Store_ID, its name read back from Store_Name.
HeaderField storeBox(const QString &label = QStringLiteral("仓    库"), int row = 1, int half = 0);
// The pay-type drop-down T_PayType_Name writing PayType_ID, and the account drop-down
// T_Account_Name writing Account_ID, each with where the focus goes after a pick.
HeaderField payTypeBox(const QString &label, int row, int half, PickFocus focus);
HeaderField accountBox(const QString &label, int row, int half, PickFocus focus);
// The checks that a store, a pay type and an account were picked, refusing with the message.
HeaderCheck storePicked(const QString &message = QStringLiteral("提示:仓库不能为空."));
HeaderCheck payTypePicked(const QString &message);
HeaderCheck accountPicked(const QString &message);
// The line of an earlier document a return's lines take back by its id: at most its quantity
// less what the other returns took ("提示:第1行退货数量不能大于可退数量120.").
// A return's source line, of a document with that header table, id and number columns.
SourceLineSpec takenBack(const QString &table, const QString &idColumn, const QString &qtyColumn,
                         const QString &documentTable, const QString &documentIdColumn,
                         const QString &documentNumberColumn);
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

// The columns a line picker hands over, in the order of its column map's thirteen slots.
enum class LinePickerColumn {
    LineId,
    BarCode,
    GoodsNo,
    GoodsName,
    Spec,
    Unit,
    OpenQty, // what is still open of the line: the new line's quantity
    Discount,
    DPrice,
    Price,
    Amount,
    DocumentNo, // the document the line belongs to
    Remark,
};
// The columns the settlement picker hands over, in the order of its column map's six pairs.
// The open amount fills three grid columns from the one named on: the amount settled, the
// discount and the actual payment.
enum class SettlementPickerColumn { DocumentNo, Total, Paid, Outstanding, OpenAmount, Remark };

// A picker's column copied into the kind's grid column of that caption (the goods grid's, or
// the settlement grid's: 编号, the kind's eight captions and its last, unnamed column).
template <typename PickerColumn> struct CopiedColumn
{
    PickerColumn picker;
    QString grid;
};

// The column maps the pickers read (Get_Item1), made from the columns a copy-in copies; empty
// when a caption names no column of the kind's grid, and such a kind is refused when it is
// registered.
QString linePickerColumnMap(const DocumentKind &kind,
                            const QList<CopiedColumn<LinePickerColumn>> &columns);
QString settlementPickerColumnMap(const DocumentKind &kind,
                                  const QList<CopiedColumn<SettlementPickerColumn>> &columns);

} // namespace documents
