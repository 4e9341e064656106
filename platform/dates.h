// Dates typed into text boxes: the windows show and take them as yyyy-MM-dd.
#pragma once

#include <QDate>
#include <QString>

// The date a box's text names: yyyy-MM-dd, the month and day also with one digit and "/" or
// "." in place of "-", blanks around it ignored. Invalid for any other text, empty included.
QDate dateFromText(const QString &text);

// yyyy-MM-dd; empty for an invalid date.
QString dateText(const QDate &date);
