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

CodeTable fromRow(const Row &row)
{
    const QString noun = text(row.noun);
    CodeTable t;
    t.noun = noun;
    const QString table = QStringLiteral("T001_") + noun;
    const QString id = noun + QStringLiteral("_ID");
    const QString name = noun + QStringLiteral("_Name");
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
    EditField nameField;
    nameField.column = name;
    nameField.label = text(row.nameLabel);
    nameField.box = QStringLiteral("T_") + name;
    nameField.maxLength = row.nameLimit;
    nameField.emptyMessage = text(row.emptyMessage);
    EditField remark;
    remark.column = noun + QStringLiteral("_Remark");
    remark.label = text(row.remarkLabel);
    remark.box = QStringLiteral("T_") + remark.column;
    remark.maxLength = row.remarkLimit;
    remark.kind = EditField::MultiLine;
    e.fields = {nameField, remark};
    e.listWindow = hasList ? listName : QString();
    e.refresh = row.refresh;
    return t;
}

// The account table keeps the bank, the holder and the opening amount as well, stamps the
// operator's name and the date alone, and sets its boxes out two to a line.
void makeAccount(CodeTable &t)
{
    EditWindowConfig &e = t.edit;
    EditField name = e.fields.at(0);
    EditField remark = e.fields.at(1);
    name.column = QStringLiteral("Account_NAME");
    name.gridRow = 0;
    name.gridColumn = 0;
    name.gridSpan = 1;
    const auto half = [](const char *column, const char *label, int row, int column2,
                         EditField::Kind kind) {
        EditField f;
        f.column = QLatin1String(column);
        f.label = QString::fromUtf8(label);
        f.box = QStringLiteral("T_") + f.column;
        f.maxLength = 25;
        f.kind = kind;
        f.gridRow = row;
        f.gridColumn = column2;
        f.gridSpan = 1;
        return f;
    };
    remark.gridRow = 2;
    e.fields = {name, half("Account_Bank", "银行帐号", 0, 1, EditField::Text),
                half("Account_BankAcc", "户    名", 1, 0, EditField::Text),
                half("Account_Start", "初始金额", 1, 1, EditField::Number), remark};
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
