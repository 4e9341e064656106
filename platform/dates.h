// Dates typed into text boxes: the windows show and take them as yyyy-MM-dd.
#pragma once

#include <QDate>
#include <QString>

// The date a box's text names: yyyy-MM-dd, the month and day also with one digit and "/" or
// "." in place of "-", blanks around it ignored. Invalid for any other text, empty included.
QDate dateFromText(const QString &text);

// yyyy-MM-dd; empty for an invalid date.
QString dateText(const QDate &date);

// Dates typed into every date box of the application as a user types them: digits typed where
// no section is being typed fill the section under the cursor from its start (the year when
// the whole text is selected or the cursor stands at its start), a full section moves on to
// the next, and a separator typed right after that move is the same move, not a second one:
// "20261201" and "2026-12-01" both give 2026-12-01. Once for the application, at its start.
void takeTypedDates();
