/*
 * Assembles a DocumentKind as a plain value: names are joined from a noun and a table prefix, then
 * boxes, checks and grid columns are put into lists. goodsDocument makes the full set, and
 * moneyDocument runs it and copies over only the names it can share. A kind then adjusts the
 * result through the edit helpers, which find a box by column or box name and a grid column by its
 * caption. Positions in the grid are kept as plain indices, so the column maps for the pickers
 * must be made after the grid has its final columns.
 */
#include "core/documents/kindbuilder.h"

namespace documents {

PartnerSpec partnerSpec(Partner partner)
{
    PartnerSpec p;
    switch (partner) {
    case Partner::Supplier:
        // The assignment replaces the whole value, so the members set by name have to follow it.
        // The list is filled by position: its order must stay that of PartnerSpec's members.
        p = {QStringLiteral("Supplier"),
             QStringLiteral("T001_Supplier"),
             QStringLiteral("Supplier_ID"),
             QStringLiteral("Supplier_NO"),
             QStringLiteral("Supplier_Name"),
             QStringLiteral("Supplier_SelsID"),
             QStringLiteral("编号"),
             QStringLiteral("供应商名称"),
             QStringLiteral("F001_Supplier_Auto"),
             QStringLiteral("M001_Supplier")};
        p.noun = QStringLiteral("供应商");
        p.label = QStringLiteral("供 应 商");
        p.searchCaption = QStringLiteral("供应商");
        p.missingMessage = QStringLiteral("提示:供应商不能为空.");
        break;
    case Partner::Client:
        p = {QStringLiteral("Client"),
             QStringLiteral("T001_Client"),
             QStringLiteral("Client_ID"),
             QStringLiteral("Client_NO"),
             QStringLiteral("Client_Name"),
             QStringLiteral("Client_SelsID"),
             QStringLiteral("编号"),
             QStringLiteral("客户名称"),
             QStringLiteral("F001_Client_Auto"),
             QStringLiteral("M001_Client")};
        p.noun = QStringLiteral("客户");
        p.label = QStringLiteral("客    户");
        p.searchCaption = QStringLiteral("客户");
        p.missingMessage = QStringLiteral("提示:客户不能为空.");
        break;
    case Partner::None:
        // Without a partner only the noun is emptied here; the other members keep PartnerSpec's
        // defaults. Callers therefore test the Partner value itself before they add a box, a
        // search field or a check for it.
        p.noun.clear();
        break;
    }
    return p;
}

// Sets the members every box needs and leaves the rest, such as findColumn and catalog, at
// HeaderField's defaults for the caller to fill.
HeaderField box(FieldKind kind, const QString &column, const QString &label, const QString &name,
                int row, int half, Area area)
{
    HeaderField f;
    f.kind = kind;
    f.column = column;
    f.label = label;
    f.box = name;
    f.row = row;
    f.half = half;
    f.area = area;
    return f;
}

HeaderField catalogBox(const QString &catalog, const QString &column, const QString &label,
                       const QString &name, int row, int half, PickFocus focus)
{
    // No area is passed on, so a catalog box starts in the top area; a kind that wants it below
    // the grid changes the field afterwards.
    HeaderField f = box(FieldKind::Catalog, column, label, name, row, half);
    f.catalog = catalog;
    // The find procedures name the account's text Account_NAME.
    f.findColumn = catalog == QLatin1String("Account") ? QStringLiteral("Account_NAME")
                                                       : catalog + QStringLiteral("_Name");
    f.focus = std::move(focus);
    return f;
}

HeaderField storeBox(const QString &label, int row, int half)
{
    // A store has its own field kind, so it doesn't go through catalogBox: no catalog is named,
    // and the column its name is read back from is set by hand.
    HeaderField store = box(FieldKind::Store, QStringLiteral("Store_ID"), label,
                            QStringLiteral("T_Store_Name"), row, half);
    store.findColumn = QStringLiteral("Store_Name");
    return store;
}

HeaderField payTypeBox(const QString &label, int row, int half, PickFocus focus)
{
    return catalogBox(QStringLiteral("PayType"), QStringLiteral("PayType_ID"), label,
                      QStringLiteral("T_PayType_Name"), row, half, std::move(focus));
}

HeaderField accountBox(const QString &label, int row, int half, PickFocus focus)
{
    return catalogBox(QStringLiteral("Account"), QStringLiteral("Account_ID"), label,
                      QStringLiteral("T_Account_Name"), row, half, std::move(focus));
}

// The check is tied to its box only by the column name, which must stay the one storeBox writes.
// The pay-type and account checks are tied to payTypeBox and accountBox in the same way.
HeaderCheck storePicked(const QString &message)
{
    return {HeaderCheck::Picked, QStringLiteral("Store_ID"), message, false};
}

HeaderCheck payTypePicked(const QString &message)
{
    return {HeaderCheck::Picked, QStringLiteral("PayType_ID"), message, false};
}

HeaderCheck accountPicked(const QString &message)
{
    return {HeaderCheck::Picked, QStringLiteral("Account_ID"), message, false};
}

SourceLineSpec takenBack(const QString &table, const QString &idColumn, const QString &qtyColumn,
                         const QString &documentTable, const QString &documentIdColumn,
                         const QString &documentNumberColumn)
{
    // The message keeps its two placeholders, %1 for the line and %2 for the quantity that can
    // still be returned; they are left for the place that refuses.
    return {table,
            idColumn,
            qtyColumn,
            QStringLiteral("提示:第%1行退货数量不能大于可退数量%2."),
            documentTable,
            documentIdColumn,
            documentNumberColumn};
}

GridColumn gridColumn(const char *caption, int twips, Qt::Alignment alignment, const char *format,
                      bool hidden)
{
    // GridColumn takes hidden ahead of the alignment, unlike this function's parameters. The
    // caption is read as UTF-8, so the Chinese literals depend on the sources being compiled with
    // that encoding.
    return {QString::fromUtf8(caption), twips, hidden, alignment, QString::fromUtf8(format)};
}

// Returns a copy: changing it leaves the kind as it was. An edit in place goes through
// changeField.
HeaderField fieldOf(const DocumentKind &kind, FieldKind fieldKind)
{
    const HeaderField *f = kind.field(fieldKind);
    return f ? *f : HeaderField{};
}

namespace {

// The first field that matches by either name wins. Columns compare without regard to case, box
// names exactly. Fields with no column, such as the totals and the operator, are skipped in the
// column comparison, so an empty name can't pick them by it; they are found by box name, for
// example T_UPD_USER.
int indexOfField(const DocumentKind &kind, const QString &column)
{
    for (int i = 0; i < kind.fields.size(); ++i) {
        const HeaderField &f = kind.fields.at(i);
        if ((!f.column.isEmpty() && f.column.compare(column, Qt::CaseInsensitive) == 0) ||
            f.box == column) {
            return i;
        }
    }
    return -1;
}

} // namespace

HeaderField fieldOfColumn(const DocumentKind &kind, const QString &column)
{
    const int i = indexOfField(kind, column);
    return i < 0 ? HeaderField{} : kind.fields.at(i);
}

void placeAfter(DocumentKind &kind, const QString &column, const QList<HeaderField> &fields)
{
    const int i = indexOfField(kind, column);
    // Inserting at the size appends. With the target at index 1, two new boxes land at 2 and 3,
    // since the position advances with each one and so keeps their order.
    qsizetype at = i < 0 ? kind.fields.size() : i + 1;
    for (const HeaderField &f : fields) {
        kind.fields.insert(at++, f);
    }
}

void changeField(DocumentKind &kind, const QString &column,
                 const std::function<void(HeaderField &)> &change)
{
    const int i = indexOfField(kind, column);
    // A name that matches no box leaves the kind unchanged without any notice, so a misspelt
    // column shows up only as a missing change.
    if (i >= 0) {
        change(kind.fields[i]);
    }
}

// The caption must match to the blank: "备 注" is found, "备注" is not. Only the goods grid's columns
// are searched, not the settlement captions.
int gridColumnOf(const DocumentKind &kind, const QString &caption)
{
    for (int c = 0; c < kind.grid.columns.size(); ++c) {
        if (kind.grid.columns.at(c).caption == caption) {
            return c;
        }
    }
    return -1;
}

void removeGridColumn(DocumentKind &kind, const QString &caption)
{
    const int c = gridColumnOf(kind, caption);
    if (c < 0) {
        return;
    }
    kind.grid.columns.removeAt(c);
    // An index of the removed column becomes -1 and a later one moves down; an index already -1
    // meets neither condition and stays. Taking "折扣" (7) out of the standard grid moves the source
    // number from 11 to 10 and the remark from 12 to 11. Any new index into the grid has to join
    // this list, or it will point one column too far after a removal.
    for (int *index : {&kind.grid.sourceLineColumn, &kind.grid.ownIdColumn,
                       &kind.grid.sourceNoColumn, &kind.grid.remarkColumn}) {
        if (*index == c) {
            *index = -1;
        } else if (*index > c) {
            --*index;
        }
    }
}

namespace {

// The captions of the kind's grid, by column.
QStringList gridCaptions(const DocumentKind &kind)
{
    QStringList captions;
    // The settlement grid has a fixed column on each side of the kind's captions. With eight
    // captions the columns run from 0 to 9, which just fits the single digit of its map. The empty
    // caption stands for the last column.
    if (kind.gridType == GridType::Settlement) {
        captions << QStringLiteral("编号") << kind.settlement.captions << QString();
    } else {
        for (const GridColumn &column : kind.grid.columns) {
            captions.append(column.caption);
        }
    }
    return captions;
}

// Each slot of the map ticked ('1', or "01") or not, then its grid column (one or two
// digits); a slot nothing is copied from names column 0. Empty when a caption names no column
// or a column the target's digits cannot hold.
template <typename PickerColumn>
QString columnMap(const DocumentKind &kind, const QList<CopiedColumn<PickerColumn>> &columns,
                  int slotCount, int digits)
{
    const QStringList captions = gridCaptions(kind);
    // A tick is as wide as a target. Thirteen slots of two digits give 26 characters of ticks and
    // 26 of targets; six slots of one digit give 6 and 6.
    QString ticks = QString(slotCount * (digits == 1 ? 1 : 2), u'0');
    QString targets = QString(slotCount * digits, u'0');
    for (const CopiedColumn<PickerColumn> &c : columns) {
        const int slot = int(c.picker);
        const int col = int(captions.indexOf(c.grid));
        // One bad caption empties the whole map rather than dropping its slot, so the mistake
        // can't pass as a shorter copy.
        if (col < 0 || col >= (digits == 1 ? 10 : 100) || slot < 0 || slot >= slotCount) {
            return {};
        }
        // In the two-digit form the tick sits in the second character of its pair. OpenQty is slot
        // 6: with "数 量" in column 6, character 13 of the ticks becomes 1 and characters 12 and 13
        // of the targets become "06". The tick is what tells a copy into column 0 from a slot not
        // copied. A slot listed twice keeps the later target.
        ticks[digits == 1 ? slot : 2 * slot + 1] = u'1';
        targets.replace(slot * digits, digits, QString::number(col).rightJustified(digits, u'0'));
    }
    return ticks + targets;
}

} // namespace

QString linePickerColumnMap(const DocumentKind &kind,
                            const QList<CopiedColumn<LinePickerColumn>> &columns)
{
    // The 13 is the number of LinePickerColumn's values and has to grow with them; a value past it
    // would make the map empty.
    return columnMap(kind, columns, 13, 2);
}

QString settlementPickerColumnMap(const DocumentKind &kind,
                                  const QList<CopiedColumn<SettlementPickerColumn>> &columns)
{
    // The 6 is the number of SettlementPickerColumn's values. DocumentNo copied alone into column
    // 1 gives "100000" followed by "100000".
    return columnMap(kind, columns, 6, 1);
}

DocumentKind goodsDocument(const GoodsDocumentNames &n)
{
    DocumentKind k;
    // A stands for the header and B for the lines in every name below. Noun ReceivingNote with
    // prefix 002 gives the tables T002_ReceivingNoteA and T002_ReceivingNoteB.
    const QString a = n.noun + u'A';
    const QString b = n.noun + u'B';
    const QString t = QStringLiteral("T") + n.tablePrefix + u'_';
    const QString p = QStringLiteral("P") + n.tablePrefix + u'_';
    const QString r = QStringLiteral("R") + n.tablePrefix + u'_';
    k.partner = partnerSpec(n.partner);
    k.noun = n.noun;
    k.listWindow = n.listWindow;
    k.editWindow = n.editWindow;
    k.caption = n.caption;
    k.menuKey = n.menuKey;
    k.listTemplate = r + a + QStringLiteral(".grf");
    k.formTemplate = r + b + QStringLiteral(".grf");
    k.searchFields = {{n.numberSearch, a + QStringLiteral("_No")}};
    if (n.partner != Partner::None) {
        k.searchFields.append({k.partner.searchCaption, k.partner.nameColumn});
    }
    k.headerTable = t + a;
    k.lineTable = t + b;
    // Filled by position, with the sixth place left empty on purpose of order: dropping it would
    // shift the quantity, amount and discount columns into the wrong members.
    k.header = {a + QStringLiteral("_ID"),      a + QStringLiteral("_No"),
                a + QStringLiteral("_Date"),    a + QStringLiteral("_CHECK"),
                k.partner.numberColumn,         QString(),
                a + QStringLiteral("_SumQty"),  a + QStringLiteral("_Amount"),
                a + QStringLiteral("_Discount")};
    k.line.id = b + QStringLiteral("_ID");
    k.line.number = b + QStringLiteral("_No");
    k.line.qty = b + QStringLiteral("_Qty");
    k.line.discount = b + QStringLiteral("_Discount");
    k.line.dprice = b + QStringLiteral("_DPrice");
    k.line.price = b + QStringLiteral("_OPrice");
    k.line.amount = b + QStringLiteral("_Amount");
    k.line.remark = b + QStringLiteral("_Remark");
    // The header's procedures are built on A and the lines' on B: P002_ReceivingNoteAList and
    // AFind, then BFind for the lines and BList for printing.
    k.listProcedure = p + a + QStringLiteral("List");
    k.findProcedure = p + a + QStringLiteral("Find");
    k.linesProcedure = p + b + QStringLiteral("Find");
    k.printProcedure = p + b + QStringLiteral("List");
    k.numberPrefix = n.numberPrefix;

    HeaderField partner = box(FieldKind::Partner, k.partner.numberColumn, k.partner.label,
                              QStringLiteral("T_") + k.partner.nameColumn, 0, 0);
    // The box writes the partner's number but shows the name, so the column it is read back from
    // differs from the one it writes.
    partner.findColumn = k.partner.nameColumn;
    HeaderField number = box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单       号"),
                             QStringLiteral("T_") + a + "_No", 0, 1);
    HeaderField date = box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日     期"),
                           QStringLiteral("T_") + a + "_Date", 1, 1);
    HeaderField discount = box(FieldKind::Discount, k.header.discount, QStringLiteral("整单折扣"),
                               QStringLiteral("T_") + a + QStringLiteral("_Discount"), 3, 1);
    discount.whenAdding = QStringLiteral("100");
    HeaderField executive =
        box(FieldKind::Employee, a + QStringLiteral("_Executive"), QStringLiteral("业务员"),
            QStringLiteral("T_") + a + QStringLiteral("_Executive"), 1, 0, Area::Bottom);
    HeaderField remark =
        box(FieldKind::Remark, a + QStringLiteral("_Remark"), QStringLiteral("备  注"),
            QStringLiteral("T_") + a + "_Remark", 2, 0, Area::Bottom);
    // With no column the operator is only shown, read back from Upd_User, and gives the save
    // nothing to write.
    HeaderField oper = box(FieldKind::Operator, QString(), QStringLiteral("操作员"),
                           QStringLiteral("T_UPD_USER"), 1, 1, Area::Bottom);
    oper.findColumn = QStringLiteral("Upd_User");
    // The list's order is the one the Tab follows; the row and half given to each box decide where
    // it stands. The partner therefore comes after number and date although it sits in the first
    // row.
    k.fields = {number, date};
    if (n.partner != Partner::None) {
        k.fields.append(partner);
    }
    k.fields += {discount,
                 box(FieldKind::SumQty, QString(), QStringLiteral("合计数量"),
                     QStringLiteral("T_") + a + QStringLiteral("_SumQty"), 0, 0, Area::Bottom),
                 box(FieldKind::Amount, QString(), QStringLiteral("合计金额"),
                     QStringLiteral("T_") + a + QStringLiteral("_Amount"), 0, 1, Area::Bottom),
                 executive,
                 oper,
                 remark};
    k.checks = {
        {HeaderCheck::Required, k.header.number, n.numberMissingMessage, true},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::ValidDate, k.header.date, n.badDateMessage, false},
    };
    if (n.partner != Partner::None) {
        k.checks.append(
            {HeaderCheck::Picked, k.partner.numberColumn, k.partner.missingMessage, false});
    }
    k.employeeButton = QStringLiteral("CMD_") + a + QStringLiteral("_Executive");

    const auto centre = Qt::AlignCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    k.grid.columns = {gridColumn("编号", 1080, centre, "", true),
                      gridColumn("货品条码", 1695, centre),
                      gridColumn("货品编号", 1005, centre),
                      gridColumn("货 品 名 称", 1890, centre),
                      gridColumn("规  格", 1050, centre),
                      gridColumn("单 位", 750, centre),
                      gridColumn("数 量", 855, centre),
                      gridColumn("折扣", 600),
                      gridColumn("折扣价", 1035, right, "###0.00"),
                      gridColumn("原  价", 1035, right, "###0.00"),
                      gridColumn("金  额", 1605, right, "###0.00"),
                      gridColumn("引用单号", 1290, centre),
                      gridColumn("备 注", 1290, centre),
                      gridColumn("", 15, {}, "", true)};
    // Looked up by caption, these give 11 and 12 in the grid above. They are not renewed when a
    // kind inserts columns itself; only removeGridColumn adjusts them.
    k.grid.sourceNoColumn = gridColumnOf(k, QStringLiteral("引用单号"));
    k.grid.remarkColumn = gridColumnOf(k, QStringLiteral("备 注"));
    k.effects.priceMemory = true;
    return k;
}

DocumentKind moneyDocument(const GoodsDocumentNames &n)
{
    // The goods document is built in full just to reuse its naming. What isn't copied below, such
    // as the boxes, checks, grid and effects, stays at the defaults, so a member newly set in
    // goodsDocument reaches money documents only when it is copied here too.
    const DocumentKind goods = goodsDocument(n);
    DocumentKind k;
    k.noun = goods.noun;
    k.listWindow = goods.listWindow;
    k.editWindow = goods.editWindow;
    k.caption = goods.caption;
    k.menuKey = goods.menuKey;
    k.listTemplate = goods.listTemplate;
    k.formTemplate = goods.formTemplate;
    k.searchFields = goods.searchFields;
    k.headerTable = goods.headerTable;
    k.lineTable = goods.lineTable;
    // The header columns are taken one by one, because the quantity, amount and discount columns
    // of a goods document must not come along.
    k.header.id = goods.header.id;
    k.header.number = goods.header.number;
    k.header.date = goods.header.date;
    k.header.check = goods.header.check;
    k.header.partner = goods.header.partner;
    k.line = {};
    // An empty initializer gives the struct's own defaults, which need not be empty, so the goods
    // column is cleared separately.
    k.line.goods.clear();
    k.listProcedure = goods.listProcedure;
    k.findProcedure = goods.findProcedure;
    k.linesProcedure = goods.linesProcedure;
    k.printProcedure = goods.printProcedure;
    k.numberPrefix = goods.numberPrefix;
    k.partner = goods.partner;
    k.employeeButton = goods.employeeButton;
    return k;
}

} // namespace documents
