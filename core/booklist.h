// The list of account books in the system database (table T0009), read and written over the
// system-database connection.
#pragma once

#include <QList>
#include <QString>

namespace booklist {

struct Book
{
    QString id; // numbered by the database
    QString t1; // database name
    QString t2; // display name
    QString t3; // folder of the book's files
    QString t4; // remark
};

// Every book in the order the database returns them. Throws sql::Error.
QList<Book> read();

// Lists a book just made: adds its row (its id numbered by the database), or takes over a row of
// that name left behind. Throws sql::Error.
void add(const Book &book);

} // namespace booklist
