// What the staff tests share: the goods tests' book (its staff, code tables and departments),
// host and operator, the staff windows registered, and helpers reading the stored lists and
// typing into the grids.
#pragma once

#include "goodsfixture.h"

#include "goods/staff/staffwindows.h"
#include "platform/files.h"
#include "platform/messages.h"

#include <QApplication>
#include <QLineEdit>

namespace stafftest {

class Fixture : public goodstest::Fixture
{
public:
    Fixture()
    {
        staff::registerWindows();
        msg::seam::reset();
    }

    ~Fixture()
    {
        files::seam::reset();
        msg::seam::reset();
    }
};

// One value of a staff file by its number.
inline QVariant staffValue(const QString &column, const QString &number)
{
    return testbook::value(
        QStringLiteral("SELECT %1 FROM T001_Employee WHERE Employee_No = ?").arg(column), {number});
}

// The rows of one of a staff file's lists, each as its columns' texts joined by "|", in the
// order they were written.
inline QStringList listRows(const QString &table, const QStringList &columns, int staffId,
                            const QString &order)
{
    QSqlQuery q = sql::exec(sql::mainConnection(),
                            QStringLiteral("SELECT %1 FROM %2 WHERE Employee_ID = ? ORDER BY %3")
                                .arg(columns.join(QLatin1String(", ")), table, order),
                            {staffId});
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c) {
            cells.append(q.value(c).isNull() ? QString() : q.value(c).toString());
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

inline QStringList familyRows(int staffId)
{
    return listRows(QStringLiteral("T001_Family"),
                    {QStringLiteral("Family_Member"), QStringLiteral("Family_Relation"),
                     QStringLiteral("Family_Old")},
                    staffId, QStringLiteral("Family_ID"));
}

inline QStringList educationRows(int staffId)
{
    return listRows(QStringLiteral("T001_Education"),
                    {QStringLiteral("Education_Start"), QStringLiteral("Education_End"),
                     QStringLiteral("Education_School")},
                    staffId, QStringLiteral("Education_ID"));
}

inline QStringList workRows(int staffId)
{
    return listRows(QStringLiteral("T001_WorkHistory"),
                    {QStringLiteral("WorkHistory_Company"), QStringLiteral("WorkHistory_whys")},
                    staffId, QStringLiteral("WorkHistory_ID"));
}

// Enter as the keyboard delivers it: the press to the open editor, which commits once events
// run, the release to the grid that has the focus back.
inline void pressEnter()
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
}

// Types into the open editor of a grid cell, then Enter.
inline void typeIntoEditor(const QString &text)
{
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->clear();
    testui::typeText(editor, text);
    pressEnter();
}

// Types into a grid cell as a user does: a click opens the cell, the text is typed and Enter
// ends it.
inline void typeCell(Grid *grid, int row, int col, const QString &text)
{
    testui::clickCell(grid, row, col);
    QVERIFY2(grid->isEditing(), qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(col)));
    typeIntoEditor(text);
}

} // namespace stafftest
