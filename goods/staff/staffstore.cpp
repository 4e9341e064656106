/*
 * Describes the three lists that hang on a staff file as data, and replaces or deletes their rows
 * by walking that data. The position of a list in historyLists() is also the index of its lines in
 * writeHistories(), and the position of a column is the index of its text in a line, so changing
 * either order changes what is stored where. Table and column names reach the SQL from these
 * descriptions, while the values are bound. Neither writing nor deleting opens a transaction here;
 * the caller holds one around them.
 */
#include "goods/staff/staffstore.h"

#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <cmath>
#include <limits>

namespace staff {

const QList<HistoryList> &historyLists()
{
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid. Values left out at the end of a column keep the defaults of HistoryColumn: the age is
    // centred and a whole number, while the pay is stored as the text it was typed as.
    static const QList<HistoryList> lists = {
        {QStringLiteral("家庭状况"),
         QStringLiteral("T001_Family"),
         QStringLiteral("Family_ID"),
         QStringLiteral("P001_FamilyFind"),
         QStringLiteral("R001_Family"),
         {{QStringLiteral("Family_Member"), QStringLiteral("家庭成员"), 1950},
          {QStringLiteral("Family_Relation"), QStringLiteral("关  系"), 1095},
          {QStringLiteral("Family_Old"), QStringLiteral("年龄"), 840, true, true},
          {QStringLiteral("Family_Job"), QStringLiteral("职  业"), 1200},
          {QStringLiteral("Family_Company"), QStringLiteral("工作单位"), 2115},
          {QStringLiteral("Family_Tel"), QStringLiteral("电    话"), 1800},
          {QStringLiteral("Family_Remark"), QStringLiteral("备 注"), 1905}}},
        {QStringLiteral("教育培训"),
         QStringLiteral("T001_Education"),
         QStringLiteral("Education_ID"),
         QStringLiteral("P001_EducationFind"),
         QStringLiteral("R001_Education"),
         {{QStringLiteral("Education_Start"), QStringLiteral("开始日期"), 1800},
          {QStringLiteral("Education_End"), QStringLiteral("结束日期"), 1800},
          {QStringLiteral("Education_School"), QStringLiteral("学校\\培训机构"), 2505},
          {QStringLiteral("Education_Class"), QStringLiteral("专业\\培训课程"), 2400},
          {QStringLiteral("Education_Certificate"), QStringLiteral("学历\\资格证书"), 2400}}},
        {QStringLiteral("工作经历"),
         QStringLiteral("T001_WorkHistory"),
         QString(),
         QStringLiteral("P001_WorkHistoryFind"),
         QStringLiteral("R001_WorkHistory"),
         {{QStringLiteral("WorkHistory_Start"), QStringLiteral("到职日期"), 1395},
          {QStringLiteral("WorkHistory_End"), QStringLiteral("离职日期"), 1395},
          {QStringLiteral("WorkHistory_Company"), QStringLiteral("任职单位"), 1995},
          {QStringLiteral("WorkHistory_Dep"), QStringLiteral("任职部门"), 1245},
          {QStringLiteral("WorkHistory_Tel"), QStringLiteral("联系电话"), 1200, false},
          {QStringLiteral("WorkHistory_Duty"), QStringLiteral("职  务"), 1080, false},
          {QStringLiteral("WorkHistory_Pay"), QStringLiteral("月 薪"), 1080, false},
          {QStringLiteral("WorkHistory_whys"), QStringLiteral("离职原因"), 1500}}},
    };
    return lists;
}

bool isFilledLine(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (!cell.trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

QVariant wholeNumberValue(const QString &text, bool *ok)
{
    if (ok) {
        *ok = true;
    }
    // Blank is a valid answer and not a failure: the result is null and *ok stays true.
    if (text.trimmed().isEmpty()) {
        return {};
    }
    // The program's one number rule, then a whole number that fits the column.
    const double value = numericValue(text);
    // The text must pass the number rule, have no fraction and fit an int: 35 is kept, 35.5 fails
    // the comparison with its floor, and 3000000000 is above the limit of 2147483647. The limit
    // also keeps the conversion to int below well defined.
    const bool fits = numberFault(text, NumberSign::NotNegative) == NumberFault::None &&
                      value == std::floor(value) && value <= std::numeric_limits<int>::max();
    if (!fits) {
        if (ok) {
            *ok = false;
        }
        return {};
    }
    return int(value);
}

void writeHistories(const QSqlDatabase &db, const QVariant &staffId,
                    const QList<HistoryLines> &lists)
{
    const QList<HistoryList> &all = historyLists();
    // Walks the descriptions and not the lists passed in, so a list for which the caller hands
    // over no lines is emptied: its old rows are deleted and lists.value(l) gives nothing to
    // insert.
    for (int l = 0; l < all.size(); ++l) {
        const HistoryList &list = all.at(l);
        sql::exec(
            db,
            QStringLiteral("DELETE FROM %1 WHERE Employee_ID = ?").arg(sql::quoteName(list.table)),
            {staffId});
        // Columns and marks grow in step with the values bound below. The five columns of the
        // education list give six marks, the first for Employee_ID; the list's own id column is
        // not written.
        QStringList columns{QStringLiteral("Employee_ID")};
        QStringList marks{QStringLiteral("?")};
        for (const HistoryColumn &c : list.columns) {
            columns.append(sql::quoteName(c.column));
            marks.append(QStringLiteral("?"));
        }
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(sql::quoteName(list.table), columns.join(QLatin1String(", ")),
                     marks.join(QLatin1String(", ")));
        for (const QStringList &line : lists.value(l)) {
            if (!isFilledLine(line)) {
                continue; // a blank line in the middle ends nothing: the lines after it stay
            }
            QVariantList values{staffId};
            for (int c = 0; c < list.columns.size(); ++c) {
                // A line shorter than the columns gives empty texts for the missing cells, so the
                // number of values still matches the marks. Without an ok argument, unusable
                // number text becomes null just as blank does, so a message about it has to come
                // before this step.
                const QString text = line.value(c);
                values.append(list.columns.at(c).wholeNumber ? wholeNumberValue(text)
                                                             : QVariant(text));
            }
            sql::exec(db, insert, values);
        }
    }
}

void removeStaff(const QSqlDatabase &db, const QVariant &staffId)
{
    // The file's row first: a change of the file saving at the same moment holds that row, so
    // the lists are deleted only once its lines are stored, and none of them is left behind.
    sql::exec(db, QStringLiteral("DELETE FROM T001_Employee WHERE Employee_ID = ?"), {staffId});
    // Uses the same descriptions as writeHistories(), so a list added to historyLists() is deleted
    // with the file too.
    for (const HistoryList &list : historyLists()) {
        sql::exec(
            db,
            QStringLiteral("DELETE FROM %1 WHERE Employee_ID = ?").arg(sql::quoteName(list.table)),
            {staffId});
    }
}

} // namespace staff
