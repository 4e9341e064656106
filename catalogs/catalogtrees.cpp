/*
 * Builds the values that turn the shared list and edit frames into the department and goods-type
 * trees. The names that follow a pattern are derived from a noun first; each tree then fills in
 * its captions, columns, fields and messages, and the tree values that describe its codes and
 * root. The finished list is built once and shared, and the windows take their copies from it. The
 * root's caption is resolved separately because it may need the database.
 */
#include "catalogs/catalogtrees.h"

#include "platform/sql/sql.h"

namespace catalogs {
namespace {

EditField field(const char *column, const char *label, int maxLength,
                EditField::Kind kind = EditField::Text)
{
    // Column names are plain ASCII, but the labels are Chinese and must be read as UTF-8. The box
    // name follows the column: Department_No gives T_Department_No.
    EditField f;
    f.column = QLatin1String(column);
    f.label = QString::fromUtf8(label);
    f.box = QStringLiteral("T_") + f.column;
    f.maxLength = maxLength;
    f.kind = kind;
    return f;
}

ListColumn column(const char *field, const char *caption)
{
    ListColumn c;
    c.field = QLatin1String(field);
    c.caption = QString::fromUtf8(caption);
    return c;
}

// The windows as named, and the names that follow from the noun: table, code column,
// procedures, template.
CatalogTree named(const QString &noun, const QString &listWindow, const QString &editWindow)
{
    // With the noun "Department" this gives table T001_Department, code column Department_ID,
    // procedures P001_DepartmentList and P001_DepartmentFind, and template R001_Department.grf.
    // Changing a noun therefore changes what is asked of the database.
    CatalogTree t;
    ListWindowConfig &list = t.list;
    list.name = listWindow;
    list.table = QStringLiteral("T001_") + noun;
    list.idColumn = noun + QStringLiteral("_ID");
    list.listProcedure = QStringLiteral("P001_") + noun + QStringLiteral("List");
    list.templateFile = QStringLiteral("R001_") + noun + QStringLiteral(".grf");
    list.editWindow = editWindow;
    EditWindowConfig &edit = t.edit;
    // List and edit window name each other, and both share one table and code column, so these are
    // copied from the list's values rather than spelled again.
    edit.name = list.editWindow;
    edit.table = list.table;
    edit.idColumn = list.idColumn;
    edit.findProcedure = QStringLiteral("P001_") + noun + QStringLiteral("Find");
    edit.listWindow = list.name;
    edit.refresh = ListRefreshRule::WhileFlagSet;
    edit.saveAndAdd = false;
    t.tree.table = {list.table, list.idColumn};
    t.tree.nameColumn = noun + QStringLiteral("_Name");
    return t;
}

CatalogTree department()
{
    CatalogTree t = named(QStringLiteral("Department"), QStringLiteral("F001_Department"),
                          QStringLiteral("F001_Department_Auto"));
    ListWindowConfig &list = t.list;
    list.caption = QStringLiteral("部门资料");
    list.menuKey = QStringLiteral("M001_Dep");
    list.columns = {column("Department_No", "部门编号"), column("Department_Name", "部门名称"),
                    column("Department_Remark", "备    注")};
    list.searchFields = {{QStringLiteral("部门编号"), QStringLiteral("Department_No")},
                         {QStringLiteral("部门名称"), QStringLiteral("Department_Name")}};
    list.toolBar = ToolBar::Seven;

    EditWindowConfig &edit = t.edit;
    edit.caption = QStringLiteral("部门资料");
    edit.title = QStringLiteral("部门资料");
    EditField number = field("Department_No", "部门编号", 25);
    number.emptyMessage = QStringLiteral("提示:部门编号不能为空!");
    number.duplicateMessage = QStringLiteral("提示:编号重复!");
    // The number is entered by the user and is separate from the tree code in Department_ID, which
    // is taken at save time.
    number.fixedAfterAdd = true;
    number.gridRow = 1; // under the parent's box
    EditField name = field("Department_Name", "部门名称", 25);
    name.emptyMessage = QStringLiteral("提示:部门名称不能为空.");
    edit.fields = {number, name, field("Department_Remark", "备    注", 80, EditField::MultiLine)};
    edit.nameColumn = QStringLiteral("Department_Name");

    TreeValues &tree = t.tree;
    // A code grows by three characters a level and the department root's code is empty, so a
    // top-level code has three. The root captions are left unset too, which makes the root show
    // the company's name.
    tree.topLength = 3;
    tree.parentBox = QStringLiteral("T_Department_Names");
    tree.parentLabel = QStringLiteral("上级部门");
    tree.refreshAfterChange = ListRefreshRule::WhileFlagSet;
    // One entry for each list column, in quarters of the grid's width: number 1, name 1, remark 2,
    // adding up to 4.
    tree.columnQuarters = {1, 1, 2};
    tree.editRootMessage = QStringLiteral("公司不能被修改请选择部门!");
    tree.deleteRootMessage = QStringLiteral("公司不能被删除请选择部门!");
    tree.hasChildrenMessage = QStringLiteral("该部门下还有子部门请先删除子部门!");
    tree.deleteQuestion = QStringLiteral("真的要删除此部门吗?");
    tree.fullMessage = QStringLiteral("提示:该部门下已有999个子部门,不能再增加!");
    tree.parentGoneMessage = QStringLiteral("提示:上级部门已不存在,可能已被其他用户删除.");
    return t;
}

CatalogTree goodsType()
{
    CatalogTree t = named(QStringLiteral("GoodsType"), QStringLiteral("F001_GoodsType"),
                          QStringLiteral("F001_GoodsType_Auto"));
    ListWindowConfig &list = t.list;
    list.caption = QStringLiteral("货品类型");
    list.menuKey = QStringLiteral("M001_GoodsType");
    // Differs from menuKey in the case of one letter. Keep the two apart: they are separate values
    // of the list's configuration.
    list.rightsKey = QStringLiteral("M001_Goodstype");
    list.columns = {column("GoodsType_Name", "类别名称"), column("GoodsType_Remark", "备    注")};
    list.searchFields = {{QStringLiteral("类别名称"), QStringLiteral("GoodsType_Name")}};
    list.toolBar = ToolBar::Ten;

    EditWindowConfig &edit = t.edit;
    edit.caption = QStringLiteral("货品类别");
    edit.title = QStringLiteral("货品类别");
    EditField name = field("GoodsType_Name", "类别名称", 25);
    name.emptyMessage = QStringLiteral("提示:类型名称不能为空.");
    name.gridRow = 1; // under the parent's box
    edit.fields = {name, field("GoodsType_Remark", "备    注", 80, EditField::MultiLine)};

    TreeValues &tree = t.tree;
    // The root's "C" and three characters of serial: a top-level code has four characters, one
    // more than a department's.
    tree.topLength = 4;
    tree.rootCode = QStringLiteral("C");
    // Shorter than topLength, as "C" is, so the edit window treats both as the root and looks for
    // no parent row.
    tree.quickAddParent = QStringLiteral("0");
    tree.rootCaption = QStringLiteral("商品类型");
    tree.addParentRootCaption = QStringLiteral("商品类型");
    // The wording differs from the two captions above: changing a top-level type shows this one,
    // adding a type at the root shows the other.
    tree.editParentRootCaption = QStringLiteral("商品类别");
    tree.parentBox = QStringLiteral("T_GoodsType_Names");
    tree.parentLabel = QStringLiteral("上级类别");
    tree.refreshAfterChange = ListRefreshRule::Always; // adding: while the flag is set
    tree.columnQuarters = {1, 3};
    tree.editRootMessage = QStringLiteral("货品类型不能被修改,请选择货品类型!");
    tree.deleteRootMessage = QStringLiteral("货品类型不能被删除,请选择货品类型!");
    tree.hasChildrenMessage = QStringLiteral("该货品类型下还有子货品类型请先删除子货品类型!");
    tree.deleteQuestion = QStringLiteral("真的要删除此货品类型吗?");
    tree.fullMessage = QStringLiteral("提示:该类别下已有999个子类别,不能再增加!");
    tree.parentGoneMessage = QStringLiteral("提示:上级类别已不存在,可能已被其他用户删除.");
    return t;
}

} // namespace

const QList<CatalogTree> &catalogTrees()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<CatalogTree> trees = {department(), goodsType()};
    return trees;
}

// A given caption is returned without touching the database. Otherwise the query runs, and a
// missing row, a null and a name of blanks all come out as empty text and give the fallback. Both
// callers make the call inside a try block for sql::Error.
QString rootCaption(const QSqlDatabase &db, const QString &caption)
{
    if (!caption.isEmpty()) {
        return caption;
    }
    const QString company =
        sql::scalar(db, QStringLiteral("SELECT Company_CN_Name FROM T001_Company LIMIT 1"))
            .toString()
            .trimmed();
    return company.isEmpty() ? QStringLiteral("公司") : company;
}

} // namespace catalogs
