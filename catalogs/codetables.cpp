#include "catalogs/codetables.h"

#include "platform/report/reporttemplate.h"

#include <QFile>

namespace catalogs {
namespace {

// One row of the table of members (book/codetables/members.tsv, its fields described there),
// as its windows differ: everything else follows from its noun.
struct Row
{
    QString noun;
    QString listWindow; // empty: none
    QString editWindow;
    QString caption;
    QString menuKey; // empty: no list window
    ToolBar toolBar = ToolBar::Ten;
    ListRefreshRule refresh = ListRefreshRule::None;
    QString title;
    QString nameLabel;
    int nameLimit = 0;
    QString remarkLabel;
    int remarkLimit = 0;
    QString searchItem;
    QString emptyMessage;
    QList<ListColumn> columns;
};

constexpr int FieldCount = 15;

// The row of a line of the table; false for a line that is not one. The build reads the
// same table and refuses a line of another field count.
bool readRow(const QString &line, Row *row)
{
    QStringList f = line.split(u'\t');
    if (f.size() != FieldCount) {
        return false;
    }
    for (QString &value : f) {
        if (value == QLatin1String("-")) {
            value.clear();
        }
    }
    row->noun = f[0];
    row->listWindow = f[1];
    row->editWindow = f[2];
    row->caption = f[3];
    row->menuKey = f[4];
    row->toolBar = f[5] == QLatin1String("7") ? ToolBar::Seven : ToolBar::Ten;
    row->refresh = f[6] == QLatin1String("flag")     ? ListRefreshRule::WhileFlagSet
                   : f[6] == QLatin1String("always") ? ListRefreshRule::Always
                                                     : ListRefreshRule::None;
    row->title = f[7];
    row->nameLabel = f[8];
    row->nameLimit = f[9].toInt();
    row->remarkLabel = f[10];
    row->remarkLimit = f[11].toInt();
    row->searchItem = f[12];
    row->emptyMessage = f[13];
    for (const QString &text : f[14].split(u' ', Qt::SkipEmptyParts)) {
        report::ReportTemplate::ColumnSpec spec;
        if (!report::ReportTemplate::ColumnSpec::parse(text, &spec)) {
            return false;
        }
        row->columns.append({spec.field, spec.caption, int(spec.width), spec.visible, spec.format});
    }
    return !row->noun.isEmpty() && !row->editWindow.isEmpty() &&
           row->listWindow.isEmpty() == row->menuKey.isEmpty();
}

QList<Row> readMembers()
{
    QFile file(QStringLiteral(":/book/codetables/members.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("the table of code-table members is missing from the book library");
    }
    QList<Row> rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        Row row;
        if (!readRow(line, &row)) {
            qFatal("a line of the code tables' members cannot be read: %s", qPrintable(line));
        }
        rows.append(row);
    }
    return rows;
}

EditField field(const QString &column, const QString &label, int maxLength,
                EditField::Kind kind = EditField::Text)
{
    EditField f;
    f.column = column;
    f.label = label;
    f.box = QStringLiteral("T_") + column;
    f.maxLength = maxLength;
    f.kind = kind;
    return f;
}

EditField placed(EditField f, int row, int half)
{
    f.gridRow = row;
    f.gridColumn = half;
    f.gridSpan = 1;
    return f;
}

CodeTable fromRow(const Row &row)
{
    const QString &noun = row.noun;
    CodeTable t;
    t.noun = noun;
    const QString table = QStringLiteral("T001_") + noun;
    const QString id = noun + QStringLiteral("_ID");
    const QString name = noun + QStringLiteral("_Name");
    const QString remark = noun + QStringLiteral("_Remark");
    const QString &listName = row.listWindow;
    const QString &editName = row.editWindow;
    const bool hasList = !listName.isEmpty();

    if (hasList) {
        ListWindowConfig &l = t.list;
        l.name = listName;
        l.caption = row.caption;
        l.menuKey = row.menuKey;
        l.table = table;
        l.idColumn = id;
        l.listProcedure = QStringLiteral("P001_") + noun + QStringLiteral("List");
        l.templateFile = QStringLiteral("R001_") + noun + QStringLiteral(".grf");
        l.columns = row.columns;
        l.searchFields = {{row.searchItem, name}};
        l.toolBar = row.toolBar;
        l.editWindow = editName;
        if (noun == QLatin1String("Store")) {
            // Documents, opening stock and packing rules name a store by its id.
            l.referencedAs = references::Referenced::Store;
            l.referenceKey = id;
        }
    }

    EditWindowConfig &e = t.edit;
    e.name = editName;
    e.caption = row.caption;
    e.title = row.title;
    e.table = table;
    e.idColumn = id;
    e.findProcedure = QStringLiteral("P001_") + noun + QStringLiteral("Find");
    EditField nameField = field(name, row.nameLabel, row.nameLimit);
    nameField.emptyMessage = row.emptyMessage;
    e.fields = {nameField, field(remark, row.remarkLabel, row.remarkLimit, EditField::MultiLine)};
    e.listWindow = hasList ? listName : QString();
    e.refresh = row.refresh;
    return t;
}

// The account table keeps the bank, the holder and the opening amount as well (its list
// columns in its row of the table), stamps the operator's name and the date alone, and sets
// its boxes out two to a line. Its edit window writes the name column as Account_NAME: the
// same column, since names compare without case.
void makeAccount(CodeTable &t)
{
    EditWindowConfig &e = t.edit;
    EditField name = placed(e.fields.at(0), 0, 0);
    name.column = QStringLiteral("Account_NAME");
    EditField remark = e.fields.at(1);
    remark.gridRow = 2;
    e.fields = {
        name, placed(field(QStringLiteral("Account_Bank"), QStringLiteral("银行帐号"), 25), 0, 1),
        placed(field(QStringLiteral("Account_BankAcc"), QStringLiteral("户    名"), 25), 1, 0),
        placed(field(QStringLiteral("Account_Start"), QStringLiteral("初始金额"), 25,
                     EditField::Number),
               1, 1),
        remark};
    e.stampUser = StampUser::CurrentUserName;
    e.stampDate = StampDate::DateOnly;
}

QList<CodeTable> build()
{
    QList<CodeTable> tables;
    for (const Row &row : readMembers()) {
        CodeTable t = fromRow(row);
        if (t.noun == QLatin1String("Area")) {
            t.edit.fields[0].box = QStringLiteral("T_AREA_NAME");
        } else if (t.noun == QLatin1String("Account")) {
            makeAccount(t);
        }
        tables.append(t);
    }
    return tables;
}

} // namespace

const QList<CodeTable> &codeTables()
{
    static const QList<CodeTable> tables = build();
    return tables;
}

} // namespace catalogs
