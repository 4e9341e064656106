#include "cash/cashkinds.h"

#include "core/documents/kindbuilder.h"

namespace cash {
namespace {

using namespace documents;

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// What every cash-and-bank document shares: its names made from the noun, a header without
// lines, no printed form, the list without 重打, the buttons 新增 and 保存并新增 while adding
// and 修改 while changing, the number and the date, the amount, bill number, handler and
// remark, and the checks of the number, the date and the amount. An audited document opens
// to be read.
DocumentKind cashDocument(const QString &noun, const char *listWindow, const char *editWindow,
                          const char *caption, const char *prefix)
{
    DocumentKind k;
    k.noun = noun;
    k.listWindow = text(listWindow);
    k.editWindow = text(editWindow);
    k.caption = text(caption);
    k.menuKey = QStringLiteral("M006_") + noun;
    k.listTemplate = QStringLiteral("R006_") + noun + QStringLiteral(".grf");
    k.headerTable = QStringLiteral("T006_") + noun;
    k.header.id = noun + QStringLiteral("_ID");
    k.header.number = noun + QStringLiteral("_No");
    k.header.date = noun + QStringLiteral("_Date");
    k.header.check = noun + QStringLiteral("_CHECK");
    k.line = {};
    k.line.goods.clear();
    k.listProcedure = QStringLiteral("P006_") + noun + QStringLiteral("List");
    k.findProcedure = QStringLiteral("P006_") + noun + QStringLiteral("Find");
    k.numberPrefix = text(prefix);
    k.gridType = GridType::None;
    k.listReprint = false;
    k.listSearchFieldStartsEmpty = true;
    k.auditedOpensReadOnly = true;
    k.searchFields = {{QStringLiteral("单号"), k.header.number},
                      {QStringLiteral("经手人"), noun + QStringLiteral("_Operator")}};
    k.employeeButton = QStringLiteral("CMD_") + noun + QStringLiteral("_Operator");
    using Shown = EditButton::Shown;
    k.buttons = {
        {EditAction::Save, QStringLiteral("CMD_ADD"), QStringLiteral("新  增(&A)"), Shown::Adding},
        {EditAction::SaveAndAdd, QStringLiteral("CMD_SAVE_AND_ADD"),
         QStringLiteral("保存并新增(&G)"), Shown::Adding},
        {EditAction::Save, QStringLiteral("CMD_EDIT"), QStringLiteral("修  改(&M)"),
         Shown::Changing},
        // No printed form: the names are kept, the buttons stay hidden.
        {EditAction::Preview, QStringLiteral("CMD_PREVIEW"), QStringLiteral("预  览(&V)"),
         Shown::Never},
        {EditAction::Print, QStringLiteral("CMD_PRINT"), QStringLiteral("打  印(&P)"),
         Shown::Never},
        {EditAction::Close, QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&X)")},
    };
    k.checks = {
        {HeaderCheck::Required, k.header.number, QStringLiteral("提示:单号不能为空!"), true},
        {HeaderCheck::UniqueNumber, k.header.number, QStringLiteral("提示:单号重复!"), true},
        {HeaderCheck::ValidDate, k.header.date, QStringLiteral("提示:日期错误!"), false},
    };
    return k;
}

// The boxes every cash document has after its accounts: the amount, the bill number, the
// handler and the remark, from the row given on; the checks of the picks come before the
// amount's.
void addCommonBoxes(DocumentKind &k, const char *amountLabel, int row)
{
    const QString noun = k.noun;
    const QString t = QStringLiteral("T_") + noun;
    HeaderField amount = box(FieldKind::Money, noun + QStringLiteral("_Amount"), text(amountLabel),
                             t + QStringLiteral("_Amount"), row, 0);
    HeaderField note = box(FieldKind::Text, noun + QStringLiteral("_NoteNO"),
                           QStringLiteral("票据号码："), t + QStringLiteral("_NoteNO"), row, 1);
    note.maxLength = 50;
    HeaderField handler =
        box(FieldKind::Employee, noun + QStringLiteral("_Operator"), QStringLiteral("经办人："),
            t + QStringLiteral("_Operator"), row + 1, 0);
    handler.filterWhileTyping = false;
    handler.chooserName = QStringLiteral("Operator");
    handler.chooserAddButton = QStringLiteral("CMD_Operator_Add");
    handler.chooserCaption = QStringLiteral("名    称");
    handler.chooserNumberCaption = QStringLiteral("工    号");
    HeaderField remark =
        box(FieldKind::Remark, noun + QStringLiteral("_Remark"), QStringLiteral("备    注："),
            t + QStringLiteral("_Remark"), row + 2, 0);
    k.fields += {amount, note, handler, remark};
    k.employeeFocus = {QString(), QString(), t + QStringLiteral("_Remark")};
    k.checks.append({HeaderCheck::Numeric, amount.column,
                     QStringLiteral("出错提示！你输入的金额必须为有效的数值型数据"), false});
}

// An account, pay-type or income-type drop-down: the whole list whatever is typed, the focus
// on to the next box after a pick with Enter.
HeaderField cashPick(const char *catalog, const QString &column, const char *label,
                     const char *boxName, int row, int half, const QString &next,
                     const char *caption)
{
    HeaderField f = catalogBox(text(catalog), column, text(label), text(boxName), row, half,
                               {next, QString(), next});
    f.filterWhileTyping = false;
    f.chooserCaption = text(caption);
    return f;
}

DocumentKind makeAccountTurn()
{
    DocumentKind k = cashDocument(QStringLiteral("AccountTurn"), "F006_AccountTurn",
                                  "F006_AccountTurn_Auto", "帐户转账", "AT-");
    k.title = QStringLiteral("账户转账");
    HeaderField out =
        cashPick("Account", QStringLiteral("Account_Out"), "转出帐户：", "T_Account_NAME_Out", 1, 0,
                 QStringLiteral("T_Account_NAME_IN"), "转出帐号");
    out.findColumn = QStringLiteral("Account_NAME_Out");
    out.chooserName = QStringLiteral("Account");
    out.chooserButton = QStringLiteral("CMD_Account_Out");
    HeaderField in =
        cashPick("Account", QStringLiteral("Account_IN"), "转入帐户：", "T_Account_NAME_IN", 1, 1,
                 QStringLiteral("T_AccountTurn_Amount"), "转入帐号");
    in.findColumn = QStringLiteral("Account_NAME_IN");
    in.chooserName = QStringLiteral("Account2");
    in.chooserButton = QStringLiteral("CMD_Account_IN");
    in.chooserAddButton = QStringLiteral("CMD_Account_ADD2");
    in.chooserClearButton = QStringLiteral("CMD_Account_Clear2");
    k.fields = {box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单       号"),
                    QStringLiteral("T_AccountTurn_No"), 0, 0),
                box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日     期"),
                    QStringLiteral("T_AccountTurn_Date"), 0, 1),
                out, in};
    // The checks test the picked ids: a name typed without a pick names its row at the save.
    k.checks += {
        {HeaderCheck::Picked, QStringLiteral("Account_IN"),
         QStringLiteral("提示:帐户名称不能为空."), false},
        {HeaderCheck::Picked, QStringLiteral("Account_Out"),
         QStringLiteral("提示:帐户名称不能为空."), false},
    };
    addCommonBoxes(k, "金    额：", 2);
    return k;
}

// The other expense and the other receipt: one account, its pay type and the income-and-
// expense category.
DocumentKind otherDocument(const QString &noun, const char *listWindow, const char *editWindow,
                           const char *caption, const char *prefix, const char *accountLabel,
                           const char *payTypeLabel)
{
    DocumentKind k = cashDocument(noun, listWindow, editWindow, caption, prefix);
    const QString t = QStringLiteral("T_") + noun;
    k.fields = {box(FieldKind::DocumentNo, k.header.number, QStringLiteral("单       号"),
                    t + QStringLiteral("_No"), 0, 0),
                box(FieldKind::DocumentDate, k.header.date, QStringLiteral("日     期"),
                    t + QStringLiteral("_Date"), 0, 1),
                cashPick("Account", QStringLiteral("Account_ID"), accountLabel, "T_Account_Name", 1,
                         0, QStringLiteral("T_PayType_Name"), "收款帐号"),
                cashPick("PayType", QStringLiteral("PayType_ID"), payTypeLabel, "T_PayType_Name", 1,
                         1, QStringLiteral("T_IncomeType_Name"), "收款类型"),
                cashPick("IncomeType", QStringLiteral("IncomeType_ID"), "收支类别：",
                         "T_IncomeType_Name", 2, 0, t + QStringLiteral("_Amount"), "收支类别")};
    k.checks += {
        accountPicked(QStringLiteral("提示:帐户名称不能为空.")),
        payTypePicked(QStringLiteral("提示:收款类型不能为空.")),
        {HeaderCheck::Picked, QStringLiteral("IncomeType_ID"),
         QStringLiteral("提示:收支类别不能为空."), false},
    };
    addCommonBoxes(k, "金  额：", 3);
    return k;
}

} // namespace

const DocumentKind &accountTurn()
{
    static const DocumentKind kind = makeAccountTurn();
    return kind;
}

const DocumentKind &otherExpense()
{
    static const DocumentKind kind =
        otherDocument(QStringLiteral("OtherExpense"), "F006_OtherExpense", "F006_OtherExpense_Auto",
                      "其他支出", "OE-", "支出帐户：", "付款方式：");
    return kind;
}

const DocumentKind &otherReceipt()
{
    static const DocumentKind kind =
        otherDocument(QStringLiteral("OtherReceipt"), "F006_OtherReceipt", "F006_OtherReceipt_Auto",
                      "其他收入", "OR-", "收入帐户：", "收款方式：");
    return kind;
}

QList<const DocumentKind *> cashKinds()
{
    return {&accountTurn(), &otherExpense(), &otherReceipt()};
}

} // namespace cash
