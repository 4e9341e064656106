/*
 * Keeps the table of document kinds and derives from a kind what its windows need.
 * registerDocumentKind checks a kind against the book's table, the pickable catalogs and its own
 * button row, then stores a copy under its lower-case noun. The lookups by noun or edit window
 * return pointers into that table, so registration has to come first; an unknown kind gives null.
 * The other functions read a kind without changing it.
 */
#include "core/documents/documentkind.h"

#include "book/documentkinds.h"

#include <QHash>

#include <algorithm>

namespace documents {
namespace {

// Built on the first call, so a registration made while other globals are still being initialised
// finds the map ready.
QHash<QString, DocumentKind> &kinds()
{
    static QHash<QString, DocumentKind> map; // key: lower-case noun
    return map;
}

} // namespace

// The first box of that kind in the order of fields: with two store boxes, the earlier one. Null
// when there is none.
const HeaderField *DocumentKind::field(FieldKind kind) const
{
    for (const HeaderField &f : fields) {
        if (f.kind == kind) {
            return &f;
        }
    }
    return nullptr;
}

// Boxes without a column are passed over, so asking for an empty column gives null and not the
// first such box.
const HeaderField *DocumentKind::fieldOfColumn(const QString &column) const
{
    for (const HeaderField &f : fields) {
        if (!f.column.isEmpty() && f.column.compare(column, Qt::CaseInsensitive) == 0) {
            return &f;
        }
    }
    return nullptr;
}

// The values fill DocumentList by position, so their order must follow its members. An empty list
// caption falls back to the kind's caption.
DocumentList DocumentKind::ownList() const
{
    return {listWindow,
            listCaption.isEmpty() ? caption : listCaption,
            listProcedure,
            listTemplate,
            searchFields,
            listHasDates,
            listReprint,
            listDesign,
            listRefreshAfterChange,
            listSearchFieldStartsEmpty,
            listPaintsAudit};
}

// Null for an unknown name, which registerDocumentKind uses to refuse a kind. The list is
// constant, so the pointer stays good while the program runs.
const PickableCatalog *pickableCatalog(const QString &name)
{
    // Filled by position: the two empty entries stand where Department and Employee give their
    // number column and its label.
    static const QList<PickableCatalog> catalogs = {
        {QStringLiteral("PayType"),
         QStringLiteral("T001_PayType"),
         QStringLiteral("PayType_ID"),
         QStringLiteral("PayType_Name"),
         QStringLiteral("付款方式"),
         {},
         {},
         QStringLiteral("F001_PayType_Auto"),
         QStringLiteral("M001_PayType")},
        {QStringLiteral("Account"),
         QStringLiteral("T001_Account"),
         QStringLiteral("Account_ID"),
         QStringLiteral("Account_Name"),
         QStringLiteral("付款帐号"),
         {},
         {},
         QStringLiteral("F001_Account_Auto"),
         // The accounts' rights are kept under their menu item's key (帐号资料).
         QStringLiteral("M001_Bank")},
        {QStringLiteral("IncomeType"),
         QStringLiteral("T001_IncomeType"),
         QStringLiteral("IncomeType_ID"),
         QStringLiteral("IncomeType_Name"),
         QStringLiteral("收支项目"),
         {},
         {},
         QStringLiteral("F001_IncomeType_Auto"),
         QStringLiteral("M001_IncomeType")},
        {QStringLiteral("SendType"),
         QStringLiteral("T001_SendType"),
         QStringLiteral("SendType_ID"),
         QStringLiteral("SendType_Name"),
         QStringLiteral("发货方式"),
         {},
         {},
         QStringLiteral("F001_SendType_Auto"),
         // No menu item opens the send types, so no right can be held over them: their quick
         // add is offered to every operator.
         {}},
        {QStringLiteral("Store"),
         QStringLiteral("T001_Store"),
         QStringLiteral("Store_ID"),
         QStringLiteral("Store_Name"),
         QStringLiteral("仓 库"),
         {},
         {},
         QStringLiteral("F001_Store_Auto"),
         QStringLiteral("M001_Store")},
        {QStringLiteral("Department"), QStringLiteral("T001_Department"),
         QStringLiteral("Department_ID"), QStringLiteral("Department_Name"),
         QStringLiteral("部门名称"), QStringLiteral("Department_No"), QStringLiteral("编 号"),
         QStringLiteral("F001_Department_Auto"), QStringLiteral("M001_Dep"), true},
        {QStringLiteral("Employee"), QStringLiteral("T001_Employee"), QStringLiteral("Employee_ID"),
         QStringLiteral("Employee_Name"), QStringLiteral("姓 名"), QStringLiteral("Employee_No"),
         QStringLiteral("工 号"), QStringLiteral("F001_Employee_Auto"),
         QStringLiteral("M001_Employee")},
    };
    for (const PickableCatalog &c : catalogs) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &c;
        }
    }
    return nullptr;
}

namespace {

// A label as a message names its box: without the spacing that lays it out and its colon.
QString captionOf(const QString &label)
{
    QString caption;
    for (const QChar c : label) {
        // The label "仓 库：" becomes "仓库": spaces go inside the words too, and both the plain and
        // the full-width colon.
        if (!c.isSpace() && c != u':' && c != u'\uFF1A') {
            caption.append(c);
        }
    }
    return caption;
}

} // namespace

// Lists the header columns that hold a catalog key, each with its table, key column and caption.
// Boxes come first, then the header's partner and store columns where no box has listed them.
QList<NamedCatalogRow> namedCatalogRows(const DocumentKind &kind)
{
    QList<NamedCatalogRow> rows;
    const auto named = [&rows](const QString &column) {
        return std::any_of(rows.cbegin(), rows.cend(), [&column](const NamedCatalogRow &row) {
            return row.column.compare(column, Qt::CaseInsensitive) == 0;
        });
    };
    for (const HeaderField &f : kind.fields) {
        if (f.column.isEmpty() || f.storesName) {
            continue;
        }
        // The partner's table comes from the kind itself, not from pickableCatalog; with no table
        // set, the box gets no catalog below and is skipped.
        if (f.kind == FieldKind::Partner && !kind.partner.table.isEmpty()) {
            rows.append(
                {f.column, kind.partner.table, kind.partner.numberColumn, captionOf(f.label)});
            continue;
        }
        const PickableCatalog *catalog = f.kind == FieldKind::Store
                                             ? pickableCatalog(QStringLiteral("Store"))
                                         : f.kind == FieldKind::Catalog ? pickableCatalog(f.catalog)
                                                                        : nullptr;
        if (!catalog) {
            continue;
        }
        // A box that keeps picked columns holds the first of them (a department's number); any
        // other the row's id.
        const QString key = f.pickedColumns.isEmpty() ? catalog->idColumn : f.pickedColumns.first();
        rows.append({f.column, catalog->table, key, captionOf(f.label)});
    }
    // Looks at the rows collected so far, so a column a box has covered keeps that box's caption
    // and is not listed twice.
    if (!kind.header.partner.isEmpty() && !kind.partner.table.isEmpty() &&
        !named(kind.header.partner)) {
        rows.append({kind.header.partner, kind.partner.table, kind.partner.numberColumn,
                     kind.partner.noun});
    }
    if (!kind.header.store.isEmpty() && !named(kind.header.store)) {
        rows.append({kind.header.store, QStringLiteral("T001_Store"), QStringLiteral("Store_ID"),
                     QStringLiteral("仓库")});
    }
    return rows;
}

namespace {

QList<EditButton> uncaptionedButtons(const DocumentKind &kind)
{
    // A kind's own row replaces the default one whole; nothing is merged in.
    if (!kind.buttons.isEmpty()) {
        return kind.buttons;
    }
    using Shown = EditButton::Shown;
    // For a kind without a form template, the buttons given this value stay in the row but are
    // never shown; 保存 and 取消 do not depend on it.
    const Shown printed = kind.formTemplate.isEmpty() ? Shown::Never : Shown::Always;
    bool reportPage = false;
    for (const EditPage &page : kind.pages) {
        reportPage = reportPage || page.type == EditPage::Type::ReportSettings;
    }
    QList<EditButton> row = {
        {EditAction::Save, kind.saveButton, QStringLiteral("保  存(&S)")},
        {EditAction::NewDocument, QStringLiteral("CMD_ADD"), QStringLiteral("新  增(&N)"), printed},
        {EditAction::Preview, QStringLiteral("CMD_PREVIEW"), QStringLiteral("预  览(&V)"), printed},
        {EditAction::Print, QStringLiteral("CMD_PRINT"), QStringLiteral("打  印(&P)"), printed},
    };
    // A kind with a report settings page gets five buttons; without one it gets eight, the two
    // added here and 退出 at the end.
    if (!reportPage) {
        row.append({EditAction::DesignForm, QStringLiteral("Cmd_ReportSeting"),
                    QStringLiteral("报表设置"), printed});
        row.append({EditAction::Tutorial, QStringLiteral("Cmd_ReportView"),
                    QStringLiteral("设置教程"), printed});
    }
    row.append({EditAction::Close, QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&C)")});
    if (!reportPage) {
        row.append({EditAction::Close, QStringLiteral("Cmd_ExitShow"), QStringLiteral("退  出(&X)"),
                    printed});
    }
    return row;
}

} // namespace

// Captions are matched by exact button name, and a later pair for the same name wins. A name that
// fits no button is ignored here but refused by registerDocumentKind.
QList<EditButton> editButtons(const DocumentKind &kind)
{
    QList<EditButton> row = uncaptionedButtons(kind);
    for (const auto &[name, caption] : kind.buttonCaptions) {
        for (EditButton &button : row) {
            if (button.name == name) {
                button.caption = caption;
            }
        }
    }
    return row;
}

// Captions for the names of the default row. Three of those buttons are left out when the kind has
// a report settings page, so such a kind, using the default row and all these pairs, would be
// refused at registration.
QList<std::pair<QString, QString>> namedButtonCaptions(const QString &saveButton)
{
    return {{saveButton, QStringLiteral("保 存(&S)")},
            {QStringLiteral("CMD_ADD"), QStringLiteral("新  增(&A)")},
            {QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&X)")},
            {QStringLiteral("Cmd_ReportSeting"), QStringLiteral("设计报表(&S)")},
            {QStringLiteral("Cmd_ReportView"), QStringLiteral("演示教程(&V)")},
            {QStringLiteral("Cmd_ExitShow"), QStringLiteral("退出系统(&E)")}};
}

// Stops with a warning and false at the first failed check; the table is touched only after all of
// them pass.
bool registerDocumentKind(const DocumentKind &kind)
{
    // A kind with lines, or one that says it moves stock or cost, takes its stock sides, its
    // cost sign and its branches of the book's views from its row of the table of kinds:
    // without one it would save, move nothing and say nothing. A header form of a test or a
    // later kind that moves nothing needs none.
    const Effects &effects = kind.effects;
    const bool moves = kind.gridType != GridType::None || effects.costSign != 0 ||
                       !effects.stockKind.isEmpty() || effects.unpacking;
    if (moves && !book::documentKindDirections(kind.noun)) {
        qWarning("document kind %s: no row in the book's table of kinds (book/kinds/kinds.cmake)",
                 qPrintable(kind.noun));
        return false;
    }
    // Caught here because namedCatalogRows skips a box with an unknown catalog without a word.
    for (const HeaderField &f : kind.fields) {
        if (f.kind == FieldKind::Catalog && !pickableCatalog(f.catalog)) {
            qWarning("document kind %s: no pickable catalog named \"%s\"", qPrintable(kind.noun),
                     qPrintable(f.catalog));
            return false;
        }
    }
    const QList<EditButton> row = uncaptionedButtons(kind);
    for (const auto &[name, caption] : kind.buttonCaptions) {
        if (std::none_of(row.cbegin(), row.cend(),
                         [&name](const EditButton &b) { return b.name == name; })) {
            qWarning("document kind %s: no button %s to caption", qPrintable(kind.noun),
                     qPrintable(name));
            return false;
        }
    }
    for (const CopyIn &copy : kind.copyIns) {
        if (copy.columnMap.isEmpty()) {
            qWarning("document kind %s: the copy-in %s has no column map", qPrintable(kind.noun),
                     qPrintable(copy.picker));
            return false;
        }
    }
    // Registering the same noun again, in whatever case, replaces the earlier kind.
    kinds().insert(kind.noun.toLower(), kind);
    return true;
}

// Null for an unknown noun. QHash may move its entries as it grows, so do not keep the pointer
// across a later registration.
const DocumentKind *documentKind(const QString &noun)
{
    const auto it = kinds().constFind(noun.toLower());
    return it == kinds().constEnd() ? nullptr : &*it;
}

QList<const DocumentKind *> documentKinds()
{
    // QHash has no fixed order; sorting the lower-case nouns gives callers a stable one.
    QStringList nouns = kinds().keys();
    nouns.sort();
    QList<const DocumentKind *> all;
    for (const QString &noun : std::as_const(nouns)) {
        all.append(&*kinds().constFind(noun));
    }
    return all;
}

// The edit window is not the map's key, so the kinds are searched one by one, and each needs a
// window name of its own to be found reliably.
const DocumentKind *documentKindOfEditWindow(const QString &editWindow)
{
    for (const DocumentKind &kind : std::as_const(kinds())) {
        if (kind.editWindow.compare(editWindow, Qt::CaseInsensitive) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace documents
