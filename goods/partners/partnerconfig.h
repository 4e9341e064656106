// The two kinds of partner, clients and suppliers, as values: each kind's list window and edit
// window are the same classes made from its row (names, captions, texts and the pages of its
// dealings), so the difference between them reads as two rows of one table.
#pragma once

#include "core/frames/catalogconfig.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace partners {

enum class PartnerKind { Client, Supplier };

// A column of a dealings page's grid after its serial column: the field read from the
// procedure's rows, the caption, and a display pattern for a number (empty: as returned).
struct DealingsColumn
{
    QString field;
    QString caption;
    QString format;
};

// A total box under a dealings page's grid, with the label before it (empty: none).
struct DealingsTotal
{
    enum How {
        Sum,  // the field summed over the rows
        Count // the number of rows
    };
    QString label;
    QString box;
    QString field;
    How how = Sum;
    QString format;
};

// A page of a partner's dealings over a date range (D_Start(index), D_End(index)), filled from
// a procedure with the range and the partner's number.
struct DealingsPageConfig
{
    QString tab;        // the page's caption
    QString heading;    // the heading above its search bar
    int index = 0;      // of its date boxes
    QString grid;       // FG, FG1, HistoryFG
    QString findButton; // 查 询(&S)
    QString procedure;
    QList<DealingsColumn> columns;
    QList<DealingsTotal> totals;
    bool openWhileEditing = false; // selectable when adding and changing, not only viewing
};

struct PartnerConfig
{
    PartnerKind kind = PartnerKind::Client;
    QString noun;                  // Client: T001_Client, Client_NO, P001_ClientFind ...
    frames::ListWindowConfig list; // F001_Client
    frames::EditWindowConfig edit; // F001_Client_Auto
    QStringList priceModes;        // the entries of ComSels, by price mode 0, 1, 2
    QString cardTemplate;          // the printed card, R001_ClientView.grf
    QString focusAfterAreaPick;    // the box a double-click in the area list moves to
    QList<DealingsPageConfig> pages;

    QString numberColumn() const { return noun + QStringLiteral("_NO"); }
    QString priceModeColumn() const { return noun + QStringLiteral("_SelsID"); }
};

const PartnerConfig &partnerConfig(PartnerKind kind);

// How the dealings procedures are told that the text names the partner by its number.
inline QString byPartnerNumber()
{
    return QStringLiteral("NO");
}

inline QString areaMissingMessage()
{
    return QStringLiteral("提示:所属地区不能为空.");
}

} // namespace partners
