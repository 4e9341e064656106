/*
 * Describes the three pairs of member windows (grades, points rates and cards) as data, and
 * registers a factory for each. Every pair is joined by names: the list gives the name of its edit
 * window, and the edit configuration gives the name of its list, so renaming a window means
 * changing both. Small helpers build the edit fields, and registerMemberWindows chooses the class
 * that runs each configuration. The grade and rate tables also feed the choosers of the card
 * window, which is why deleting from them is guarded.
 */
#include "catalogs/members/memberwindows.h"

#include "catalogs/frames.h"
#include "catalogs/members/membercardeditwindow.h"
#include "catalogs/members/pointsrateeditwindow.h"
#include "core/frames/catalogchooser.h"
#include "core/shell/windowregistry.h"

namespace catalogs {
namespace {

// Fills the common part of a field. Settings without a parameter, such as sign, format, unit or
// the grid place, keep their defaults unless the caller changes the returned value.
EditField field(const QString &column, const QString &label, const QString &box, int maxLength,
                EditField::Kind kind = EditField::Text, const QString &emptyMessage = {})
{
    EditField f;
    f.column = column;
    f.label = label;
    f.box = box;
    f.maxLength = maxLength;
    f.kind = kind;
    f.emptyMessage = emptyMessage;
    return f;
}

// A box in one half of a row of two.
EditField at(EditField f, int row, int half)
{
    // The field arrives by value and is handed back changed, so calls can be nested: at(number, 2,
    // 1) would give a copy in row 2, right half, one column wide.
    f.gridRow = row;
    f.gridColumn = half;
    f.gridSpan = 1;
    return f;
}

// Makes a field whose widget comes from its own factory. The box name is taken from the chooser's
// configuration, so it is written in one place only.
EditField chooser(const QString &column, const QString &label, const QString &emptyMessage,
                  const ChooserConfig &config)
{
    EditField f = field(column, label, config.box, 0, EditField::Custom, emptyMessage);
    // The configuration is captured by value, because the caller's object is a local that is gone
    // when a window is finally built.
    f.makeBox = [config](QWidget *window) { return new CatalogChooser(config, window); };
    return f;
}

// Registers a factory, not a window: the configuration is copied into the lambda, and each call
// makes a new window of the given class and loads it before returning it.
template <typename Window> void registerList(const ListWindowConfig &config)
{
    windows::Entry entry{config.name, config.menuKey, windows::Kind::Child,
                         [config](QWidget *parent) -> QWidget * {
                             auto *window = new Window(config, parent);
                             window->load();
                             return window;
                         }};
    // Set apart from the menu key because the two may differ; the grade list opens under
    // M002_MemberGrade but has M001_MemberGrade as its rights key. The other two lists leave it
    // unset.
    entry.rightsKey = config.rightsKey;
    windows::registerWindow(entry);
}

template <typename Window> void registerEdit(const EditWindowConfig &config)
{
    // Unlike the list factory, this one returns the window without loading it, so load is left to
    // the code that asked for it.
    registerEditWindow(config.name,
                       [config](QWidget *parent) { return new Window(config, parent); });
}

} // namespace

// Used by both the grade and the rate list, since cards in T001_MemberInfo refer to rows of either
// table.
QString memberInUseMessage()
{
    return QStringLiteral("提示:该单在会员信息表中已经被引用,如果你确认要删除该单,"
                          "请先修正会员信息表中的引用.");
}

ListWindowConfig memberGradeList()
{
    ListWindowConfig l;
    l.name = QStringLiteral("F001_MemberGrade");
    l.caption = QStringLiteral("级别设置");
    l.menuKey = QStringLiteral("M002_MemberGrade");
    l.rightsKey = QStringLiteral("M001_MemberGrade");
    l.table = QStringLiteral("T001_MemberGrade");
    l.idColumn = QStringLiteral("MemberGrade_ID");
    l.listProcedure = QStringLiteral("P001_MemberGradeList");
    l.templateFile = QStringLiteral("R001_MemberGrade.grf");
    // The list window sends a field's position in this list to the procedure, so this one is 0; a
    // new field must be added in the order the procedure expects.
    l.searchFields = {{QStringLiteral("等级名称"), QStringLiteral("MemberGrade_Name")}};
    l.toolBar = ToolBar::Seven;
    l.editWindow = QStringLiteral("F001_MemberGrade_Auto");
    // Cards naming a deleted grade would show none and could not be saved again unchanged.
    l.deleteGuards = {{QStringLiteral("T001_MemberInfo"), QStringLiteral("MemberGrade_ID"),
                       memberInUseMessage()}};
    return l;
}

EditWindowConfig memberGradeEdit()
{
    EditWindowConfig e;
    e.name = QStringLiteral("F001_MemberGrade_Auto");
    e.caption = QStringLiteral("级别设置");
    e.title = QStringLiteral("级别设置");
    e.table = QStringLiteral("T001_MemberGrade");
    e.idColumn = QStringLiteral("MemberGrade_ID");
    e.findProcedure = QStringLiteral("P001_MemberGradeFind");
    EditField discount = field(QStringLiteral("MemberGrade_Discount"), QStringLiteral("折    扣"),
                               QStringLiteral("T_MemberGrade_Discount"), 25, EditField::Number,
                               QStringLiteral("提示:折扣不能为空."));
    discount.format = QStringLiteral("###0.00");
    EditField top = field(QStringLiteral("MemberGrade_Top"), QStringLiteral("积分上限"),
                          QStringLiteral("T_MemberGrade_Top"), 25, EditField::Number,
                          QStringLiteral("提示:积分上限不能为空."));
    EditField floor = field(QStringLiteral("MemberGrade_Floor"), QStringLiteral("积分下限"),
                            QStringLiteral("T_MemberGrade_Floor"), 25, EditField::Number,
                            QStringLiteral("提示:积分下限不能为空."));
    // A discount and points are never below zero.
    for (EditField *number : {&discount, &top, &floor}) {
        // The loop works through pointers to the three locals, so it must come before e.fields is
        // filled: the list takes copies, and a later change to discount, top or floor would not
        // reach the window.
        number->sign = NumberSign::NotNegative;
    }
    e.fields = {
        field(QStringLiteral("MemberGrade_Name"), QStringLiteral("级别名称"),
              QStringLiteral("T_MemberGrade_Name"), 25, EditField::Text,
              QStringLiteral("提示:级别名称不能为空.")),
        discount,
        top,
        floor,
        field(QStringLiteral("MemberGrade_Remark"), QStringLiteral("备    注"),
              QStringLiteral("T_MemberGrade_Remark"), 80, EditField::MultiLine),
    };
    e.listWindow = QStringLiteral("F001_MemberGrade");
    e.refresh = ListRefreshRule::Always;
    return e;
}

ListWindowConfig pointsRateList()
{
    ListWindowConfig l;
    l.name = QStringLiteral("F001_MemberScore");
    l.caption = QStringLiteral("积分换算");
    l.menuKey = QStringLiteral("M001_MemberScore");
    l.table = QStringLiteral("T001_MemberScore");
    l.idColumn = QStringLiteral("MemberScore_ID");
    l.listProcedure = QStringLiteral("P001_MemberScoreList");
    l.templateFile = QStringLiteral("R001_MemberScore.grf");
    l.searchFields = {{QStringLiteral("积分换算率"), QStringLiteral("Score_Change")}};
    l.toolBar = ToolBar::Seven;
    l.editWindow = QStringLiteral("F001_MemberScore_Auto");
    // A card stores the rate's id, so the guard looks for MemberScore_ID in the card table, just
    // as the grade list looks for MemberGrade_ID.
    l.deleteGuards = {{QStringLiteral("T001_MemberInfo"), QStringLiteral("MemberScore_ID"),
                       memberInUseMessage()}};
    return l;
}

EditWindowConfig pointsRateEdit()
{
    EditWindowConfig e;
    e.name = QStringLiteral("F001_MemberScore_Auto");
    e.caption = QStringLiteral("积分兑换");
    e.title = QStringLiteral("积分换算");
    e.table = QStringLiteral("T001_MemberScore");
    e.idColumn = QStringLiteral("MemberScore_ID");
    e.findProcedure = QStringLiteral("P001_MemberScoreFind");
    // An amount spent, kept as typed: 0 switches the points off.
    EditField rate = field(QStringLiteral("Score_Change"), QStringLiteral("每消费金额"),
                           QStringLiteral("T_MemberScore"), 25, EditField::NumberText,
                           QStringLiteral("提示:积分换算不能为空."));
    // Refuses amounts below zero but still lets 0 through, which has a meaning of its own here.
    rate.sign = NumberSign::NotNegative;
    // With the label in front, the row reads as one sentence: for every so many yuan spent, one
    // point.
    rate.unit = QStringLiteral("元，兑换一积分");
    e.fields = {rate};
    e.listWindow = QStringLiteral("F001_MemberScore");
    e.refresh = ListRefreshRule::Always;
    // The window has a single box, so there is no next box for Enter to go to.
    e.enterMovesOn = false;
    return e;
}

ListWindowConfig memberCardList()
{
    ListWindowConfig l;
    l.name = QStringLiteral("F001_MemberInfo");
    l.caption = QStringLiteral("会员信息");
    l.menuKey = QStringLiteral("M001_MemberInfo");
    l.table = QStringLiteral("T001_MemberInfo");
    l.idColumn = QStringLiteral("MemberInfo_ID");
    l.listProcedure = QStringLiteral("P001_MemberInfoList");
    l.templateFile = QStringLiteral("R001_MemberInfo.grf");
    // Shared by the two date columns, birthday and joining date. They also have to spell out the
    // true that other columns leave out, because the format comes after it in the column's values.
    const QString date = QStringLiteral("yyyy-MM-dd");
    // Widths as the grid first takes them (twips / 15); the grid then fits them to the rows.
    l.columns = {
        {QStringLiteral("MemberInfo_ID"), QStringLiteral("自动编号"), 60, false},
        {QStringLiteral("MemberInfo_NO"), QStringLiteral("卡号"), 67},
        {QStringLiteral("MemberInfo_Name"), QStringLiteral("会员姓名"), 133},
        {QStringLiteral("ChangeType"), QStringLiteral("优惠方式"), 67},
        {QStringLiteral("MemberGrade_Name"), QStringLiteral("初始等级"), 167},
        {QStringLiteral("MemberGrade_Floor"), QStringLiteral("初始积分"), 100},
        {QStringLiteral("Score_Change"), QStringLiteral("积分换算"), 100},
        {QStringLiteral("MemberInfo_Mode"), QStringLiteral("会员状态"), 100},
        {QStringLiteral("MemberInfo_Sex"), QStringLiteral("性别"), 67},
        {QStringLiteral("MemberInfo_Birthday"), QStringLiteral("出生日期"), 67, true, date},
        {QStringLiteral("MemberInfo_Mobile"), QStringLiteral("手机号码"), 80},
        {QStringLiteral("MemberInfo_Tel"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("MemberInfo_Email"), QStringLiteral("电子邮箱"), 100},
        {QStringLiteral("Paper_Type"), QStringLiteral("证件类型"), 100},
        {QStringLiteral("Paper_NO"), QStringLiteral("证件号码"), 167},
        {QStringLiteral("MemberInfo_Addr"), QStringLiteral("地址"), 133},
        {QStringLiteral("MemberInfo_Date"), QStringLiteral("加入日期"), 67, true, date},
        {QStringLiteral("MemberInfo_Remark"), QStringLiteral("备注"), 200},
    };
    // These columns must be in the result of the list procedure under the same names, as must the
    // columns shown in the grid.
    l.searchFields = {{QStringLiteral("卡号"), QStringLiteral("MemberInfo_NO")},
                      {QStringLiteral("会员姓名"), QStringLiteral("MemberInfo_Name")},
                      {QStringLiteral("会员性别"), QStringLiteral("MemberInfo_Sex")}};
    l.toolBar = ToolBar::Seven;
    l.editWindow = QStringLiteral("F001_MemberInfo_Auto");
    return l;
}

EditWindowConfig memberCardEdit()
{
    EditWindowConfig e;
    e.name = QStringLiteral("F001_MemberInfo_Auto");
    e.caption = QStringLiteral("会员信息录入");
    e.title = QStringLiteral("会员资料");
    e.table = QStringLiteral("T001_MemberInfo");
    e.idColumn = QStringLiteral("MemberInfo_ID");
    e.findProcedure = QStringLiteral("P001_MemberInfoFind");
    e.stampUser = StampUser::CurrentUserName;

    EditField number = field(QStringLiteral("MemberInfo_NO"), QStringLiteral("会员编号"),
                             QStringLiteral("T_MemberInfo_No"), 0, EditField::Text,
                             QStringLiteral("提示:会员编号不能为空."));
    // Among the fields here only the card number has a duplicate message. It is set before the
    // field is copied into e.fields below.
    number.duplicateMessage = QStringLiteral("提示:编号重复!");
    // Captions hold Chinese text and go through fromUtf8, while column and box names are plain
    // ASCII, for which QLatin1String is enough.
    const auto choice = [](const char *column, const char *label, const char *box,
                           QStringList items) {
        EditField f = field(QLatin1String(column), QString::fromUtf8(label), QLatin1String(box), 0,
                            EditField::Choice);
        f.items = std::move(items);
        return f;
    };
    const auto date = [](const char *column, const char *label, const char *box) {
        EditField f = field(QLatin1String(column), QString::fromUtf8(label), QLatin1String(box), 0,
                            EditField::Date);
        // Applies to both date fields, so a new card proposes today for the birthday as well as
        // for the joining date.
        f.todayWhenAdding = true;
        return f;
    };
    // Leaves the empty message unset, unlike the card number and the member name, which each bring
    // their own.
    const auto text = [](const char *column, const char *label, const char *box) {
        return field(QLatin1String(column), QString::fromUtf8(label), QLatin1String(box), 0);
    };
    // Filled by position, so the values must keep the order of the struct's members. The card
    // window finds this chooser through the field's column, MemberGrade_Name, and after a pick
    // writes the grade's MemberGrade_Floor into the shown field of that name.
    const ChooserConfig grade{
        QStringLiteral("MemberGrade"),          QStringLiteral("T_MemberGrade_Name"),
        QStringLiteral("T001_MemberGrade"),     QStringLiteral("MemberGrade_ID"),
        QStringLiteral("MemberGrade_Name"),     QStringLiteral("会员等级"),
        QStringLiteral("F001_MemberGrade_Auto")};
    // The text shown is the amount in Score_Change, while the card stores MemberScore_ID; the last
    // value names the edit window that pointsRateEdit describes.
    const ChooserConfig rate{
        QStringLiteral("MemberScore"),          QStringLiteral("T_MemberScore"),
        QStringLiteral("T001_MemberScore"),     QStringLiteral("MemberScore_ID"),
        QStringLiteral("Score_Change"),         QStringLiteral("积分换算率"),
        QStringLiteral("F001_MemberScore_Auto")};

    // In the order Enter walks them; two to a row.
    e.fields = {
        at(number, 0, 0),
        at(field(QStringLiteral("MemberInfo_Name"), QStringLiteral("会员名称"),
                 QStringLiteral("T_MemberInfo_Name"), 0, EditField::Text,
                 QStringLiteral("提示:会员名称不能为空.")),
           0, 1),
        at(choice("ChangeType", "优惠方式", "C_ChangeType",
                  {QStringLiteral("消费积分"), QStringLiteral("消费兑换")}),
           1, 0),
        at(chooser(QStringLiteral("MemberGrade_Name"), QStringLiteral("初始等级"),
                   QStringLiteral("提示:初始等级不能为空."), grade),
           1, 1),
        at(field(QStringLiteral("MemberGrade_Floor"), QStringLiteral("初始积分"),
                 QStringLiteral("T_MemberInfo_Score"), 0, EditField::Shown),
           2, 0),
        at(chooser(QStringLiteral("Score_Change"), QStringLiteral("积分换算"),
                   QStringLiteral("提示:积分换算不能为空."), rate),
           2, 1),
        at(choice("MemberInfo_Mode", "会员状态", "C_MemberInfo_Mode",
                  {QStringLiteral("可用"), QStringLiteral("不可用")}),
           3, 0),
        at(choice("MemberInfo_Sex", "会员性别", "C_MemberInfo_Sex",
                  {QStringLiteral("男"), QStringLiteral("女")}),
           3, 1),
        at(date("MemberInfo_Birthday", "出生日期", "T_MemberInfo_Birthday"), 4, 0),
        at(text("MemberInfo_Tel", "固定电话", "T_MemberInfo_Tel"), 4, 1),
        at(text("MemberInfo_Mobile", "手 机 号", "T_MemberInfo_Mobile"), 5, 0),
        at(text("MemberInfo_Email", "电子邮件", "T_MemberInfo_Email"), 5, 1),
        at(text("Paper_Type", "证件类型", "T_Paper_Type"), 6, 0),
        at(text("Paper_NO", "证件号", "T_Paper_NO"), 6, 1),
        at(date("MemberInfo_Date", "加入日期", "T_MemberInfo_Date"), 7, 0),
        text("MemberInfo_Addr", "联系地址", "T_MemberInfo_Addr"),
        text("MemberInfo_Remark", "备     注", "T_MemberInfo_Remark"),
    };
    e.listWindow = QStringLiteral("F001_MemberInfo");
    e.refresh = ListRefreshRule::Always;
    return e;
}

// Pairs each configuration with the class that understands it. The grade windows and the rate list
// use the plain catalog classes. The card list needs the grid class for its columns, and the card
// edit window needs its own class, because that one turns the chosen grade and rate into ids.
void registerMemberWindows()
{
    registerList<CatalogListWindow>(memberGradeList());
    registerEdit<CatalogEditWindow>(memberGradeEdit());
    registerList<CatalogListWindow>(pointsRateList());
    registerEdit<PointsRateEditWindow>(pointsRateEdit());
    registerList<CatalogGridListWindow>(memberCardList());
    registerEdit<MemberCardEditWindow>(memberCardEdit());
}

} // namespace catalogs
