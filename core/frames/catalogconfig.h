// The values that make a catalog list window and a catalog edit window of one table. The code
// tables are rows of such values (codetables.cpp); the tree, member, goods, partner and staff
// windows take the same frames with values of their own and override the frames' hooks where
// they differ.
#pragma once

#include "core/references.h"
#include "platform/numbers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace frames {

// 新增 修改 删除 预览 打印 导出 退出; with 审核 反审 and 设置 as well (Ten); with 审核 and 反审 but
// no 设置 (Nine). The seven- and nine-button bars neither ask the report-design right nor offer
// the designer. A document list has 重打 too, and its 审核 and 反审 follow their rights.
enum class ToolBar { Seven, Nine, Ten, Document };

// What Upd_User and Upd_Date of a saved row hold.
enum class StampUser { CurrentUserNo, CurrentUserName };
enum class StampDate { DateAndTime, DateOnly };

// When an edit window makes its list window fetch again after a save.
enum class ListRefreshRule {
    None,         // no list window
    WhileFlagSet, // only while ListRefreshOnSave is set (quick adds clear it)
    Always,       // after every save, whatever the flag holds
};

// One search field of C_Search_Field: its item text, and the column whose values the search
// text list collects.
struct SearchField
{
    QString caption;
    QString column;
};

// A column of the list as its template lays it out (widths in pixels); a window that fills a
// grid of its own takes its columns from here.
struct ListColumn
{
    QString field;
    QString caption;
    int width = 100;
    bool visible = true;
    QString format = {}; // initialized, so that {field, caption, width} is complete
};

// Rows of another table that name a row of this one in a column: while there is one the row
// is not deleted (or changed, where a window says so), and the message says why.
struct ReferenceGuard
{
    QString table;
    QString column;
    QString message;
};

struct ListWindowConfig
{
    QString name;          // F001_Area, also the registry name
    QString caption;       // 地区资料
    QString menuKey;       // the menu item that opens it
    QString rightsKey;     // where its rights are asked; empty: the menu key
    QString table;         // T001_Area: the delete
    QString idColumn;      // Area_ID: read from the report's current row
    QString listProcedure; // P001_AreaList (search-field index, trimmed search text)
    QString templateFile;  // R001_Area.grf in Report/ under the program folder; empty: none
    QList<ListColumn> columns;
    QList<SearchField> searchFields;
    ToolBar toolBar = ToolBar::Ten;
    // The search-field box opens empty instead of showing "请选择".
    bool searchFieldStartsEmpty = false;
    // 审核 and 反审 act on the current row (CatalogListWindow::auditCurrent) under the rights
    // F_CHECK and F_UNCHECK, enabled only while there is one; otherwise a catalog has nothing to
    // audit and shows them greyed.
    bool audit = false;
    // 修改 and 删除 are enabled only while a row is current (and by the rights); false: by the
    // rights alone (a report's rows are no records, and its buttons do nothing).
    bool editsCurrentRow = true;
    QString editWindow;                 // F001_Area_Auto: opened for 新增 and 修改
    QList<ReferenceGuard> deleteGuards; // checked inside the delete's transaction
    // What documents and other stored rows name the records as (core/references.h), by the
    // key column (Goods_No, Supplier_NO, Store_ID): a record they name is not deleted, the
    // message saying what names it.
    std::optional<references::Referenced> referencedAs;
    QString referenceKey;

    QString rightsMenuKey() const { return rightsKey.isEmpty() ? menuKey : rightsKey; }
};

// One box of an edit window.
struct EditField
{
    enum Kind {
        Text,       // one line, written as typed
        MultiLine,  // a remark: Enter starts a new line
        Number,     // one number (blank: 0), written as that number; another text is refused
        NumberText, // one number as Number, written as typed (a column that keeps the text)
        Choice,     // a drop-down list of the fixed items, written as the chosen text
        Combo,      // one line with a drop-down list of suggestions (items), written as typed
        Date,       // yyyy-MM-dd, written as a date (empty: none); another text is refused
        Shown,      // filled from the found row and never written
        Custom,     // made by makeBox; the window that asks for it writes it
    };
    QString column;     // the column it writes and reads
    QString label;      // the text of its label L_str(i)
    QString box;        // the box's objectName
    int maxLength = 25; // 0: no limit
    Kind kind = Text;
    QString emptyMessage; // set: the box is required and this is the message when it is blank
    // Set: the box holds a key (a number users type) that no other row may hold, compared
    // trimmed and as the column compares; this is the message for one that does. Keys are
    // stored trimmed.
    QString duplicateMessage;
    // Typed when the row is added and never changed: checked and written only when adding,
    // shown disabled when changing.
    bool fixedAfterAdd = false;
    QStringList items;            // Choice, Combo: the items in order
    QString unit;                 // a label after the box ("元，兑换一积分")
    bool todayWhenAdding = false; // Date: an adding window proposes today
    // Custom: makes the box inside the window, names it, and gives its text as the property
    // "text" (its focus proxy takes the focus).
    std::function<QWidget *(QWidget *window)> makeBox;
    QString format; // display format of a number read back ("###0.00"); empty: as stored
    // Number, NumberText: what the number may be, and the window's own message for a text the
    // box refuses; empty: the message naming the field by its label.
    NumberSign sign = NumberSign::Any;
    QString numberMessage;
    // Place in the window: rows of two halves; a field of span 2 takes its whole row.
    int gridRow = -1;   // -1: the row after the previous field's
    int gridColumn = 0; // 0 the left half, 1 the right half
    int gridSpan = 2;
};

struct EditWindowConfig
{
    QString name;            // F001_Area_Auto
    QString caption;         // the window's caption, also in both modes
    QString title;           // L_Title before "录入" or "修改"
    QString table;           // T001_Area
    QString idColumn;        // Area_ID
    QString findProcedure;   // P001_AreaFind (the record id)
    QList<EditField> fields; // in Tab order
    StampUser stampUser = StampUser::CurrentUserNo;
    StampDate stampDate = StampDate::DateAndTime;
    QString listWindow; // refreshed after a save by the rule below
    ListRefreshRule refresh = ListRefreshRule::Always;
    bool saveAndAdd = true; // offers 保存并新增 when adding
    // The box whose text a quick add hands back with the new row; empty: the first box.
    QString nameColumn;
    bool enterMovesOn = true; // Enter moves to the next box as Tab does
    // The title of the messages of the checks and of a refused save.
    QString messageTitle = QStringLiteral("提示");
};

// The message for a date box whose text is no date.
inline QString dateErrorMessage()
{
    return QStringLiteral("提示：日期错误!");
}

} // namespace frames
