#include "catalogs/codetables.h"

namespace catalogs {
namespace {

// One code table as its windows differ: everything else follows from its noun.
struct Row
{
    const char *noun;
    const char *caption; // list and edit window
    const char *menuKey; // empty: no list window
    ToolBar toolBar;
    ListRefreshRule refresh;
    const char *title; // L_Title
    const char *nameLabel;
    int nameLimit;
    const char *remarkLabel;
    int remarkLimit;
    const char *searchItem;
    const char *emptyMessage;
};

constexpr auto A = ListRefreshRule::WhileFlagSet;
constexpr auto B = ListRefreshRule::Always;
constexpr auto Ten = ToolBar::Ten;
constexpr auto Seven = ToolBar::Seven;

// clang-format off
constexpr Row Rows[] = {
    {"Area", "地区资料", "M001_Area", Ten, A, "地区资料", "地区名称", 20, "备    注", 100, "地区名称", "提示:地区名称不能为空."},
    {"Store", "仓库资料", "M001_Store", Ten, A, "仓库资料", "仓库名称", 25, "备    注", 80, "仓库名称", "提示:仓库名称不能为空."},
    {"Account", "帐户资料", "M001_Bank", Ten, A, "帐户资料", "帐户名称", 25, "备    注", 80, "帐户名称", "提示:帐户名称不能为空."},
    {"PayType", "收付类别", "M001_PayType", Ten, A, "收付款方式", "收付款方式", 25, "备    注", 80, "收付类别", "提示:收付类别不能为空."},
    {"IncomeType", "收支类别", "M001_IncomeType", Ten, B, "收支类别资料", "收支类别", 25, "备    注", 80, "收支类别", "提示:收支类别不能为空."},
    {"SendType", "发货方式", "", Ten, ListRefreshRule::None, "发货方式", "发货方式", 25, "备    注", 80, "", "提示:发货方式不能为空."},
    {"AccItem", "会计科目", "M001_AccItem", Seven, B, "会计科目资料", "科目名称", 25, "备    注", 80, "科目名称", "提示:科目名称不能为空."},
    {"Duty", "职务资料", "M001_Duty", Ten, B, "职务资料", "职务名称", 25, "备    注", 100, "职务名称", "提示:职务名称不能为空."},
    {"JobTitle", "职称资料", "M001_JobTitle", Ten, B, "职称资料", "职称名称", 25, "备    注", 80, "职称名称", "提示:职称名称不能为空."},
    {"WorkType", "工种类别", "M001_WorkType", Ten, B, "工种资料", "工种名称", 25, "备    注", 80, "工种名称", "提示:工种名称不能为空."},
    {"Nation", "民族资料", "M001_Nation", Seven, B, "民族资料", "民  族", 23, "备  注", 80, "民族名称", "提示:民族名称不能为空."},
    {"NativePlace", "籍贯资料", "M001_NativePlace", Ten, B, "籍贯资料", "籍贯", 25, "备注", 80, "籍贯名称", "提示:籍贯名称不能为空."},
    {"Dimission", "离职类别", "M001_Dimission", Ten, B, "离职资料", "离职类别", 25, "备    注", 100, "离职类别", "提示:离职类别不能为空."},
    {"Currency", "币种资料", "M001_Currency", Seven, B, "币种资料", "币种名称", 25, "备    注", 80, "币种名称", "提示:币种名称不能为空."},
    {"Norm", "标准类型", "M001_Norm", Seven, B, "标准类型", "标准类型", 20, "备    注", 100, "标准类型", "提示:不能为空."},
};
// clang-format on

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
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
    const QString noun = text(row.noun);
    CodeTable t;
    t.noun = noun;
    const QString table = QStringLiteral("T001_") + noun;
    const QString id = noun + QStringLiteral("_ID");
    const QString name = noun + QStringLiteral("_Name");
    const QString remark = noun + QStringLiteral("_Remark");
    const QString listName = QStringLiteral("F001_") + noun;
    const QString editName = listName + QStringLiteral("_Auto");
    const bool hasList = *row.menuKey != '\0';

    if (hasList) {
        ListWindowConfig &l = t.list;
        l.name = listName;
        l.caption = text(row.caption);
        l.menuKey = text(row.menuKey);
        l.table = table;
        l.idColumn = id;
        l.listProcedure = QStringLiteral("P001_") + noun + QStringLiteral("List");
        l.templateFile = QStringLiteral("R001_") + noun + QStringLiteral(".grf");
        l.columns = {{id, QStringLiteral("编号"), 60, false},
                     {name, text(row.searchItem), 200},
                     {remark, QStringLiteral("备注"), 360}};
        l.searchFields = {{text(row.searchItem), name}};
        l.toolBar = row.toolBar;
        l.editWindow = editName;
    }

    EditWindowConfig &e = t.edit;
    e.name = editName;
    e.caption = text(row.caption);
    e.title = text(row.title);
    e.table = table;
    e.idColumn = id;
    e.findProcedure = QStringLiteral("P001_") + noun + QStringLiteral("Find");
    EditField nameField = field(name, text(row.nameLabel), row.nameLimit);
    nameField.emptyMessage = text(row.emptyMessage);
    e.fields = {nameField,
                field(remark, text(row.remarkLabel), row.remarkLimit, EditField::MultiLine)};
    e.listWindow = hasList ? listName : QString();
    e.refresh = row.refresh;
    return t;
}

// The account table keeps the bank, the holder and the opening amount as well, stamps the
// operator's name and the date alone, and sets its boxes out two to a line. Its edit window
// writes the name column as Account_NAME: the same column, since names compare without case.
void makeAccount(CodeTable &t)
{
    t.list.columns = {{QStringLiteral("Account_ID"), QStringLiteral("编号"), 60, false},
                      {QStringLiteral("Account_Name"), QStringLiteral("帐户名称"), 150},
                      {QStringLiteral("Account_Bank"), QStringLiteral("银行帐号"), 170},
                      {QStringLiteral("Account_BankAcc"), QStringLiteral("户名"), 150},
                      {QStringLiteral("Account_Start"), QStringLiteral("初始金额"), 100, true,
                       QStringLiteral("0.00")},
                      {QStringLiteral("Account_Remark"), QStringLiteral("备注"), 200}};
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
    for (const Row &row : Rows) {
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
