// What a staff file writes besides its own row: the lists of family members, education and
// previous jobs (T001_Family, T001_Education, T001_WorkHistory), each row carrying the staff
// file's id. The lists are written and deleted inside the staff file's own transaction, so a
// staff file is always stored whole or not at all.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;

namespace staff {

// A column of a list as its grid shows it (from grid column 1 on) and its table stores it.
struct HistoryColumn
{
    QString column;  // Family_Member
    QString caption; // "家庭成员"
    int widthTwips = 1200;
    bool centred = true;      // else general: text to the left, numbers to the right
    bool wholeNumber = false; // stored as a whole number (the age), empty when blank
};

struct HistoryList
{
    QString name;          // the page's caption, "家庭状况"
    QString table;         // T001_Family
    QString idColumn;      // Family_ID, numbered by the book and shown in column 0; empty: none
    QString findProcedure; // P001_FamilyFind (the staff id)
    QString subReport;     // R001_Family: the slot of the printed file and its template's noun
    QList<HistoryColumn> columns;
};

// Family, education, work history: the pages 1 to 3 of the staff edit window.
const QList<HistoryList> &historyLists();

// The texts of a list's filled lines, one QStringList per line in the order of the columns.
using HistoryLines = QList<QStringList>;

// Whether a line holds anything: a line is kept when any of its cells is not blank.
bool isFilledLine(const QStringList &cells);

// A whole number cell as stored: null when blank, else the whole number not below zero that
// the text is by the program's number rule; false in *ok (and null) for any other text.
QVariant wholeNumberValue(const QString &text, bool *ok = nullptr);

// Inside the caller's transaction, after the staff file's row is written (which holds it
// against another save or a delete of the file until the transaction ends): the file's lists
// replaced by these (one HistoryLines per list of historyLists(), in that order). Only filled
// lines are written.
void writeHistories(const QSqlDatabase &db, const QVariant &staffId,
                    const QList<HistoryLines> &lists);

// Inside the caller's transaction: the staff file and every row of its lists.
void removeStaff(const QSqlDatabase &db, const QVariant &staffId);

} // namespace staff
