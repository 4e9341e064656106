// The header boxes of a document's edit window, as the kind's fields give them: a drop-down of
// its catalog, a date, a choice, a remark or a text box per field, laid out above and below the
// grid, and what each drop-down picked (a catalog row's id, the partner's number and price mode,
// the staff member). It reads a stored header into the boxes, gives the save the header's
// columns, and before a save takes the row a name typed over a pick names. The window holds the
// grid, the buttons, the pages and the save.
#pragma once

#include "core/documents/documentkind.h"
#include "core/documents/documentstore.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QGridLayout;
class QSqlRecord;
class QWidget;

namespace frames {
class CatalogChooser;
struct ChooserConfig;
} // namespace frames

namespace documents {

class HeaderForm : public QObject
{
    Q_OBJECT

public:
    // The boxes are made on the window, which their messages belong to; the kind outlives the
    // form.
    HeaderForm(const DocumentKind &kind, QWidget *window);

    // The area's labels and boxes laid out on the form, the Tab walking them in the kind's
    // order.
    void place(Area area, QGridLayout *form);

    // A field's box by its box name (of a drop-down: its text box); nullptr when none.
    QWidget *box(const QString &name) const;
    // The box writing a header column; nullptr when none does.
    QWidget *boxOfColumn(const QString &column) const;
    // What a box shows (a date as yyyy-MM-dd), and showing a text in it.
    QString text(const QString &name) const;
    void setText(const QString &name, const QString &text);
    // The box, or else the window's widget of that name, takes the focus.
    void focusBox(const QString &name);
    void hidePanels();
    // Every box read-only (choices, dates and drop-downs disabled).
    void showReadOnly();

    // The partner picked (number, price mode); the id of the first store box.
    QString partnerNo() const { return m_partnerNo; }
    int priceMode() const { return m_priceMode; }
    qint64 storeId() const;

    // Asked before another partner takes the place of the one picked: false keeps the one
    // picked (and what belongs to it). Unset: every partner is taken.
    void setPartnerGuard(std::function<bool(const QString &number)> keepsPartner)
    {
        m_keepsPartner = std::move(keepsPartner);
    }

    // A stored header: every box and what it picked, from the kind's find procedure's row.
    void fill(const QSqlRecord &record);
    // The value the find procedure's row holds for the field; none for a field of no column.
    static QVariant storedValue(const HeaderField &field, const QSqlRecord &record);
    // The header columns as the save writes them, and the names the drop-downs show.
    void writeHeader(DocumentDraft &draft, bool adding) const;
    // Before a save: each drop-down whose text is no longer the one picked takes the row its
    // text names (none when emptied); a text no row has is refused, its box named.
    std::optional<Refusal> resolveTypedNames();

    // A box whose list drops down from it: Enter in its box picks rather than moves on.
    static bool isChooser(FieldKind kind);

signals:
    // The partner picked, loaded, typed or dropped, each time; then, when it is another one,
    // partnerChanged.
    void partnerSet(const QString &number, int priceMode);
    void partnerChanged(const QString &number);
    // After a pick: where the kind sends the focus (a box's name, "FG" for the grid; empty:
    // nowhere) and whether the Enter that picked moves on from there.
    void focusAfterPick(const QString &next, bool movesOn);
    // The focus left the discount box or a box that leads into the grid (a money box the form
    // settles itself).
    void boxLeft(const HeaderField &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frames::ChooserConfig chooserConfig(const HeaderField &field) const;
    static QString catalogOf(const HeaderField &field);
    QWidget *makeBox(const HeaderField &field);
    void onPicked(const HeaderField &field, frames::CatalogChooser *chooser);
    void setPartner(const QString &number, int priceMode);
    bool keepsPartner(const QString &number) const;
    void leaveMoneyBox(const HeaderField &field);
    QString typedNameMessage(const HeaderField &field) const;
    // A name typed into a drop-down's box that no row of its catalog has.
    static QString unknownNameMessage(const HeaderField &field, const QString &typed);
    // What a box holds, as its label says it without blanks and colon.
    static QString fieldNoun(const HeaderField &field);

    const DocumentKind &m_kind;
    QWidget *m_window;
    std::function<bool(const QString &)> m_keepsPartner;
    QHash<QString, QWidget *> m_boxes; // by the field's box name
    QList<frames::CatalogChooser *> m_choosers;
    QString m_partnerNo;
    int m_priceMode = 0;
    // A store's, a pay type's, an account's id by its column; what each drop-down showed when
    // it was picked or loaded, by box.
    QHash<QString, qint64> m_catalogIds;
    QHash<QString, QString> m_pickedValues; // by column, of the boxes with pickedColumns
    QHash<QString, QString> m_pickedTexts;
};

} // namespace documents
