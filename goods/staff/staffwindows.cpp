/*
 * Describes the staff list and the staff edit window as configuration values and registers a
 * factory for each. The edit fields are built by small helpers that start from box() and change
 * only what differs, and inRows() then gives them their places from their order. registerWindows()
 * reads each description once and hands over a lambda with its own copy, so the windows opened
 * later are built from the same values. The two windows refer to each other by name, so a name
 * changed in one description must be changed in the other.
 */
#include "goods/staff/staffwindows.h"

#include "core/frames/editwindow.h"
#include "core/shell/windowregistry.h"
#include "goods/staff/staffeditwindow.h"
#include "goods/staff/stafflistwindow.h"

namespace staff {

using frames::EditField;

namespace {

// A list column from its width in twips.
frames::ListColumn column(const char *field, const char *caption, int twips, bool visible = true,
                          const QString &format = {})
{
    // Widths are kept in pixels at 15 twips to the pixel, with the fraction dropped: 1000 twips
    // become 66. Captions hold Chinese text and need fromUtf8, while the field names are plain
    // ASCII, for which Latin-1 is enough.
    return {QLatin1String(field), QString::fromUtf8(caption), twips / 15, visible, format};
}

// The base of the other helpers. Members not set here keep the defaults of EditField, among them
// the grid span that inRows() looks at. The fields of this window that are not typed as text or
// numbers pass a length of 0.
EditField box(const char *column, const char *label, const char *name,
              EditField::Kind kind = EditField::Text, int maxLength = 25)
{
    EditField f;
    f.column = QLatin1String(column);
    f.label = QString::fromUtf8(label);
    f.box = QLatin1String(name);
    f.kind = kind;
    f.maxLength = maxLength;
    return f;
}

// A measure of the body: a number, never below zero.
EditField measure(const char *column, const char *label, const char *name)
{
    // Keeps the default length of 25 and adds the sign rule; the rest is an ordinary number box.
    EditField f = box(column, label, name, EditField::Number);
    f.sign = NumberSign::NotNegative;
    return f;
}

// The items come by value and are moved into the field, so a list shared by several fields, such
// as the levels in staffEdit(), is copied for each call and stays usable.
EditField choice(const char *column, const char *label, const char *name, QStringList items)
{
    EditField f = box(column, label, name, EditField::Choice, 0);
    f.items = std::move(items);
    return f;
}

// A box the edit window makes and fills itself: a code table's list.
EditField codeTable(const char *column, const char *label, const char *name)
{
    // The column given here holds the id of the code-table entry (Nation_ID), whereas the staff
    // list shows the entry's name (Nation_Name). One maker function serves all the fields built
    // here.
    EditField f = box(column, label, name, EditField::Custom, 0);
    f.makeBox = &StaffEditWindow::makeCodeBox;
    return f;
}

// Two boxes to a row, in the order Enter walks them.
QList<EditField> inRows(QList<EditField> fields)
{
    // The place follows from the index alone: index 4 goes to row 2, column 0, and index 5 to row
    // 2, column 1. A field that is passed over still uses up its index, so one in the middle of
    // the list leaves its place in the pairs open.
    for (int i = 0; i < fields.size(); ++i) {
        EditField &f = fields[i];
        // A field with another span keeps the place it was given, and a multi-line box keeps its
        // full span. A placed field gets span 1, half of the row.
        if (f.gridSpan == 2 && f.kind != EditField::MultiLine) {
            f.gridRow = i / 2;
            f.gridColumn = i % 2;
            f.gridSpan = 1;
        }
    }
    return fields;
}

} // namespace

// The caller gets a fresh value each time. The name, table and procedure are plain texts here, so
// a misspelt one shows only when the window is used.
frames::ListWindowConfig staffList()
{
    frames::ListWindowConfig l;
    l.name = QStringLiteral("F001_Employee");
    l.caption = QStringLiteral("人事档案表");
    l.menuKey = QStringLiteral("M001_Employee");
    l.table = QStringLiteral("T001_Employee");
    l.idColumn = QStringLiteral("Employee_ID");
    l.listProcedure = QStringLiteral("P001_EmployeeList");
    l.templateFile = QStringLiteral("R001_Employee.grf");
    const QString date = QStringLiteral("yyyy-MM-dd");
    // The fourth value hides a column without removing it: the id, the picture's extension and the
    // birthday are part of the list but not visible. Both dates carry the same format, so they
    // read as 2000-01-31.
    l.columns = {
        column("Employee_ID", "手动编号", 1080, false),
        column("Employee_No", "工号", 1000),
        column("Employee_CardNo", "卡号", 2000),
        column("Employee_Name", "员工姓名", 1000),
        column("Employee_Sex", "性别", 600),
        column("Employee_Pic_Ext", "PExt", 600, false),
        column("Employee_BirthDay", "出生日期", 2000, false, date),
        column("NativePlace_Name", "籍贯", 1500),
        column("Nation_Name", "民族", 1500),
        column("Employee_Marry", "婚姻状况", 800),
        column("Employee_Status", "政治面貌", 1000),
        column("Employee_Health", "健康状况", 1000),
        column("Employee_Height", "身高", 1200),
        column("Employee_weight", "体重", 1500),
        column("Employee_Education", "最高学历", 1500),
        column("Employee_Profession", "专   业", 1500),
        column("Employee_School", "毕业院校", 2000),
        column("Employee_Foreign", "外语", 1000),
        column("Employee_FLevel", "外语水平", 1000),
        column("Employee_CLevel", "国语水平", 1000),
        column("Employee_GLevel", "粤语水平", 1000),
        column("Employee_Phone", "联系手机", 1500),
        column("Employee_WorkTel", "工作电话", 1500),
        column("Employee_HomeTel", "家庭电话", 1500),
        column("Employee_Mail", "电子邮件", 1500),
        column("Employee_Zip", "邮政编码", 1000),
        column("Employee_IDCardNo", "身份证号", 3000),
        column("Employee_Adr", "户籍地址", 3000),
        column("Employee_Addr", "目前住址", 3000),
        column("Department_Name", "部 门", 2000),
        column("WorkType_Name", "工种", 2000),
        column("Duty_Name", "职务", 2000),
        column("JobTitle_Name", "职称", 2000),
        column("Employee_EOD", "到职日期", 2000, true, date),
        column("Employee_Agreement", "劳动合同", 2000),
        column("Employee_Remark", "备    注", 3000),
    };
    // Shortens the table below, where the order matters more than the captions: 工号 is at index 0
    // and 劳动合同 at index 15. An entry put in the middle moves the later ones to other indexes, and
    // the list procedure must then change with it.
    const auto field = [](const char *caption, const char *column) {
        return frames::SearchField{QString::fromUtf8(caption), QLatin1String(column)};
    };
    // The index of each is what the list procedure searches by.
    l.searchFields = {
        field("工号", "Employee_No"),
        field("卡号", "Employee_CardNo"),
        field("员工姓名", "Employee_Name"),
        field("性别", "Employee_Sex"),
        field("出身日期", "Employee_BirthDay"),
        field("籍贯", "NativePlace_NAME"),
        field("民族", "Nation_NAME"),
        field("婚姻状况", "Employee_Marry"),
        field("最高学历", "Employee_Education"),
        field("身份证号", "Employee_IDCardNo"),
        field("部门", "Department_NAME"),
        field("工种", "WorkType_NAME"),
        field("职务", "Duty_NAME"),
        field("职称", "JobTitle_NAME"),
        field("到职日期", "Employee_EOD"),
        field("劳动合同", "Employee_Agreement"),
    };
    // Must stay the same as the name set in staffEdit(), under which the edit window is
    // registered.
    l.editWindow = QStringLiteral("F001_Employee_Auto");
    return l;
}

frames::EditWindowConfig staffEdit()
{
    frames::EditWindowConfig e;
    e.name = QStringLiteral("F001_Employee_Auto");
    e.caption = QStringLiteral("人事档案表");
    e.title = QStringLiteral("员工档案表");
    e.table = QStringLiteral("T001_Employee");
    e.idColumn = QStringLiteral("Employee_ID");
    e.findProcedure = QStringLiteral("P001_EmployeeFind");
    e.stampUser = frames::StampUser::CurrentUserName;

    // Both numbers are typed when the file is added and stay as they are; each names one
    // staff file (an empty card number names none).
    EditField card = box("Employee_CardNo", "卡    号", "T_Employee_CardNo");
    // The card number gets a message for a duplicate but none for an empty box, unlike the staff
    // number, which gets both.
    card.fixedAfterAdd = true;
    card.duplicateMessage = QStringLiteral("提示:卡号重复!");
    EditField number = box("Employee_No", "工    号", "T_Employee_No");
    number.fixedAfterAdd = true;
    number.emptyMessage = QStringLiteral("提示:工号不能为空!");
    number.duplicateMessage = QStringLiteral("提示:编号重复!");
    EditField name = box("Employee_Name", "员工姓名", "T_Employee_Name");
    name.emptyMessage = QStringLiteral("提示:员工姓名不能为空.");
    EditField hired = box("Employee_EOD", "入职日期", "D_Employee_EOD", EditField::Date, 0);
    // Set for the hiring date only. The birthday is a date box too, but is left without it, so a
    // new file does not propose today as the day of birth.
    hired.todayWhenAdding = true;
    EditField foreign =
        box("Employee_Foreign", "外    语", "C_Employee_Foreign", EditField::Custom, 0);
    foreign.makeBox = &StaffEditWindow::makeForeignBox;
    // One list for three fields, so that the foreign language, Mandarin and Cantonese are graded
    // by the same words.
    const QStringList levels = {QStringLiteral("一般"), QStringLiteral("良好"),
                                QStringLiteral("熟练"), QStringLiteral("精通")};

    // Neighbours share a row, so the order is layout as well: height and weight, at indexes 8 and
    // 9, both land in row 4. A field inserted before them would move weight to the next row and
    // split every later pair. The remark comes last because inRows() leaves a multi-line box out
    // of the pairs.
    e.fields = inRows({
        card,
        number,
        name,
        choice("Employee_Sex", "性    别", "C_Employee_Sex", {"男", "女"}),
        codeTable("Nation_ID", "民    族", "C_Nation_Name"),
        codeTable("NativePlace_ID", "籍    贯", "C_NativePlace_Name"),
        choice("Employee_Marry", "婚姻状况", "C_Employee_Marry", {"已婚", "未婚"}),
        choice("Employee_Status", "政治面貌", "C_Employee_Status", {"群众", "团员", "党员"}),
        measure("Employee_Height", "身    高", "T_Employee_Height"),
        measure("Employee_weight", "体    重", "T_Employee_weight"),
        choice("Employee_Health", "健康状况", "C_Employee_Health", {"健康", "带病"}),
        choice("Employee_Education", "最高学历", "C_Employee_Education",
               {"小学", "初中", "高中", "中专", "大专", "本科", "硕士", "博士"}),
        box("Employee_Profession", "专    业", "T_Employee_Profession"),
        box("Employee_School", "毕业院校", "T_Employee_School"),
        foreign,
        choice("Employee_FLevel", "外语水平", "C_Employee_FLevel", levels),
        choice("Employee_CLevel", "国语水平", "C_Employee_CLevel", levels),
        choice("Employee_GLevel", "粤语水平", "C_Employee_GLevel", levels),
        box("Employee_Zip", "邮政编码", "T_Employee_Zip"),
        box("Employee_BirthDay", "出生日期", "T_Employee_BirthDay", EditField::Date, 0),
        box("Employee_IDCardNo", "身份证号", "T_Employee_IDCardNo"),
        box("Employee_Phone", "联系手机", "T_Employee_Phone"),
        box("Employee_WorkTel", "工作电话", "T_Employee_WorkTel"),
        box("Employee_HomeTel", "家庭电话", "T_Employee_HomeTel"),
        box("Employee_Mail", "电子邮件", "T_Employee_Mail"),
        box("Employee_Adr", "户籍地址", "T_Employee_Adr"),
        box("Employee_Addr", "住    址", "T_Employee_Addr"),
        codeTable("Department_ID", "部    门", "C_Department_Name"),
        codeTable("Duty_ID", "职    务", "C_Duty_Name"),
        codeTable("JobTitle_ID", "职    称", "C_JobTitle_Name"),
        codeTable("WorkType_ID", "工    种", "C_WorkType_Name"),
        hired,
        box("Employee_Agreement", "劳动合同", "T_Employee_Agreement"),
        box("Employee_Remark", "备    注", "T_Employee_Remark", EditField::MultiLine, 100),
    });
    // The list that belongs to this window, by the name set in staffList().
    e.listWindow = QStringLiteral("F001_Employee");
    e.refresh = frames::ListRefreshRule::WhileFlagSet;
    e.nameColumn = QStringLiteral("Employee_Name"); // documents name their employees
    return e;
}

void registerWindows()
{
    // Captured by value in the lambda below, which runs long after this function has returned; a
    // reference to this local would dangle by then.
    const frames::ListWindowConfig list = staffList();
    windows::registerWindow(
        {list.name, list.menuKey, windows::Kind::Child, [list](QWidget *parent) -> QWidget * {
             auto *window = new StaffListWindow(list, parent);
             // Called on the finished object and not from a base constructor, so the overrides of
             // StaffListWindow already apply while it loads.
             window->load();
             return window;
         }});
    // Registered without a menu key, unlike the list: the window is reached by its name.
    const frames::EditWindowConfig edit = staffEdit();
    frames::registerEditWindow(
        edit.name, [edit](QWidget *parent) { return new StaffEditWindow(edit, parent); });
}

} // namespace staff
