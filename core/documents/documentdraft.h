// What a document window hands over to be saved (the header's values and the lines), and why a
// save, delete or audit did nothing: the values DocumentStore and the checks it runs share.
#pragma once

#include "core/frames/recordstore.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace documents {

// A line as the grid hands it over to be saved (the discount columns already worked out).
struct DocumentLine
{
    qint64 sourceLine = 0; // the earlier document's line it was copied from; 0: typed here
    QString goodsNo;
    double qty = 0;
    double discount = 100;
    double dprice = 0; // net unit price
    double price = 0;
    double amount = 0;
    QString sourceNo;
    // Of a line naming a document by its number (a settlement line): the document its pick
    // read, by its header table and id. The save finds it still under sourceNo, or refuses
    // the line: a document deleted and its number taken again by another is not the one
    // picked. None (0): the line names no document the save can tell.
    QString sourceTable;
    qint64 sourceId = 0;
    QString remark;
    // The line table's other columns (a settlement line's amounts).
    frames::ColumnValues values;
    int gridRow = 0; // where the window showed it (0: not from a grid)
};

// What a window hands over: the header's values by column, as its boxes hold them (the
// number and dates as text, a partner by its number, a store by its id, 0 for none), and the
// lines to save.
struct DocumentDraft
{
    frames::ColumnValues header;
    QList<DocumentLine> lines;
    // What the drop-down boxes showed, by the column they write (the name of the row picked):
    // a save refused because that row is gone names it so.
    frames::ColumnValues shown = {};

    QVariant value(const QString &column) const;
    void set(const QString &column, const QVariant &value);
    // What the box writing the column showed; empty when the window did not say.
    QString shownText(const QString &column) const;
};

// Why a save, delete or audit did nothing: the message, and the column whose box takes the
// focus (empty: none). Checks of the boxes show the error icon, refusals over stored rows the
// warning icon. A refused line names its grid row (DocumentLine::gridRow) and a line column:
// the window makes that cell current.
struct Refusal
{
    QString message;
    QString column;
    bool warning = false;
    int gridRow = 0;
    QString title = {}; // empty: "提示"
};

} // namespace documents
