// The text of statements: walking it past quotes and comments, the marks of procedure
// arguments and of the server's parameters.
#pragma once

#include <QList>
#include <QString>

namespace sql {

// Walks a statement and calls visit(pos) for every character that stands outside quotes and
// comments.
template <typename Visit> void forEachCodeChar(const QString &text, Visit visit)
{
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            for (++i; i < n; ++i) {
                if (text.at(i) == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        ++i; // doubled quote inside the literal
                        continue;
                    }
                    break;
                }
            }
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n') {
                ++i;
            }
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 1;
        } else {
            visit(i);
        }
    }
}

// Whether a statement holds anything but blanks and comments.
bool hasCode(const QString &statement);

// A procedure statement with its :N argument marks turned into positional placeholders, and
// the argument index of each placeholder in order.
struct PreparedStatement
{
    QString text;
    QList<int> argIndexes; // empty: plain '?' placeholders bound in order
};

// The statement without its comments: a driver that rewrites placeholders itself (the
// server's) would take a ":1" or "?" inside a comment for one.
QString withoutComments(const QString &statement);

PreparedStatement prepareProcedureStatement(const QString &statement);

// The statement with its '?' marks numbered as the server writes them ($1, $2 ...).
QString numberedMarks(const QString &statement);

} // namespace sql
