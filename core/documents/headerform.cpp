/*
 * Builds the input boxes of a document's header from the field list of its kind and moves their
 * values between a stored record, the screen and a draft. place() makes one area's labels and
 * boxes and keeps the boxes by name in m_boxes, through which the other methods reach them. A box
 * that picks from a catalog has state beside its text: a partner number and price mode, an id or
 * picked column values, and in m_pickedTexts the text that went with them. onPicked() and fill()
 * set text and state together; resolveTypedNames() looks the row up again when the text was typed
 * over, and must pass before writeHeader() pairs the kept ids with the texts shown. Partner
 * changes and the focus wanted after a pick go out as signals.
 */
#include "core/documents/headerform.h"

#include "core/displaytext.h"
#include "core/frames/catalogchooser.h"
#include "platform/dates.h"
#include "platform/memobox.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace documents {

// The window is the QObject parent, so it deletes the form; it is also the parent the boxes are
// created with.
HeaderForm::HeaderForm(const DocumentKind &kind, QWidget *window)
    : QObject(window), m_kind(kind), m_window(window)
{
}

// Has to name the same kinds for which makeBox() creates a CatalogChooser: writeHeader() uses it
// to decide which columns also get their shown text in the draft.
bool HeaderForm::isChooser(FieldKind kind)
{
    return kind == FieldKind::Partner || kind == FieldKind::Store || kind == FieldKind::Employee ||
           kind == FieldKind::Catalog;
}

// Serves two callers that must agree: makeBox() builds the chooser from it, and
// resolveTypedNames() takes the table, id column and text column of its query from it, so a typed
// name is looked up where a pick would have come from.
frames::ChooserConfig HeaderForm::chooserConfig(const HeaderField &field) const
{
    frames::ChooserConfig c;
    c.box = field.box;
    c.quickAddRefresh = windows::ListRefresh::Suppressed;
    c.pickAdded = false; // the operator picks the new row from the list afterwards
    c.filterWhileTyping = field.filterWhileTyping;
    c.listsOnTabIn = field.listsOnTabIn;
    c.closesOnFocusLoss = !field.keepsPanelOpen;
    c.layout = field.dropDown;
    if (field.kind == FieldKind::Partner) {
        const PartnerSpec &p = m_kind.partner;
        c.name = p.name;
        c.table = p.table;
        c.idColumn = p.idColumn;
        c.textColumn = p.nameColumn;
        c.caption = p.nameCaption;
        c.editWindow = p.editWindow;
        c.addRightKey = p.menuKey;
        // The price mode column has no caption but is still needed here, because onPicked() reads
        // it from the picked record; the pickFills columns below are added for the same reason.
        c.columns = {{p.numberColumn, p.numberCaption},
                     {p.nameColumn, p.nameCaption},
                     {p.priceModeColumn, QString(), true}};
        for (const auto &[column, box] : p.pickFills) {
            c.columns.append({column, QString(), true});
        }
        return c;
    }
    // Registering the kind made sure its catalogs are known.
    const PickableCatalog *t = pickableCatalog(catalogOf(field));
    if (!t) {
        return c;
    }
    c.name = t->name;
    c.table = t->table;
    c.idColumn = t->idColumn;
    c.textColumn = t->textColumn;
    c.caption = t->caption;
    c.editWindow = t->editWindow;
    c.addRightKey = t->rightKey;
    // Number first, text last: the caption overrides further down rely on this order. A catalog
    // without a number column leaves the list of columns empty.
    if (!t->numberColumn.isEmpty()) {
        c.columns = {{t->numberColumn, t->numberCaption}, {t->textColumn, t->caption}};
    }
    // Set before the field's own names are applied, so that a field can still replace these
    // employee defaults.
    if (field.kind == FieldKind::Employee) {
        c.button = m_kind.employeeButton;
        c.addButton = QStringLiteral("CMD_Employee_Add");
    }
    // An empty setting on the field means "keep what the catalog gave", so a field only states
    // what differs.
    const auto override = [](QString &value, const QString &own) {
        if (!own.isEmpty()) {
            value = own;
        }
    };
    override(c.name, field.chooserName);
    override(c.button, field.chooserButton);
    override(c.addButton, field.chooserAddButton);
    override(c.clearButton, field.chooserClearButton);
    if (!field.chooserCaption.isEmpty()) {
        c.caption = field.chooserCaption;
        // last() on an empty list is invalid, and the list is empty for a catalog without a number
        // column; then only the chooser's own caption changes.
        if (!c.columns.isEmpty()) {
            c.columns.last().caption = field.chooserCaption;
        }
    }
    // Needs two columns, since with a single one first() would be the text column and would get
    // the number's caption.
    if (!field.chooserNumberCaption.isEmpty() && c.columns.size() > 1) {
        c.columns.first().caption = field.chooserNumberCaption;
    }
    return c;
}

// A catalog named on the field wins over the default of its kind, so a store field may point at
// another catalog. Partner fields do not come through here: chooserConfig() has returned by then
// with the kind's PartnerSpec.
QString HeaderForm::catalogOf(const HeaderField &field)
{
    if (!field.catalog.isEmpty()) {
        return field.catalog;
    }
    return field.kind == FieldKind::Store      ? QStringLiteral("Store")
           : field.kind == FieldKind::Employee ? QStringLiteral("Employee")
                                               : QString();
}

// Returns the widget to lay out, which for a chooser is not the one registered: m_boxes gets the
// chooser's inner line edit, so that text() and setText() treat it as a plain line, while the
// layout gets the whole chooser. That is why the chooser cases return early, past the naming and
// registering at the end.
QWidget *HeaderForm::makeBox(const HeaderField &field)
{
    QWidget *box = nullptr;
    switch (field.kind) {
    case FieldKind::Partner:
    case FieldKind::Store:
    case FieldKind::Catalog:
    case FieldKind::Employee: {
        const frames::ChooserConfig c = chooserConfig(field);
        auto *chooser = new frames::CatalogChooser(c, m_window);
        m_choosers.append(chooser);
        // The lambdas outlive this call, so they hold their own copy of the field instead of the
        // reference passed in.
        const HeaderField copy = field;
        connect(chooser, &frames::CatalogChooser::picked, this,
                [this, copy, chooser] { onPicked(copy, chooser); });
        // textEdited comes only from the operator's typing, not from setText(), so filling the
        // form or restoring a text does not drop the partner.
        if (field.kind == FieldKind::Partner && m_kind.partner.typingDropsPick) {
            connect(chooser->box(), &QLineEdit::textEdited, this, [this, copy] {
                // Only the first keystroke after a pick gets in: it clears number and mode, and
                // later ones find nothing left to drop. The remembered text becomes empty too, so
                // that resolveTypedNames() sees whatever is typed as new and looks it up, even if
                // it is the old name again.
                if (!partnerNo().isEmpty() || priceMode() != 0) {
                    setPartner(QString(), 0);
                    m_pickedTexts.insert(copy.box, QString());
                }
            });
        }
        m_boxes.insert(field.box, chooser->box());
        return chooser;
    }
    case FieldKind::Remark: {
        if (field.oneLine) {
            auto *line = new QLineEdit(m_window);
            if (field.maxLength > 0) {
                line->setMaxLength(field.maxLength);
            }
            box = line;
            break;
        }
        auto *memo = new MemoBox(m_window);
        memo->setMaxLength(field.maxLength);
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
        box = memo;
        break;
    }
    case FieldKind::Choice:
    case FieldKind::Whole: {
        auto *combo = new QComboBox(m_window);
        combo->setEditable(!field.itemsOnly);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(field.items);
        // A combo box selects its first item when items are added to an empty one; -1 leaves it
        // without a choice, so the first item is not saved unasked.
        combo->setCurrentIndex(-1);
        // activated fires for the operator's choice only, so setText() from fill() does not move
        // the focus.
        if (!field.focus.afterBoxEnter.isEmpty()) {
            const QString next = field.focus.afterBoxEnter;
            connect(combo, &QComboBox::activated, this, [this, next] { focusBox(next); });
        }
        box = combo;
        break;
    }
    case FieldKind::Date: {
        auto *date = new QDateEdit(m_window);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setDate(QDate::currentDate());
        box = date;
        break;
    }
    default: {
        auto *line = new QLineEdit(m_window);
        if (field.maxLength > 0) {
            line->setMaxLength(field.maxLength);
        }
        // These kinds show values worked out elsewhere: the operator can neither type in them nor
        // reach them by Tab or click.
        const bool shown = field.kind == FieldKind::SumQty || field.kind == FieldKind::Amount ||
                           field.kind == FieldKind::Operator;
        line->setReadOnly(shown);
        if (shown) {
            line->setFocusPolicy(Qt::NoFocus);
        }
        if (field.kind == FieldKind::Amount || field.kind == FieldKind::SumQty ||
            field.kind == FieldKind::Money) {
            line->setAlignment(Qt::AlignRight);
        }
        box = line;
        break;
    }
    }
    box->setObjectName(field.box);
    m_boxes.insert(field.box, box);
    return box;
}

// Called once per area, each with its own grid. Rows come from the field; a half of 0 puts label
// and box in columns 0 and 1, a half of 1 in columns 2 and 3, and a remark starts at column 0 with
// its box across columns 1 to 3.
void HeaderForm::place(Area area, QGridLayout *form)
{
    QWidget *previous = nullptr;
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const HeaderField &field = m_kind.fields.at(i);
        if (field.area != area) {
            continue;
        }
        auto *label = new QLabel(field.label, m_window);
        // Numbered by the place in the kind's whole field list, not within the area, so that
        // labels of two areas never share a name.
        label->setObjectName(QStringLiteral("L_str(%1)").arg(i));
        QWidget *box = makeBox(field);
        label->setBuddy(box);
        const bool wide = field.kind == FieldKind::Remark;
        const int col = wide ? 0 : field.half * 2;
        form->addWidget(label, field.row, col, Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(box, field.row, col + 1, 1, wide ? 3 : 1);
        // Focus events and the tab order concern the widget that really takes the focus, which for
        // a wrapping widget is its proxy. eventFilter() compares the watched widget with m_boxes,
        // so the two have to be the same object for a box to be recognised.
        QWidget *focus = box->focusProxy() ? box->focusProxy() : box;
        if (field.kind == FieldKind::Discount || field.kind == FieldKind::Money ||
            field.leavesIntoGrid) {
            focus->installEventFilter(this);
        }
        // The chain follows the order of the field list, not rows and columns, and starts afresh
        // in each area.
        if (previous) {
            QWidget::setTabOrder(previous, focus);
        }
        previous = focus;
    }
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
}

QWidget *HeaderForm::box(const QString &name) const
{
    return m_boxes.value(name);
}

// Null when no field has the column, or when its box has not been placed yet.
QWidget *HeaderForm::boxOfColumn(const QString &column) const
{
    const HeaderField *field = m_kind.fieldOfColumn(column);
    return field ? m_boxes.value(field->box) : nullptr;
}

void HeaderForm::focusBox(const QString &name)
{
    // The form's own boxes come first, then any widget of the window with that object name, so a
    // kind's focus settings can also name a widget outside the header. An unknown name leaves the
    // focus where it is.
    if (QWidget *box = m_boxes.value(name, m_window->findChild<QWidget *>(name))) {
        box->setFocus();
    }
}

// An unknown name, or a box of none of these types, gives an empty string rather than an error. A
// date comes back through dateText(), the form setText() is given by fill().
QString HeaderForm::text(const QString &name) const
{
    const QWidget *box = m_boxes.value(name);
    if (const auto *line = qobject_cast<const QLineEdit *>(box)) {
        return line->text();
    }
    if (const auto *memo = qobject_cast<const MemoBox *>(box)) {
        return memo->toPlainText();
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(box)) {
        return combo->currentText();
    }
    if (const auto *date = qobject_cast<const QDateEdit *>(box)) {
        return dateText(date->date());
    }
    return {};
}

// Changes the text only: ids, partner number and m_pickedTexts stay as they were, so a caller that
// sets a chooser's box has to bring those along itself, as fill() does.
void HeaderForm::setText(const QString &name, const QString &text)
{
    QWidget *box = m_boxes.value(name);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
    } else if (auto *memo = qobject_cast<MemoBox *>(box)) {
        memo->setPlainText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(box)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            // An items-only combo cannot show a foreign text: findText() then gives -1 and the box
            // stands without a choice.
            combo->setCurrentIndex(combo->findText(text.trimmed()));
        }
    } else if (auto *date = qobject_cast<QDateEdit *>(box)) {
        const QDate d = dateFromText(text);
        // A date box always holds some date, so an empty or unreadable text becomes today.
        date->setDate(d.isValid() ? d : QDate::currentDate());
    }
}

void HeaderForm::hidePanels()
{
    for (frames::CatalogChooser *chooser : std::as_const(m_choosers)) {
        chooser->hidePanel();
    }
}

// Lines and memos become read-only instead of disabled, which keeps their text selectable for
// copying; combo boxes and dates have no such mode here and are disabled. The choosers are
// disabled on top, since a read-only inner line alone would not stop a pick from the list.
void HeaderForm::showReadOnly()
{
    for (QWidget *box : std::as_const(m_boxes)) {
        if (auto *line = qobject_cast<QLineEdit *>(box)) {
            line->setReadOnly(true);
        } else if (auto *memo = qobject_cast<MemoBox *>(box)) {
            memo->setReadOnly(true);
        } else {
            box->setEnabled(false); // choices and dates
        }
    }
    for (frames::CatalogChooser *chooser : std::as_const(m_choosers)) {
        chooser->setEnabled(false);
    }
}

// 0 when the kind has no store field or no store is picked. Ids are kept per column, so this
// answers for the one store field the kind hands back, not for both stores of a transfer.
qint64 HeaderForm::storeId() const
{
    const HeaderField *f = m_kind.field(FieldKind::Store);
    return f ? m_catalogIds.value(f->column, 0) : 0;
}

// partnerSet goes out on each call, partnerChanged only when the number differs. Picking the same
// partner again with another price mode therefore sends only the first. The comparison must come
// before m_partnerNo is overwritten, and both members are up to date when listeners run.
void HeaderForm::setPartner(const QString &number, int priceMode)
{
    const bool changed = number != m_partnerNo;
    m_partnerNo = number;
    m_priceMode = priceMode;
    emit partnerSet(number, priceMode);
    if (changed) {
        emit partnerChanged(number);
    }
}

// Asks the callback whether the number may become the partner; with no callback set, every number
// may.
bool HeaderForm::keepsPartner(const QString &number) const
{
    return !m_keepsPartner || m_keepsPartner(number);
}

// Takes over what the chooser has just picked or cleared, remembers the text that belongs to it
// and announces where the focus should go. The employee branch keeps no state.
void HeaderForm::onPicked(const HeaderField &field, frames::CatalogChooser *chooser)
{
    using Route = frames::CatalogChooser::PickRoute;
    const Route route = chooser->lastPickRoute();
    const bool cleared = route == Route::Cleared;
    const QSqlRecord record = chooser->pickedRecord();
    PickFocus focus;
    if (field.kind == FieldKind::Partner) {
        const PartnerSpec &p = m_kind.partner;
        // Clearing gives mode 0 unless the kind wants the last price mode kept. The record is not
        // read in that case.
        const int mode = cleared ? (p.clearKeepsPriceMode ? priceMode() : 0)
                                 : record.value(p.priceModeColumn).toInt();
        const QString number =
            cleared ? QString() : record.value(p.numberColumn).toString().trimmed();
        // Must come before setPartner(): on a refusal the old number and mode are still in place,
        // so putting back the last accepted text makes box and state agree again. No signal is
        // sent, so the focus does not move on.
        if (!keepsPartner(number)) {
            chooser->setText(m_pickedTexts.value(field.box));
            return;
        }
        setPartner(number, mode);
        m_pickedTexts.insert(field.box, chooser->text());
        // Clearing the partner leaves the boxes filled from the earlier pick as they are.
        if (!cleared) {
            for (const auto &[column, box] : p.pickFills) {
                setText(box, nullToText(record.value(column), QString()).trimmed());
            }
        }
        focus = m_kind.partnerFocus;
    } else if (field.kind == FieldKind::Catalog || field.kind == FieldKind::Store) {
        // Each box its own id: a transfer's two stores are two columns.
        if (field.pickedColumns.isEmpty()) {
            m_catalogIds.insert(field.column, cleared ? 0 : chooser->pickedId());
        }
        for (const QString &column : field.pickedColumns) {
            m_pickedValues.insert(column, cleared ? QString()
                                                  : nullToText(record.value(column), QString()));
        }
        m_pickedTexts.insert(field.box, cleared ? QString() : chooser->text());
        // One focus setting on a store field is enough to replace the kind's storeFocus entirely;
        // the two are not mixed. A catalog field always uses its own, even when that is empty.
        const bool ownFocus = !field.focus.afterBoxEnter.isEmpty() ||
                              !field.focus.afterDoubleClick.isEmpty() ||
                              !field.focus.afterGridEnter.isEmpty();
        focus = ownFocus || field.kind == FieldKind::Catalog ? field.focus : m_kind.storeFocus;
    } else {
        focus = m_kind.employeeFocus; // the name is the box's text: nothing else to keep
    }
    // Any other route, a clear included, gives an empty name. The signal is sent all the same, so
    // listeners have to accept an empty one.
    const QString next = route == Route::BoxEnter          ? focus.afterBoxEnter
                         : route == Route::GridDoubleClick ? focus.afterDoubleClick
                         : route == Route::GridEnter       ? focus.afterGridEnter
                                                           : QString();
    emit focusAfterPick(next, route == Route::GridEnter && m_kind.listEnterMovesOn);
}

// A field may be shown from another column than it is saved in, as when the record carries a
// joined name beside the id: findColumn then wins. A field with neither column gives an invalid
// value.
QVariant HeaderForm::storedValue(const HeaderField &field, const QSqlRecord &record)
{
    const QString column = field.findColumn.isEmpty() ? field.column : field.findColumn;
    return column.isEmpty() ? QVariant() : record.value(column);
}

// Loads a stored document into the boxes. For choosers it also sets the remembered text to the one
// shown, so that resolveTypedNames() takes an untouched box for a pick and does not query it, even
// if the catalog row has been renamed since.
void HeaderForm::fill(const QSqlRecord &record)
{
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        const QVariant value = storedValue(f, record);
        switch (f.kind) {
        case FieldKind::DocumentNo:
            setText(f.box, value.toString());
            break;
        case FieldKind::DocumentDate:
        case FieldKind::Date:
            setText(f.box, dateText(sql::dateTime(value).date()));
            break;
        case FieldKind::Partner:
            // The price mode stays 0 (the goods' own price) until a supplier is picked again.
            setPartner(record.value(f.column).toString().trimmed(), 0);
            m_pickedTexts.insert(f.box, nullToText(value, QString()));
            setText(f.box, m_pickedTexts.value(f.box));
            break;
        case FieldKind::Catalog:
        case FieldKind::Store:
            // With storesName the column holds the name itself, and with picked columns their
            // values, so in neither case is there an id to read.
            if (!f.storesName && f.pickedColumns.isEmpty()) {
                m_catalogIds.insert(f.column, record.value(f.column).toLongLong());
            }
            for (const QString &column : f.pickedColumns) {
                m_pickedValues.insert(column, nullToText(record.value(column), QString()));
            }
            m_pickedTexts.insert(f.box, nullToText(value, QString()));
            setText(f.box, m_pickedTexts.value(f.box));
            break;
        case FieldKind::Money:
            setText(f.box,
                    formatNumber(value.toDouble(), f.plainWhenLoaded ? u"0.######" : u"###0.00"));
            break;
        case FieldKind::Employee:
            setText(f.box, nullToText(value, QString()));
            break;
        case FieldKind::Discount:
            setText(f.box, cellText(numericValue(nullToText(value, QString()))));
            break;
        case FieldKind::SumQty:
        case FieldKind::Amount:
        case FieldKind::Unbound:
            break; // the grid's totals
        default:
            setText(f.box, nullToText(value, QString()));
            break;
        }
    }
}

// Appends one value per field that has a column, plus its companion columns, to the draft. It
// reads the kept ids as they stand, so resolveTypedNames() has to have succeeded first. `adding`
// matters only for a blank discount.
void HeaderForm::writeHeader(DocumentDraft &d, bool adding) const
{
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        if (f.column.isEmpty()) {
            continue;
        }
        QVariant value;
        switch (f.kind) {
        case FieldKind::Partner:
            value = partnerNo();
            // The number and the name are saved side by side, the name as the box shows it.
            if (!f.nameColumn.isEmpty()) {
                d.header.append({f.nameColumn, text(f.box).trimmed()});
            }
            break;
        case FieldKind::Store:
        case FieldKind::Catalog:
            if (f.storesName) {
                value = text(f.box).trimmed();
                break;
            }
            if (f.pickedColumns.isEmpty()) {
                value = m_catalogIds.value(f.column, 0);
            } else {
                // The field's own column has to be the first of its pickedColumns: its value is
                // appended at the end of the loop, and mid(1) adds only the others. With columns
                // A, B and C and the field on A, B and C are appended here and A below.
                value = m_pickedValues.value(f.column);
                for (const QString &column : f.pickedColumns.mid(1)) {
                    d.header.append({column, m_pickedValues.value(column)});
                }
            }
            if (!f.nameColumn.isEmpty()) {
                d.header.append({f.nameColumn, text(f.box).trimmed()});
            }
            break;
        case FieldKind::Money:
            // Kept as text: converting it here would hide from later checks that something other
            // than a number was typed.
            value = text(f.box).trimmed();
            break;
        case FieldKind::Employee:
            // The name as the box shows it, picked or typed: a name that matches nobody is
            // kept as typed.
            value = text(f.box).trimmed();
            if (!f.alsoColumn.isEmpty()) {
                d.header.append({f.alsoColumn, value});
            }
            break;
        case FieldKind::Text:
        case FieldKind::Choice:
            value = text(f.box).trimmed();
            break;
        case FieldKind::Whole:
            // The cast cuts a fraction off, it does not round: 2.9 is saved as 2.
            value = qint64(numericValue(text(f.box)));
            break;
        case FieldKind::Discount:
            // The default applies only to a blank box of a new document: with blankWhenAdding
            // "100" an untouched box saves 100. On a change a blank box goes through
            // numericValue() like any other text.
            value = text(f.box).trimmed().isEmpty() && adding && !f.blankWhenAdding.isEmpty()
                        ? numericValue(f.blankWhenAdding)
                        : numericValue(text(f.box));
            break;
        case FieldKind::Date:
            // Read from the editor itself, so the draft gets a QDate and not a text. The field
            // must have been placed: without its box there is no editor to ask.
            value = qobject_cast<const QDateEdit *>(m_boxes.value(f.box))->date();
            break;
        default: // the number and the date as typed, the remark as it stands
            value = text(f.box);
            break;
        }
        d.header.append({f.column, value});
        // The header may hold only an id or a number for these, so the text the operator sees goes
        // along under the same column.
        if (isChooser(f.kind)) {
            d.shown.append({f.column, text(f.box).trimmed()});
        }
    }
}

// Brings the kept ids, numbers and values in line with names typed without picking. Fields are
// taken in the kind's order and the first refusal ends the run; boxes resolved before it stay
// resolved. Employee fields and fields with storesName are passed over, because they save the text
// itself.
std::optional<Refusal> HeaderForm::resolveTypedNames()
{
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        if ((f.kind != FieldKind::Partner && f.kind != FieldKind::Store &&
             f.kind != FieldKind::Catalog) ||
            f.storesName) {
            continue;
        }
        const QString typed = text(f.box).trimmed();
        if (typed == m_pickedTexts.value(f.box).trimmed()) {
            continue; // as picked (or as loaded)
        }
        // A text typed over the pick: the row it names, none when emptied, refused when no
        // row has it (the old id would be saved under the new name).
        const frames::ChooserConfig c = chooserConfig(f);
        QVariant id;
        QString number;
        int mode = 0;
        if (!typed.isEmpty()) {
            const bool partner = f.kind == FieldKind::Partner;
            // Decides the positions read below: the id is 0, and for a partner the number is 1 and
            // the price mode 2.
            QString extra = partner ? QStringLiteral(", %1, %2")
                                          .arg(sql::quoteName(m_kind.partner.numberColumn),
                                               sql::quoteName(m_kind.partner.priceModeColumn))
                                    : QString();
            for (const QString &column : f.pickedColumns) {
                extra += QStringLiteral(", ") + sql::quoteName(column);
            }
            // The match is on the exact text column. When several rows bear the name, the lowest
            // id is taken, so the same text leads to the same row each time. The typed text is
            // bound as a parameter, so quotes in a name do no harm to the statement.
            QSqlQuery row =
                sql::exec(sql::mainConnection(),
                          QStringLiteral("SELECT %1%2 FROM %3 WHERE %4 = ? "
                                         "ORDER BY %1 LIMIT 1")
                              .arg(sql::quoteName(c.idColumn), extra, sql::quoteName(c.table),
                                   sql::quoteName(c.textColumn)),
                          {typed});
            if (!row.next()) {
                return Refusal{unknownNameMessage(f, typed), f.column, false};
            }
            id = row.value(0);
            if (partner) {
                number = row.value(1).toString().trimmed();
                mode = row.value(2).toInt();
            }
            // For a catalog or store box the picked columns follow the id directly: the first is
            // read at 1, the second at 2, in the order they were added to the query.
            for (int i = 0; i < f.pickedColumns.size(); ++i) {
                m_pickedValues.insert(f.pickedColumns.at(i),
                                      nullToText(row.value(i + 1), QString()));
            }
        } else {
            // An emptied box must drop the values of the earlier pick, or writeHeader() would save
            // them beside an empty name.
            for (const QString &column : f.pickedColumns) {
                m_pickedValues.insert(column, QString());
            }
        }
        if (f.kind == FieldKind::Partner) {
            // As in onPicked(), asked before anything is changed. The last accepted text is put
            // back, so box and partner agree again, and the refusal tells the operator that the
            // typed name was not taken.
            if (!keepsPartner(number)) {
                setText(f.box, m_pickedTexts.value(f.box));
                return Refusal{typedNameMessage(f), f.column, false};
            }
            // Emptying the box by hand removes the number but keeps the current price mode,
            // whatever clearKeepsPriceMode says.
            setPartner(number, typed.isEmpty() ? priceMode() : mode);
        } else {
            // After an emptied box the id is still an invalid QVariant, which converts to 0, the
            // same value a cleared pick leaves.
            m_catalogIds.insert(f.column, id.toLongLong());
        }
        // Marks the text as settled, so a second save attempt does not look it up again.
        m_pickedTexts.insert(f.box, typed);
    }
    return std::nullopt;
}

// Takes the message of the kind's Picked check on the same column, compared without regard to
// case, so that typing and not picking are answered in the same words; a kind without such a check
// gets one built from the label.
QString HeaderForm::typedNameMessage(const HeaderField &field) const
{
    // The kind's own message for a box left without a pick.
    for (const HeaderCheck &c : std::as_const(m_kind.checks)) {
        if (c.rule == HeaderCheck::Picked &&
            c.column.compare(field.column, Qt::CaseInsensitive) == 0) {
            return c.message;
        }
    }
    return QStringLiteral("提示:%1不能为空.").arg(fieldNoun(field));
}

QString HeaderForm::unknownNameMessage(const HeaderField &field, const QString &typed)
{
    // Not "cannot be empty": the box is not empty, what it names is not there.
    return QStringLiteral("提示:%1“%2”不存在,请从下拉列表中选择.").arg(fieldNoun(field), typed);
}

// Labels are padded and end in a colon for the screen; without spaces and colons "仓 库：" reads "仓库"
// inside a sentence.
QString HeaderForm::fieldNoun(const HeaderField &field)
{
    QString label = field.label;
    return label.remove(u' ').remove(u'：').remove(u':');
}

// Watches the boxes place() installed it on and only listens: the event goes on to the box as
// usual. Qt also sends FocusOut when the whole window loses activation, so boxLeft does not prove
// that the operator moved to another box.
bool HeaderForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (const HeaderField &f : std::as_const(m_kind.fields)) {
            if (m_boxes.value(f.box) != watched) {
                continue;
            }
            // Before boxLeft, so that a listener reading a money box that leads into the grid
            // finds the amount already formatted.
            if (f.kind == FieldKind::Money) {
                leaveMoneyBox(f);
            }
            if (f.kind == FieldKind::Discount || f.leavesIntoGrid) {
                emit boxLeft(f);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Tidies an amount when its box is left: blank stays blank, 3 becomes 3.00, and anything that is
// no number brings up the kind's Numeric message for that column. Without such a check the text is
// left as typed.
void HeaderForm::leaveMoneyBox(const HeaderField &field)
{
    auto *box = qobject_cast<QLineEdit *>(m_boxes.value(field.box));
    const QString text = box ? box->text().trimmed() : QString();
    if (text.isEmpty()) {
        return;
    }
    if (isNumberText(text)) {
        box->setText(formatNumber(numericValue(text), u"##0.00"));
        return;
    }
    // Only the first matching check speaks, so one bad amount gives one message. Message and title
    // are captured by value because the lambda runs later from the event loop; with the form as
    // its context, it is dropped if the form is destroyed before then.
    for (const HeaderCheck &c : std::as_const(m_kind.checks)) {
        if (c.rule == HeaderCheck::Numeric &&
            c.column.compare(field.column, Qt::CaseInsensitive) == 0) {
            // After the focus has settled: the box takes it back, its text selected.
            QMetaObject::invokeMethod(
                this,
                [this, box, message = c.message,
                 title = c.title.isEmpty() ? QStringLiteral("操作提示") : c.title] {
                    msg::show(message, title, msg::Icon::Critical, msg::Ok, msg::NoButton,
                              m_window);
                    box->selectAll();
                    box->setFocus();
                },
                Qt::QueuedConnection);
            return;
        }
    }
}

} // namespace documents
