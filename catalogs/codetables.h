// The fifteen small code tables of the account book (areas, stores, accounts, pay types ...):
// each a list of names with a remark, kept through one list window and one edit window made
// from its row of the table of members, book/codetables/members.tsv.
#pragma once

#include "catalogs/frames.h"

namespace catalogs {

struct CodeTable
{
    QString noun;          // Area: T001_Area, F001_Area, P001_AreaList ...
    ListWindowConfig list; // no name: the table has no list window
    EditWindowConfig edit;
};

const QList<CodeTable> &codeTables();

} // namespace catalogs
