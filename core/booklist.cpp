#include "core/booklist.h"

#include "book/book.h"

namespace booklist {

QList<Book> read()
{
    book::SystemConnection cordel;
    QSqlQuery q = sql::exec(cordel.db(), QStringLiteral("SELECT id, T1, T2, t3, t4 FROM T0009 "
                                                        "ORDER BY id"));
    QList<Book> books;
    while (q.next()) {
        books.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toString()});
    }
    return books;
}

void add(const Book &b)
{
    book::SystemConnection cordel;
    // The database was made a moment ago under its name's lock: a row of that name is one an
    // interrupted deletion left behind, and now lists the new book.
    sql::exec(cordel.db(),
              QStringLiteral("INSERT INTO T0009 (T1, T2, t3, t4) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (T1) DO UPDATE SET T2 = excluded.T2, t3 = excluded.t3, "
                             "t4 = excluded.t4"),
              {b.t1, b.t2, b.t3, b.t4});
}

} // namespace booklist
