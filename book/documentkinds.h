// The book's table of document kinds (book/kinds/kinds.cmake) as the program reads it: each
// kind's directions, said once in the table and read by the union views the build makes from
// it and by the save's cost rule.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace book {

struct DocumentKindDirections
{
    QString noun;    // ReceivingNote
    QString type;    // 采购收货: the document type of the views
    QString header;  // T002_ReceivingNoteA: its header table (ids ReceivingNoteA_ID, ...)
    QString partner; // Supplier, Client or empty
    // The sign of each store side whose movements the lines post (V005_Move_<noun>, side 0,
    // 1, ...): +1 into the store, -1 out of it; empty: the kind moves no stock.
    QList<int> stockSides;
    // The moving-average cost: +1 the lines bring goods in at their net price, -1 take them
    // out, 0 they leave it.
    int costSign = 0;
    int dealingsSign = 0; // the partner's goods lines
    bool balance = false; // changes what the partner owes or is owed
    bool money = false;   // moves money on an account
    // The ledger values the movements at the goods' cost when they are posted (sales,
    // warehouse documents); false: at the lines' own price (the kinds that set the cost).
    bool valuedAtCost = false;

    // The kind of the ledger's rows: the noun for a kind that moves stock, else empty.
    QString stockKind() const { return stockSides.isEmpty() ? QString() : noun; }
};

// The kind's row; none for a noun the table lacks.
std::optional<DocumentKindDirections> documentKindDirections(const QString &noun);
QList<DocumentKindDirections> documentKinds();

// A procedure the build made from the table, with the number of its arguments.
struct GeneratedProcedure
{
    QString name;
    int arguments = 0;
};
QList<GeneratedProcedure> generatedProcedures();

} // namespace book
