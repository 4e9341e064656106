#include "platform/sql/statementtext.h"

#include "platform/sql/sql.h"
#include "platform/sql/sql_internal.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace sql {

bool hasCode(const QString &statement)
{
    bool found = false;
    forEachCodeChar(statement, [&](int i) {
        if (!statement.at(i).isSpace()) {
            found = true;
        }
    });
    return found;
}

QString withoutComments(const QString &statement)
{
    // Between two code characters stand quoted texts, kept, and comments, each replaced by a
    // blank (a line comment takes its line's end with it).
    QString out;
    out.reserve(statement.size());
    int kept = 0;
    auto copyGap = [&](int end) {
        int i = kept;
        while (i < end) {
            const QChar c = statement.at(i);
            if (c == u'\'' || c == u'"') {
                int j = i + 1;
                while (j < end &&
                       (statement.at(j) != c || (j + 1 < end && statement.at(j + 1) == c && ++j))) {
                    ++j;
                }
                j = std::min(j + 1, end);
                out += QStringView(statement).mid(i, j - i);
                i = j;
            } else if (c == u'-') {
                const int eol = int(statement.indexOf(u'\n', i));
                i = eol < 0 || eol >= end ? end : eol + 1;
                out += u' ';
            } else {
                const int close = int(statement.indexOf(QLatin1String("*/"), i + 2));
                i = close < 0 || close + 2 > end ? end : close + 2;
                out += u' ';
            }
        }
    };
    forEachCodeChar(statement, [&](int i) {
        copyGap(i);
        out += statement.at(i);
        kept = i + 1;
    });
    copyGap(int(statement.size()));
    return out;
}

PreparedStatement prepareProcedureStatement(const QString &statement)
{
    PreparedStatement out;
    QList<QPair<int, int>> marks; // position, length
    forEachCodeChar(statement, [&](int i) {
        if (statement.at(i) != u':' || (i > 0 && statement.at(i - 1) == u':')) {
            return;
        }
        int j = i + 1;
        while (j < statement.size() && statement.at(j).isDigit()) {
            ++j;
        }
        if (j > i + 1) {
            marks.append({i, j - i});
            out.argIndexes.append(statement.mid(i + 1, j - i - 1).toInt() - 1);
        }
    });
    out.text = statement;
    for (int k = int(marks.size()) - 1; k >= 0; --k) {
        out.text.replace(marks[k].first, marks[k].second, QStringLiteral("?"));
    }
    out.text = withoutComments(out.text).trimmed();
    return out;
}

QString numberedMarks(const QString &statement)
{
    QString out;
    out.reserve(statement.size() + 16);
    int copied = 0;
    int n = 0;
    forEachCodeChar(statement, [&](int i) {
        if (statement.at(i) == u'?') {
            out += QStringView(statement).mid(copied, i - copied);
            out += u'$' + QString::number(++n);
            copied = i + 1;
        }
    });
    out += QStringView(statement).mid(copied);
    return out;
}

QStringList splitStatements(const QString &script)
{
    QStringList statements;
    int start = 0;
    forEachCodeChar(script, [&](int i) {
        if (script.at(i) == u';') {
            statements.append(script.mid(start, i - start));
            start = i + 1;
        }
    });
    statements.append(script.mid(start));
    QStringList out;
    for (const QString &statement : statements) {
        if (hasCode(statement)) {
            out.append(withoutComments(statement).trimmed());
        }
    }
    return out;
}

QString translate(const QSqlDatabase &db, const QString &text)
{
    // The one place where the column types of the two engines differ.
    static const QHash<QString, QString> sqlite = {
        {QStringLiteral("ci_text"), QStringLiteral("TEXT COLLATE NOCASE")},
        // An expression over {ci_text} columns compared without case as they are: the
        // embedded engine drops a column's collation in an expression; citext keeps it.
        {QStringLiteral("ci"), QStringLiteral("COLLATE NOCASE")},
        {QStringLiteral("datetime"), QStringLiteral("TEXT")},
        {QStringLiteral("date"), QStringLiteral("TEXT")},
        {QStringLiteral("blob"), QStringLiteral("BLOB")},
        {QStringLiteral("auto_id"), QStringLiteral("INTEGER PRIMARY KEY")},
        {QStringLiteral("like"), QStringLiteral("LIKE")},
        {QStringLiteral("now"), QStringLiteral("datetime('now', 'localtime')")},
        {QStringLiteral("today"), QStringLiteral("date('now', 'localtime')")},
        // The order in which the rows of a table `l` (or `v`) were written: its row number, which
        // an insert takes one past the highest; and whether the engine is the server.
        {QStringLiteral("l_written"), QStringLiteral("l.rowid")},
        {QStringLiteral("v_written"), QStringLiteral("v.rowid")},
        {QStringLiteral("is_server"), QStringLiteral("0")},
    };
    static const QHash<QString, QString> postgres = {
        {QStringLiteral("ci_text"), QStringLiteral("CITEXT")},
        {QStringLiteral("ci"), QString()},
        {QStringLiteral("datetime"), QStringLiteral("TIMESTAMP(0)")},
        {QStringLiteral("date"), QStringLiteral("DATE")},
        {QStringLiteral("blob"), QStringLiteral("BYTEA")},
        {QStringLiteral("auto_id"),
         QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")},
        // LIKE of a citext column ignores case already; ILIKE does so for plain text too.
        {QStringLiteral("like"), QStringLiteral("ILIKE")},
        {QStringLiteral("now"), QStringLiteral("LOCALTIMESTAMP(0)")},
        {QStringLiteral("today"), QStringLiteral("CURRENT_DATE")},
        // The transaction that last wrote the row, oldest first (by its age, so that the
        // numbering of transactions may wrap round).
        {QStringLiteral("l_written"), QStringLiteral("-AGE(l.xmin)")},
        {QStringLiteral("v_written"), QStringLiteral("-AGE(v.xmin)")},
        {QStringLiteral("is_server"), QStringLiteral("1")},
    };
    const QHash<QString, QString> &tokens = isSqlite(db) ? sqlite : postgres;
    // A date some days after another, as a date: the engines share no syntax for it.
    static const QRegularExpression addDays(
        QStringLiteral("\\{add_days ([^{},]+),\\s*([^{},]+)\\}"));
    const QString dated = QString(text).replace(
        addDays, isSqlite(db) ? QStringLiteral("date(\\1, CAST(\\2 AS INTEGER) || ' days')")
                              : QStringLiteral("(CAST(\\1 AS DATE) + CAST(\\2 AS INTEGER))"));
    static const QRegularExpression token(QStringLiteral("\\{([a-z_]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = token.globalMatch(dated); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto found = tokens.constFind(m.captured(1));
        if (found == tokens.constEnd()) {
            throw Error(QStringLiteral("未知的类型记号: %1").arg(m.captured(0)));
        }
        out += QStringView(dated).mid(last, m.capturedStart() - last);
        out += *found;
        last = m.capturedEnd();
    }
    out += QStringView(dated).mid(last);
    return out;
}

} // namespace sql
