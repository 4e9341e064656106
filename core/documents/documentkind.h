// A kind of document (purchase order, receiving note, and later the returns, sales, warehouse and
// cash documents) as a row of values: its windows, tables and columns, number, header fields
// and their checks, line grid, the guards that refuse a change or a delete while later
// documents refer to it, and the effects its lines have (cost, stock, price memory). The list
// window, the edit window, the line grid and DocumentStore are each written once and read
// everything that differs from here; a kind registers its row and its SQL.
#pragma once

#include "core/frames/catalogconfig.h"
#include "core/frames/dropdownlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

namespace documents {

// The boxes of the header (and the footer below the grid), by what they hold.
enum class FieldKind {
    DocumentNo,   // proposed when adding, locked when changing
    DocumentDate, // yyyy-MM-dd, today when adding, locked when changing
    Partner,      // a supplier or client, picked from its drop-down: the partner number
    Store,        // a store, picked from its drop-down: the store id
    Employee,     // a member of staff, picked from its drop-down: the name
    Text,         // one line, written trimmed
    Remark,       // several lines, Enter a new line
    Choice,       // a list of items that also takes a typed text (invoice type)
    Whole,        // a number from a list or typed (payment term), 0 when empty
    Date,         // a date picker (delivery date)
    Discount,     // the whole-document discount, applied to the lines when left
    SumQty,       // the totals, kept by the grid and never typed
    Amount,
    Operator, // the save stamp's operator, shown
    Unbound,  // shown and neither filled nor read
    Catalog,  // a pay type or an account picked from its drop-down: its id, 0 when none
    Money,    // an amount typed: shown "##0.00" when left, refused at the save unless a number
};

// Where a box stands: above the grid (rows of two) or below it.
enum class Area { Top, Bottom };

// Where the focus goes after a pick in a drop-down: after Enter in the box, after a
// double-click in the list, after Enter in the list (empty: it stays).
struct PickFocus
{
    QString afterBoxEnter;
    QString afterDoubleClick;
    QString afterGridEnter;
};

struct HeaderField
{
    FieldKind kind = FieldKind::Text;
    QString column; // the header column it writes; empty: written by nobody (totals, operator)
    QString label;
    QString box; // objectName of the box (of a chooser: its text box)
    Area area = Area::Top;
    int row = 0;
    int half = 0; // 0 the left half, 1 the right half; a remark takes its whole row
    QStringList items;
    bool itemsOnly = false;       // a choice taken from its items only (the refund type)
    QString whenAdding;           // the text an adding window shows
    bool todayWhenAdding = false; // an adding window shows today, yyyy-MM-dd (a text box)
    QString findColumn;           // the find procedure's column that fills it, when not `column`
    int maxLength = 0;            // 0: no limit
    // Leaving the box makes line 1, column 1 of the grid current, so the Enter walk goes on
    // in the first line.
    bool leavesIntoGrid = false;
    // Of a catalog drop-down: which pickable catalog ("PayType", "Account", "IncomeType",
    // "SendType", "Store", "Department", "Employee": pickableCatalog) and where the focus goes
    // after a pick; of a choice: afterBoxEnter, where the focus goes once an entry is chosen.
    QString catalog;
    PickFocus focus;
    // Of a drop-down: the header column written beside the id with the name the box shows
    // (Store_Name, Client_Name); empty: the id only.
    QString nameColumn;
    // Of a drop-down: typing lists the rows that hold the text (the cash boxes do not: any
    // key opens the whole list).
    bool filterWhileTyping = true;
    // Of a drop-down that does not filter: Tab into its box opens the whole list with the focus
    // in it, as a key typed there does (the quotation's send type).
    bool listsOnTabIn = false;
    // Of a drop-down: its panel stays open when the focus moves elsewhere, until a pick, its
    // buttons, the button beside the box or Esc close it (the quotation's send type).
    bool keepsPanelOpen = false;
    // What a blank box writes when adding (the cash purchase's discount: 100); empty: 0.
    QString blankWhenAdding;
    // Of a catalog drop-down: the column keeps the name the box shows rather than the row's id
    // (the sales order's pay type); a name typed over a pick is kept as typed.
    bool storesName = false;
    // Of a catalog drop-down: the picked row's columns, written under their own names and read
    // back from the find procedure, the first the box's column (a department's number and tree
    // code); empty: the row's id in the box's column.
    QStringList pickedColumns;
    // Of the employee box: a second header column written with the same name (the stock
    // count's executive).
    QString alsoColumn;
    // Of a drop-down: the names of its panel (P_<name>, FG_<name>) and of its buttons, and the
    // caption over its list, where a window has them otherwise than the catalog's (a transfer's
    // two account boxes); empty: the catalog's.
    QString chooserName;
    QString chooserButton;
    QString chooserAddButton;
    QString chooserClearButton;
    QString chooserCaption;
    // Of a remark: one line, which Enter leaves as it leaves any box.
    bool oneLine = false;
    // The caption over the list's number column, where the window has it otherwise than the
    // catalog's (the cash documents' staff: 工    号).
    QString chooserNumberCaption{};
    // Of a money box: a stored document shows the amount as a plain number (300, 12.5), written
    // "##0.00" only once the box is left (the purchase prepayment).
    bool plainWhenLoaded = false;
    // Of a drop-down: its panel's size and place, where the window gives them (the warehouse
    // documents'); unset: the chooser's own.
    frames::DropDownLayout dropDown{};
};

// A check of the header before a save, in the kind's order; the first that fails refuses the
// save with its message (error icon) and puts the focus on the box.
struct HeaderCheck
{
    enum Rule {
        Required,     // the box's text trimmed is not empty
        UniqueNumber, // no other document of the header table has the number
        ValidDate,    // the box holds a date
        Picked,       // a partner or store was picked
        Numeric,      // the box holds a number
    };
    Rule rule = Required;
    QString column;
    QString message;
    bool addingOnly = false;
    // The title of its box; empty: "提示" at the save, "操作提示" when a number box is left.
    QString title = {};
};

// Rows of another table that refer to the document: while one exists the stored document can
// be neither changed nor deleted (nor unaudited, where said).
struct ReferenceGuard
{
    enum By {
        LineIds, // the column holds the id of one of the document's stored lines
        Number,  // the column holds the document's number (asked while it has lines)
    };
    QString table;
    QString column;
    By by = LineIds;
    QString changeMessage;
    QString deleteMessage;
    bool refusesUnaudit = false;
    // Asked also while the stored document has no lines (a bill without lines is still
    // named by the receipt that settles it); else only over stored lines.
    bool evenWithoutLines = false;
};

// A flag that other documents carry while lines of this kind settle them (a return's
// PurchaseReturnA_Off while a payment line names it with a negative total): after every save
// and delete, 1 on each document a stored line names, 0 on each that no stored line names any
// more, in the same transaction.
struct OffsetFlag
{
    QString table;          // T002_PurchaseReturnA
    QString numberColumn;   // PurchaseReturnA_No
    QString flagColumn;     // PurchaseReturnA_Off
    QString lineNoColumn;   // the line column naming the document: ReceivingNoteB_No
    QString lineSignColumn; // only lines with a negative value here name one: PaymentB_Money
};

// What the lines of a saved document do beyond their own rows.
struct Effects
{
    // The moving-average cost: +1 the lines bring goods in at their net price (receiving
    // note, cash purchase), -1 they take them out (purchase return), 0 none.
    int costSign = 0;
    // The kind of the book's V005_Move_<kind> view whose movements the lines post to the
    // stock ledger; empty: the lines move no stock.
    QString stockKind;
    // The partner's price memory of each saved line.
    bool priceMemory = false;
    QList<OffsetFlag> offsetFlags;
    // The automatic unpacking of boxed goods before the lines take their goods out (a sale):
    // inside the save, after its checks, against the stock without the stored lines.
    bool unpacking = false;
};

// The header table's columns the store and the list window work with.
struct HeaderColumns
{
    QString id;
    QString number;
    QString date;
    QString check; // audit flag, 0 or 1
    QString partner;
    QString store;  // empty: the kind has no store
    QString sumQty; // written as the sum of the saved lines
    QString amount; // likewise
    QString discount;
};

// The line table's columns; an empty name is a column the kind does not have (a settlement
// line has no goods: its values travel in DocumentLine::values).
struct LineColumns
{
    QString id;
    QString number;
    QString goods = QStringLiteral("Goods_No");
    QString qty;
    QString discount;
    QString dprice; // net unit price
    QString price;
    QString amount;
    QString sourceLine; // the id of the earlier document's line a copied line came from
    QString sourceNo;   // that document's number
    QString remark;
};

// The earlier document's line a line names by its id in LineColumns::sourceLine (a receiving
// note's or a bill's order line, a return's receiving-note or bill line): the save refuses a
// line naming one that is gone, and holds those it names until it ends (a delete elsewhere
// waits). A line of id 0 was typed here and names none.
struct SourceLineSpec
{
    QString table;    // T003_SalesBillB; empty: the lines name no line
    QString idColumn; // SalesBillB_ID
    // The named line's quantity, of which the kind's lines (a return's) take back at most
    // what the kind's other documents left: a line above it is refused with overMessage ("%1"
    // the grid row, "%2" what is left); empty: no limit (an order may be delivered beyond it).
    QString qtyColumn = {};
    QString overMessage = {};
    // The named lines' documents, by their header table and number column: a line gone while
    // its document is still there under the number the line shows was changed since the pick
    // (a change writes its lines anew), and the refusal says so.
    QString documentTable = {};
    QString documentIdColumn = {};
    QString documentNumberColumn = {};
};

// One column of the line grid as the window opens it.
struct GridColumn
{
    QString caption;
    int widthTwips = 1000;
    bool hidden = false;
    Qt::Alignment alignment; // none: general
    QString format;
};

// The line grid FG: a caption row and 999 line rows. Columns 1 to 10 are the same in every
// goods grid: bar code, goods number, name, size, unit, quantity, discount,
// discounted price, price, amount; the others differ by kind. The switches below keep
// the document windows' rules by default; the goods split window's grids change them.
struct LineGridSpec
{
    QList<GridColumn> columns; // a column of width 0 is sized to what it holds alone
    QString objectName = QStringLiteral("FG");
    int lineRows = 999;
    // The number cells take any text, a sign too, and the amount is worked out from any
    // number they hold; the save refuses what it must (a quantity not above zero). Otherwise
    // they take digits and a point only.
    bool cellsTakeAnyText = false;
    // The price is a step of the Enter walk: after the quantity when the discount columns are
    // not in use and prices are typed (isDPrice), and on from it to the remark.
    bool walksPrice = true;
    // A goods looked up is priced for the partner by the price memory; otherwise it comes at
    // its base price, undiscounted.
    bool pricedForPartner = true;
    // Tab into the grid opens the first line still open at the entry column.
    bool tabEntersFirstOpenLine = true;
    // Enter on a blank goods number opens the cell again.
    bool blankGoodsNoReopens = false;
    int sourceLineColumn = -1; // where a copied line keeps its source line id; -1: none
    int ownIdColumn = -1;      // the stored line's own id
    int sourceNoColumn = -1;   // the source document number
    int remarkColumn = 11;
    // The goods' price that a looked-up line takes as its base (purchasing: the cost).
    QString priceBase = QStringLiteral("Goods_Cost");
    // Esc released in the grid moves the focus there; empty: Esc has no meaning of its own.
    QString escapeFocus;
};

// A picker that copies lines of earlier documents into the grid (the order-line picker).
struct CopyIn
{
    QString picker; // F020_PurchaseOrder_List
    QString button = QStringLiteral("CMD_Select");
    QString caption = QStringLiteral("选择订单");
    QString noPartnerMessage;
    QString columnMap;
};

// The partner drop-down of the kind: suppliers or clients.
struct PartnerSpec
{
    QString name; // Supplier: CMD_Supplier, P_Supplier, FG_Supplier
    QString table;
    QString idColumn;
    QString numberColumn;
    QString nameColumn;
    QString priceModeColumn;
    QString numberCaption;
    QString nameCaption;
    QString editWindow; // its quick add
    QString menuKey;    // the catalog's rights key for the quick add
    // Its 置空 keeps the price mode (the purchase order), else sets it to 0.
    bool clearKeepsPriceMode = false;
    // A name typed over the pick drops the pick and its price mode at once, so no line is
    // priced for a partner the box no longer names; the save then takes the partner the typed
    // name names (the clients of the sales documents).
    bool typingDropsPick = false;
    // What the messages call it (供应商, 客户), its box's label, its search field's caption
    // and the message of the box left without a pick.
    QString noun = QStringLiteral("供应商");
    QString label{};
    QString searchCaption{};
    QString missingMessage{};
    // Columns of the picked row written into boxes by the pick (the client's contact into the
    // quotation's 收件人), each a hidden column of the drop-down's list; the boxes stay free to
    // change.
    QList<std::pair<QString, QString>> pickFills{}; // column, box
};

// A kind of document a settlement line names by its number (a receiving note, a purchase
// return): its header table, number and id columns.
struct SettledDocument
{
    QString table;
    QString numberColumn;
    QString idColumn;
};

// The settlement grid of a payment or a receipt: the captions of its columns 1 to 8 (the
// settled document's number, its total, what was paid before, what is outstanding, the amount
// settled now, the discount, the actual payment, the remark) and the line table's columns
// that hold them; the remark is the settled document's, as the line procedure gives it.
struct SettlementSpec
{
    QStringList captions;
    QString numberColumn; // ReceivingNoteB_No
    QString totalColumn;
    QString paidColumn;
    QString outstandingColumn;
    QString settledColumn;
    QString discountColumn;
    QString actualColumn;
    // What a stored document's lines show in 备 注: the settled document's remark, as the
    // line finder names it; empty: the column stays empty.
    QString remarkColumn;
    // The header's sums of the amounts settled and of the actual payments: written as the
    // sums over the lines saved with it, never from the boxes that show them (a box typed
    // over, or left behind by a line changed since, would store a header its lines deny).
    QString headerSettledColumn;
    QString headerActualColumn;
    // A row whose actual payment is 0 is saved too, as long as one is written (a document
    // settled by its discount alone); otherwise only rows paying something are.
    bool keepsZeroActual = false;
    // The documents a line settles by their number in numberColumn (a receiving note, a
    // purchase return). A line keeps the one its pick read, by its table and id
    // (DocumentLine::sourceTable, sourceId): the save refuses a line whose document is no
    // longer the one under the number (deleted, its number taken again by another), and holds
    // those it names until it ends.
    QList<SettledDocument> settledDocuments = {};
};

class DocumentEditWindow;

// A list window of the kind's documents: its own (the kind's listWindow, caption,
// listProcedure, listTemplate and searchFields: DocumentKind::ownList) and any other a kind
// declares (the cash sale's F020_ReportAdd). Each is a child window of the main window, once;
// every list opens the kind's edit window, whose saves refresh the kind's own list.
struct DocumentList
{
    QString window;
    QString caption;
    QString procedure;    // empty: it fetches nothing, its viewer stays empty
    QString listTemplate; // empty: none is loaded
    QList<frames::SearchField> searchFields;
    bool hasDates = true; // the procedure takes the date range before the search
    // The toolbar: 重打 (the printed form of the selected row, which a double-click on a row
    // previews too) and 设置 (the list template in the designer); without 设置 the design right
    // is not asked.
    bool reprint = true;
    bool design = true;
    // 修改 fetches the list again when the edit window closes, saved or not.
    bool refreshAfterChange = false;
    // The search-field box opens empty instead of showing "请选择".
    bool searchFieldStartsEmpty = false;
    // An audited row's audit cell shows in red (not in the quotations' list).
    bool paintsAudit = true;
};

// A page of the edit window after its document page: the edit window shows its pages on the
// tabs of STab, the document on the first, when the kind has any.
struct EditPage
{
    enum class Type {
        Supplied,       // made by the kind's factory (the waybill page, a history page)
        Placeholder,    // an empty page under its caption, until its own page is built
        ReportSettings, // the frame's 报表设置 page: 设计报表, 演示教程 and 退出系统
    };
    Type type = Type::Placeholder;
    QString caption;
    QString name; // its objectName; empty: none
    // Of a supplied page: makes it inside the window, which it may read and follow (its boxes,
    // its partnerChanged signal, the tabs of STab).
    std::function<QWidget *(DocumentEditWindow *window)> make{};

    static EditPage placeholder(const QString &caption, const QString &name = {})
    {
        return {Type::Placeholder, caption, name};
    }
    static EditPage reportSettings()
    {
        return {Type::ReportSettings, QStringLiteral("报表设置"), {}};
    }
    static EditPage supplied(const QString &caption, const QString &name,
                             std::function<QWidget *(DocumentEditWindow *window)> make)
    {
        return {Type::Supplied, caption, name, std::move(make)};
    }
};

// What a button of the edit window does.
enum class EditAction {
    Save,        // adds or changes the document, as the window was opened
    SaveAndAdd,  // adds it, then a fresh adding window follows (保存并新增)
    NewDocument, // closes the window; a fresh adding window follows (新增)
    Preview,     // the stored document's printed form
    Print,
    DesignForm, // the template designer on the printed form
    Tutorial,   // the template-design tutorial
    Close,      // closes the window, nothing saved (取消, 退出)
};

// A button of the edit window's row, in the row's order.
struct EditButton
{
    enum class Shown {
        Always,
        Adding,   // while adding only (the cash documents' 新增 and 保存并新增)
        Changing, // while changing only (their 修改)
        Never,    // kept hidden (a kind without a printed form keeps the frame's names)
    };
    EditAction action = EditAction::Close;
    QString name;
    QString caption;
    Shown shown = Shown::Always;
};

// The grid of the edit window: goods lines, the settlement grid of a payment, or none (a
// header-only document: no line table either).
enum class GridType { Goods, Settlement, None };

struct DocumentKind
{
    QString noun; // ReceivingNote: the kind's key
    // Windows.
    QString listWindow; // F002_ReceivingNoteA
    QString editWindow; // F002_ReceivingNoteA_Auto
    QString caption;    // 采购收货单: list window caption and edit window title
    // The edit window's title label before its command, when it is not the caption (the cash
    // sale's list is 现金销售, its form 现金销售单).
    QString title;
    // Where the list window's caption or the edit window's own caption differ from the title
    // (the warehouse's 成品入库 list of 成品入库单); empty: the caption.
    QString listCaption;
    QString windowCaption;
    QString menuKey; // rights of both windows
    QString listTemplate;
    QString formTemplate;
    QList<frames::SearchField> searchFields;
    // Tables and procedures.
    QString headerTable;
    QString lineTable;
    HeaderColumns header;
    LineColumns line;
    SourceLineSpec lineSource;
    QString listProcedure;  // start date, end date, search field index, search text
    QString findProcedure;  // the record id: the header with its partner's and store's names
    QString linesProcedure; // the document number: the lines with their goods
    QString printProcedure; // the document number: the printed form's rows
    // Numbering.
    QString numberPrefix; // RN-: the number is the prefix, yyyyMMdd and four digits
    int numberDigits = 4;
    // The edit window.
    QList<HeaderField> fields;
    QList<HeaderCheck> checks;
    PartnerSpec partner;
    PickFocus partnerFocus;
    PickFocus storeFocus;
    PickFocus employeeFocus;
    // Enter in a drop-down's list picks, puts the focus where the table above says and moves
    // on from there as Enter does in any box; otherwise the focus stays where the table says.
    bool listEnterMovesOn = false;
    QString employeeButton; // the button beside the employee box
    GridType gridType = GridType::Goods;
    LineGridSpec grid;
    SettlementSpec settlement; // of a settlement grid
    // Of a settlement grid: the boxes that show the sum of the amounts settled and of the
    // actual payments; a saved line must name its settled document ("%1" the grid row in the
    // message).
    QStringList settledTotalBoxes;
    QStringList paidTotalBoxes;
    QString lineWithoutNumberMessage;
    QList<CopyIn> copyIns;
    // 删行 above the grid.
    bool removeRowButton = true;
    // The list window reads no date range (its procedure takes the search field and text).
    bool listHasDates = true;
    // The own list's toolbar and refresh (as DocumentList's), and the kind's other lists.
    bool listReprint = true;
    bool listDesign = true;
    bool listRefreshAfterChange = false;
    bool listSearchFieldStartsEmpty = false;
    bool listPaintsAudit = true;
    QList<DocumentList> otherLists;
    // A change writes the number and the date back from the window, still unique (the
    // number's UniqueNumber check then runs on a change too, over the other documents).
    bool numberRewritten = false;
    QString saveButton = QStringLiteral("CMD_SAVE"); // the prepayment's is CMD_SAVES
    // The title names the command after the caption (销售开单录入, 销售开单修改) rather than
    // 录入 before it.
    bool commandAfterCaption = false;
    // The row of buttons under the document; empty: the frame's row (editButtons).
    QList<EditButton> buttons;
    // Captions of buttons of that row where the kind's window words them otherwise, by the
    // button's name (the supplier payment's CMD_ADD 新  增(&A)); the others keep the row's.
    QList<std::pair<QString, QString>> buttonCaptions;
    // Enabled when the window opens to add, before any save (保存 always is): 新增 (the
    // other entry), and 预览 with 打印 on the proposed number (the finished-goods and other
    // entries). Opened to change, all four are.
    bool addEnabledWhenAdding = false;
    bool printEnabledWhenAdding = false;
    // Pages after the document page, in their order; none: the window is the document page
    // alone, without tabs. The document page's tab caption (销售开单管理).
    QList<EditPage> pages;
    QString documentPageCaption;
    // Fields of the printed form the kind fills itself, beside the company fields every form
    // carries (the quotation's print remarks): read anew at each fetch, before the records
    // are (a statement run while they are read would end their reading), and set on each.
    std::function<QList<std::pair<QString, QString>>()> formFields{};
    // The printed form carries the six company fields of the session (TxtCompanyCN ...); off:
    // the kind's formFields name the company (the receipt, the quotation), or none does (the
    // warehouse documents).
    bool sessionCompanyFields = true;
    // Rules.
    QList<ReferenceGuard> guards;
    Effects effects;
    // An audited document opens from its list to be read, saving disabled (the warehouse and
    // cash documents), instead of being refused there with auditedNoEdit.
    bool auditedOpensReadOnly = false;
    // The save stamp (Upd_User, Upd_Date): the operator's name or number, the date and time or
    // the date only.
    frames::StampUser stampUser = frames::StampUser::CurrentUserName;
    frames::StampDate stampDate = frames::StampDate::DateAndTime;
    // The operator box shows the name though the stamp keeps the account (the sales
    // prepayment); otherwise it shows what the stamp keeps.
    bool operatorShowsName = false;
    // The messages a list window shows for an audited row.
    QString auditedNoEdit = QStringLiteral("提示：该记录已经审核，不能修改.");
    QString auditedNoDelete = QStringLiteral("提示：该记录已经审核，不能删除.");

    const HeaderField *field(FieldKind kind) const;
    const HeaderField *fieldOfColumn(const QString &column) const;
    DocumentList ownList() const;
};

// A catalog a header box picks from, looked up by its name: the table, the id and the text
// the box shows, the drop-down's caption, a number column shown before the text where it has
// one, and the catalog's quick add (its edit window and rights key).
struct PickableCatalog
{
    QString name;
    QString table;
    QString idColumn;
    QString textColumn;
    QString caption;
    QString numberColumn; // empty: the text column alone
    QString numberCaption;
    QString editWindow;
    QString rightKey; // the catalog's menu key; empty: the quick add asks no right
    // The id is a text (a tree code) rather than a number.
    bool textId = false;
};
const PickableCatalog *pickableCatalog(const QString &name);

// A catalog row that a header box names, as the save finds it still there: the header column
// that holds the value (a partner's number, a store's or pay type's id, a department's number),
// the catalog table and its column the value is matched in, and the box's caption for the
// message that names it.
struct NamedCatalogRow
{
    QString column;
    QString table;
    QString keyColumn;
    QString caption;
};
// Every catalog row the kind's header can name: the partner, the stores and the pickable
// catalogs of its boxes, in their order (a box that keeps its text as typed names no row, nor
// does the staff box: a document keeps the name the box shows, one that matches nobody as
// typed), and a partner or store column the kind has without a box.
QList<NamedCatalogRow> namedCatalogRows(const DocumentKind &kind);

// The edit window's row of buttons: the kind's own, or the frame's: 保存 新增 预览 打印 报表设置
// 设置教程 取消 退出, the designer, its tutorial and 退出 on the 报表设置 page instead where the
// kind has one, and all but 保存 and 取消 hidden without a printed form; captioned as the
// kind's buttonCaptions say.
QList<EditButton> editButtons(const DocumentKind &kind);
// The captions the warehouse documents and the supplier payment give the frame's row, the save
// button's name aside: 保 存(&S), 新  增(&A), 取  消(&X), 设计报表(&S), 演示教程(&V) and
// 退出系统(&E).
QList<std::pair<QString, QString>> namedButtonCaptions(const QString &saveButton);

// The kinds by noun and by edit window, registered by the subsystems that own them. A kind
// whose drop-down names a catalog that pickableCatalog does not know is refused (false, and
// not registered): the window could not open it. So is a kind with lines or effects whose noun
// has no row in the book's table of kinds (book::documentKindDirections): its saves would
// move no stock and no cost; and one captioning a button its row does not have.
bool registerDocumentKind(const DocumentKind &kind);
const DocumentKind *documentKind(const QString &noun);
const DocumentKind *documentKindOfEditWindow(const QString &editWindow);
// Every kind registered, by noun (the list bench opens each one's lists).
QList<const DocumentKind *> documentKinds();

} // namespace documents
