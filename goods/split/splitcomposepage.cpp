/*
 * One page class builds both the goods split form and the goods assembly form, with the kind given
 * at construction choosing the texts, object names and refusal messages. The constructor creates
 * the widgets through the build methods, and init then empties them and proposes a number, so it
 * has to run after construction and before a save. Goods picks fill the header labels and the
 * lines through the host, while the line grid reports its totals back by signal. On save an open
 * cell is committed, header and lines are checked, and one record goes to the split store. The
 * saved signal leaves only after that store call succeeded.
 */
#include "goods/split/splitcomposepage.h"

#include "core/documents/kindbuilder.h"
#include "core/documents/linegrid.h"
#include "core/frames/catalogchooser.h"
#include "core/frames/editwindow.h"
#include "core/goodspicker.h"
#include "core/session.h"
#include "goods/split/splitpagehost.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The names and texts that differ between the split page and the assembly page.
struct PageTexts
{
    // Two sorts of strings are mixed here: texts shown to the user, which are UTF-8 and must go
    // through text(), and plain ASCII object names, which are passed as QLatin1String.
    const char *title;
    const char *note;
    const char *number;
    const char *date;
    const char *storeCaption;
    const char *storeChooser; // the chooser's own names: CMD_<x>, P_<x>, FG_<x>, CMD_<x>_ADD ...
    const char *storeBox;
    const char *storeButton;
    const char *storePanel;
    const char *storeGrid;
    const char *goodsCaption;
    const char *goodsBox;
    const char *goodsButton;
    const char *qtyCaption;
    const char *qtyBox;
    const char *infoTitle;
    const char *nameCaption;
    // The order is fixed: name, spec, unit, stock, price. buildGoodsInfo pairs entry i with
    // caption i, and pickHeaderGoods writes the labels by the same index.
    const char *infoLabels[5];
    const char *linesTitle;
    // Only the common part of three button names: buildLines appends the index, so CMD_InType
    // becomes CMD_InType(0), CMD_InType(1) and CMD_InType(2).
    const char *inType;
    const char *sumQty;
    const char *amount;
    const char *remark;
    const char *user;
    const char *save;
    const char *removeRow;
    const char *cancel;
    const char *goodsMissing;
    const char *qtyMissing;
};

// Filled by position, and nearly every field is a const char pointer, so two swapped entries still
// compile. A field added to PageTexts needs its value at the same place in this table and in
// ComposeTexts; a missing last value would be a null pointer.
const PageTexts SplitTexts = {
    "货品拆分",
    "备注：货品拆分是把库存中已有的某种货品拆分成一种或多种的其它货品！",
    "T_Split_NO",
    "T_Split_Date",
    "拆分仓库",
    "Store",
    "T_Store_Name",
    "CMD_Store",
    "P_Store",
    "FG_Store",
    "拆分货品",
    "T_Split_GoodsID",
    "Cmd_GoodsID",
    "拆分数量",
    "T_Split_Qty",
    "被拆分货品信息",
    "被拆分商品名称：",
    {"LGoods_Name", "LGoods_Spec", "LGoods_Unit", "LGoods_Qty", "LGoods_Amount"},
    "拆分后的新货品信息",
    "CMD_InType",
    "T_Split_SumQty",
    "T_Split_Amount",
    "T_Split_Remark",
    "T_Upd_User",
    "CMD_SPLIT_SAVE",
    "CMD_SPLIT_REMOVEROW",
    "CMD_SPLIT_CANCEL",
    "提示：被拆分的货品编号不能为空",
    "提示：被拆分的货品数量不能为空",
};

// The button, panel and grid names here do not follow from the chooser name Compose_Store, which
// is why buildHeader sets them one by one after the chooser is made.
const PageTexts ComposeTexts = {
    "货品组合",
    "备注：货品组合是把库存中已有的一种或多种货品组合成某种的其它货品！",
    "T_Compose_NO",
    "T_Compose_Date",
    "组合仓库",
    "Compose_Store",
    "T_Compose_Store_Name",
    "CMD_COMPOSE_Store",
    "C_Store",
    "COM_FG_Store",
    "新货品",
    "T_Compose_GoodsID",
    "Cmd_Compose_GoodsID",
    "组合数量",
    "T_Compose_Qty",
    "新货品信息",
    "组合后商品名称：",
    {"CGoods_Name", "CGoods_Spec", "CGoods_Unit", "CGoods_Qty", "CGoods_Amount"},
    "被组合货品信息",
    "COM_InType",
    "T_Compose_SumQty",
    "T_Compose_Amount",
    "T_Compose_Remark",
    "T_Compose_Upd_User",
    "CMD_COMPOSE_SAVE",
    "CMD_COMPOSE_REMOVEROW",
    "CMD_COMPOSE_CANCEL",
    "提示：给合新的货品编号不能为空",
    "提示：组合后的货品数量不能为空",
};

const QString Title = QStringLiteral("提示");
const QString StoreMissing = QStringLiteral("提示：仓库资料不能为空");

// Decodes the table's bytes as UTF-8. Read as Latin-1, each Chinese character would turn into
// several wrong ones.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A locked box refuses typing but still takes setText from the code and can still get the focus,
// which refuse() relies on when it points at the goods box.
QLineEdit *makeBox(const char *name, QWidget *parent, bool locked = false)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(locked);
    return box;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Spaces alone count as empty, so a quantity of two spaces gets the message for a missing quantity
// and not the one for a bad number.
bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The pages' line grid: the goods line grid with 49 lines, the remark in column 11, goods
// entered by bar code or number at their cost, undiscounted. Its number cells take any text:
// the save refuses a quantity that is no number or not above zero with a message of its own.
// The price is no step of the Enter walk, and Tab into the grid leaves its current cell.
documents::LineGridSpec lineGridSpec(split::Kind kind)
{
    using documents::gridColumn;
    documents::LineGridSpec spec;
    spec.columns = {gridColumn("编号", 0, {}, "", true), gridColumn("货品条码", 0),
                    gridColumn("货品编号", 0),
                    // Room to type a name, a size or a remark before the column grows to its
                    // text.
                    gridColumn("货 品 名 称", 2400), gridColumn("规  格", 1500),
                    gridColumn("单 位", 0), gridColumn("数 量", 0),
                    gridColumn("折扣", 0, {}, "###0"), gridColumn("折扣价", 0, {}, "###0.00"),
                    gridColumn("单  价", 0, {}, "###0.00"), gridColumn("金  额", 0, {}, "###0.00"),
                    gridColumn("备 注", 2400), gridColumn("", 0, {}, "", true)};
    // Counted from 0 in the list above: 编号 is 0, 数 量 is 6, 备 注 is 11 and the untitled column is
    // 12. A column inserted before the remark shifts this index and the positions that code using
    // the LineGrid column constants expects.
    spec.remarkColumn = 11;
    spec.objectName = QLatin1String(kind == split::Kind::Split ? "FG" : "VSFG");
    spec.lineRows = 49;
    spec.cellsTakeAnyText = true;
    spec.walksPrice = false;
    spec.pricedForPartner = false;
    spec.tabEntersFirstOpenLine = false;
    // The assembly page asks for a goods number again when Enter leaves it blank.
    spec.blankGoodsNoReopens = kind == split::Kind::Compose;
    return spec;
}

// The names the grid's refusals give its cells; the split's store writes the lines.
documents::LineColumns lineColumns()
{
    documents::LineColumns line;
    line.qty = QStringLiteral("Qty");
    line.discount = QStringLiteral("Discount");
    line.dprice = QStringLiteral("DPrice");
    line.price = QStringLiteral("Price");
    line.amount = QStringLiteral("Amount");
    line.remark = QStringLiteral("Remark");
    return line;
}

} // namespace

SplitComposePage::SplitComposePage(split::Kind kind, SplitPageHost *host, QWidget *window)
    : QWidget(window), m_kind(kind), m_host(host), m_window(window)
{
    const PageTexts &t = kind == split::Kind::Split ? SplitTexts : ComposeTexts;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frames::makeTitleLabel(text(t.title), this));
    auto *note = new QLabel(text(t.note), this);
    note->setObjectName(QStringLiteral("L_Note"));
    layout->addWidget(note);
    layout->addWidget(buildHeader());
    layout->addWidget(buildGoodsInfo());
    layout->addWidget(buildLines(), 1);

    auto *footer = new QGridLayout;
    // The totalsChanged handler connected in buildLines writes to these two boxes, which exist
    // only from here on. Nothing may make the grid report totals earlier in the constructor, or
    // the handler would use null pointers.
    m_sumQty = makeBox(t.sumQty, this, true);
    m_amount = makeBox(t.amount, this, true);
    m_remark = makeBox(t.remark, this);
    // init leaves the remark alone, so text typed here survives a reset of the page.
    m_remark->setMaxLength(100);
    m_operator = makeBox(t.user, this, true);
    footer->addWidget(caption(QStringLiteral("合    计"), this), 0, 0);
    footer->addWidget(m_sumQty, 0, 1);
    footer->addWidget(m_amount, 0, 2);
    footer->addWidget(caption(QStringLiteral("备  注："), this), 1, 0);
    footer->addWidget(m_remark, 1, 1, 1, 2);
    footer->addWidget(caption(QStringLiteral("操作员："), this), 1, 3);
    footer->addWidget(m_operator, 1, 4);
    footer->setColumnStretch(2, 1);
    layout->addLayout(footer);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *saveButton = frames::makeEditButton(t.save, QStringLiteral("保  存(&S)"), this);
    // Kept as a member because save() disables the button when the outcome of a write is unknown.
    m_save = saveButton;
    QPushButton *remove = frames::makeEditButton(t.removeRow, QStringLiteral("删  行(&D)"), this);
    QPushButton *cancel = frames::makeEditButton(t.cancel, QStringLiteral("取  消(&X)"), this);
    buttons->addWidget(saveButton);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // A refused or failed save emits nothing, so the page stays as it is with the user's input for
    // another try.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save()) {
            emit saved();
        }
    });
    // Connects straight to the grid object, so buildLines must already have created m_lines.
    connect(remove, &QPushButton::clicked, m_lines, &documents::LineGrid::removeCurrentLine);
    connect(cancel, &QPushButton::clicked, this, &SplitComposePage::cancelled);
}

// Builds number, date, store, goods and quantity on a two-row grid. Number and date are locked
// because init proposes them, and the quantity gets this page as event filter for its focus and
// Enter handling.
QWidget *SplitComposePage::buildHeader()
{
    const PageTexts &t = m_kind == split::Kind::Split ? SplitTexts : ComposeTexts;
    auto *header = new QWidget(this);
    auto *form = new QGridLayout(header);
    form->setContentsMargins(0, 0, 0, 0);
    m_number = makeBox(t.number, header, true);
    m_dateBox = makeBox(t.date, header, true);
    form->addWidget(caption(QStringLiteral("单       号"), header), 0, 0);
    form->addWidget(m_number, 0, 1);
    form->addWidget(caption(QStringLiteral("日     期"), header), 0, 2);
    form->addWidget(m_dateBox, 0, 3);

    frames::ChooserConfig store;
    store.name = QLatin1String(t.storeChooser);
    store.box = QLatin1String(t.storeBox);
    store.table = QStringLiteral("T001_Store");
    store.idColumn = QStringLiteral("Store_ID");
    store.textColumn = QStringLiteral("Store_Name");
    store.caption = QStringLiteral("仓 库");
    store.editWindow = QStringLiteral("F001_Store_Auto");
    store.quickAddRefresh = windows::ListRefresh::Suppressed;
    store.pickAdded = false; // the new store is listed the next time the drop-down opens
    store.typeAhead = true;
    m_store = new frames::CatalogChooser(store, m_window);
    // The assembly page's drop-down carries names of its own.
    if (auto *button = m_store->findChild<QToolButton *>(QStringLiteral("CMD_") + store.name)) {
        // On the split page the name stays CMD_Store. On the assembly page the chooser's
        // CMD_Compose_Store becomes CMD_COMPOSE_Store, so a lookup by object name has to use the
        // table's spelling.
        button->setObjectName(QLatin1String(t.storeButton));
    }
    m_store->panel()->setObjectName(QLatin1String(t.storePanel));
    m_store->grid()->setObjectName(QLatin1String(t.storeGrid));
    form->addWidget(caption(text(t.storeCaption), header), 1, 0);
    form->addWidget(m_store, 1, 1);

    // Locked so that the number can come only from pickHeaderGoods, which sets the number, the
    // info labels and m_headerPrice together. A number typed by hand would leave the labels and
    // the saved price belonging to another goods.
    m_goods = makeBox(t.goodsBox, header, true);
    m_goodsButton = new QPushButton(QStringLiteral("…"), header);
    m_goodsButton->setObjectName(QLatin1String(t.goodsButton));
    // In a dialog an auto-default button can be pressed by Enter from another field, which would
    // open the picker unasked.
    m_goodsButton->setAutoDefault(false);
    m_goodsButton->setFixedWidth(m_goodsButton->sizeHint().height() + 4);
    auto *goodsRow = new QHBoxLayout;
    goodsRow->setSpacing(2);
    goodsRow->addWidget(m_goods, 1);
    goodsRow->addWidget(m_goodsButton);
    form->addWidget(caption(text(t.goodsCaption), header), 1, 2);
    form->addLayout(goodsRow, 1, 3);
    connect(m_goodsButton, &QPushButton::clicked, this, &SplitComposePage::pickHeaderGoods);

    // Read by the program's one number rule at the save: a key dropped here would turn "1e3"
    // into 13 and "12,5" into 125 unseen.
    m_qty = makeBox(t.qtyBox, header);
    m_qty->installEventFilter(this);
    form->addWidget(caption(text(t.qtyCaption), header), 1, 4);
    form->addWidget(m_qty, 1, 5);
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 2);
    form->setColumnStretch(5, 1);
    // The signal can arrive with id 0, meaning no store is chosen; the focus then stays where it
    // is and moves on to the goods only after a real choice.
    connect(m_store, &frames::CatalogChooser::picked, this, [this] {
        if (m_store->pickedId() != 0) {
            m_goods->setFocus();
        }
    });
    return header;
}

QWidget *SplitComposePage::buildGoodsInfo()
{
    const PageTexts &t = m_kind == split::Kind::Split ? SplitTexts : ComposeTexts;
    auto *box = new QGroupBox(text(t.infoTitle), this);
    auto *form = new QGridLayout(box);
    const QString captions[] = {text(t.nameCaption), QStringLiteral("规 格："),
                                QStringLiteral("单 位："), QStringLiteral("当前库存："),
                                QStringLiteral("销 售 价：")};
    // Three caption and value pairs fit on a row, each taking two columns. For i = 4, the price,
    // that gives row 1, caption in column 2 and value in column 3.
    for (int i = 0; i < 5; ++i) {
        auto *value = new QLabel(box);
        value->setObjectName(QLatin1String(t.infoLabels[i]));
        value->setMinimumWidth(90);
        form->addWidget(caption(captions[i], box), i / 3, (i % 3) * 2);
        form->addWidget(value, i / 3, (i % 3) * 2 + 1);
        m_info.append(value);
    }
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 1);
    form->setColumnStretch(5, 1);
    return box;
}

QWidget *SplitComposePage::buildLines()
{
    const PageTexts &t = m_kind == split::Kind::Split ? SplitTexts : ComposeTexts;
    auto *box = new QGroupBox(text(t.linesTitle), this);
    auto *layout = new QVBoxLayout(box);
    m_lines = new documents::LineGrid(lineGridSpec(m_kind), lineColumns(), m_window);
    // Called with the grid row that asks for goods; pickLineGoods then decides by the page's kind
    // how the pick reaches the lines.
    m_lines->setGoodsPicker([this](int row) { pickLineGoods(row); });
    layout->addWidget(m_lines->grid(), 1);
    // Goods looked up come undiscounted, and so do the picker's next ones.
    connect(m_lines, &documents::LineGrid::discountForNewLinesChanged, this,
            [this](int discount) { m_host->setDiscountForNewLines(discount); });
    connect(m_lines, &documents::LineGrid::totalsChanged, this,
            [this](const QString &qty, const QString &amount) {
                m_sumQty->setText(qty);
                m_amount->setText(amount);
            });
    // Esc pressed outside an open cell goes on to the remark.
    connect(m_lines->grid(), &Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) {
            m_remark->setFocus();
        }
    });

    auto *modes = new QHBoxLayout;
    const char *captions[] = {"货品名称录入方式", "货品编号录入方式", "货品条码录入方式"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(text(captions[i]), box);
        button->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(t.inType)).arg(i));
        button->setCheckable(true);
        button->setAutoDefault(false);
        // A click has already toggled the checkable button when this runs. setEntryMode then sets
        // all three states, so exactly one is down and clicking the pressed button again does not
        // release it. The index i is also the entry mode passed to the grid, so the order of the
        // captions matters.
        connect(button, &QPushButton::clicked, this, [this, i] { setEntryMode(i); });
        modes->addWidget(button);
        m_inType.append(button);
    }
    modes->addStretch();
    layout->addLayout(modes);
    return box;
}

// Resets the page for a new document. A failed read of the next number is reported but does not
// stop the reset: the number box is left empty and the lines are still cleared.
void SplitComposePage::init()
{
    m_store->hidePanel();
    m_store->setPicked(0, QString());
    for (QLabel *label : std::as_const(m_info)) {
        label->clear();
    }
    // Cleared together with the goods box and labels, so that no price of an earlier goods can
    // reach the next record.
    m_headerPrice = 0;
    m_goods->clear();
    m_qty->setText(QStringLiteral("1"));
    m_operator->setText(session().currentUserName);
    // The stored setting may lie outside 0 to 2; setEntryMode then leaves all three buttons up and
    // the grid's entry column unchanged.
    setEntryMode(iniInt(QStringLiteral("Property"), QStringLiteral("AddRecordLei"), iniPath()));
    if (session().isBarCode == 0) {
        m_inType.at(2)->setEnabled(false);
    }
    // The date is kept as a value and used for the proposed number, the box and the saved record
    // alike, so a page left open past midnight still saves with the date its number was proposed
    // for.
    m_date = QDate::currentDate();
    m_dateBox->setText(m_date.toString(u"yyyy-MM-dd"));
    QString number;
    try {
        number = split::nextNumber(sql::mainConnection(), m_kind, m_date);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
    }
    m_number->setText(number);
    m_lines->clearRows();
}

Grid *SplitComposePage::grid() const
{
    return m_lines->grid();
}

// Presses one button and releases the others, then tells the grid. setChecked does not emit
// clicked, so the buttons' own handlers are not called again from here.
void SplitComposePage::setEntryMode(int index)
{
    if (index < 0 || index > 2) {
        for (QPushButton *b : std::as_const(m_inType)) {
            b->setChecked(false);
        }
        // Leaves before the grid is told, which is what keeps its entry column.
        return;
    }
    for (int i = 0; i < m_inType.size(); ++i) {
        m_inType.at(i)->setChecked(i == index);
    }
    m_lines->setEntryMode(index);
}

void SplitComposePage::hideStorePanel()
{
    m_store->hidePanel();
}

QList<QWidget *> SplitComposePage::enterKeepingBoxes() const
{
    return {m_store->box(), m_qty};
}

// Fills the header from one picker result, then moves on to the quantity, the next thing to enter.
void SplitComposePage::pickHeaderGoods()
{
    const windows::PickedGoods goods = m_host->pickInSplitMode();
    m_goods->setText(goods.number);
    m_info.at(0)->setText(goods.name);
    m_info.at(1)->setText(goods.spec);
    m_info.at(2)->setText(goods.unit);
    m_info.at(3)->setText(formatNumber(goods.stock, u"0.######"));
    // The 元 belongs to the label only. The price is formatted once more below without it, because
    // that text has to be read back as a number.
    m_info.at(4)->setText(formatNumber(goods.price, u"###0.00") + QStringLiteral("元"));
    // The price as the label shows it: the picker's, in cents.
    m_headerPrice = numericValue(formatNumber(goods.price, u"###0.00"));
    m_qty->setFocus();
}

// On the split page the host puts the goods onto the lines itself, starting from the given row, so
// the amounts, totals and column widths are brought up to date here afterwards. On the assembly
// page the host only returns one goods, and the grid writes it into that row.
void SplitComposePage::pickLineGoods(int row)
{
    if (m_kind == split::Kind::Split) {
        m_host->pickOntoLines(row);
        m_lines->recompute();
        m_lines->totalSum();
        m_lines->sizeColumns();
        return;
    }
    bool picked = false;
    const windows::PickedGoods goods = m_host->pickInSplitMode(&picked);
    // A picker closed without a pick leaves the line as it was.
    if (picked) {
        m_lines->writeGoods(row, goods);
    }
}

// Always returns false, so a check can show its message, place the focus and fail in one return
// statement. The text is selected in line edits so that typing replaces the bad value.
bool SplitComposePage::refuse(const QString &message, QWidget *field)
{
    msg::error(message, Title, m_window);
    field->setFocus();
    if (auto *box = qobject_cast<QLineEdit *>(field)) {
        box->selectAll();
    }
    return false;
}

// Checks the header only, in the order store, goods, quantity, and stops at the first fault so
// that one message appears at a time. The lines are checked by save().
bool SplitComposePage::validate()
{
    const PageTexts &t = m_kind == split::Kind::Split ? SplitTexts : ComposeTexts;
    // The store counts while the box shows the one picked: a name typed over it is no choice.
    if (m_store->pickedId() == 0 ||
        m_store->box()->text().trimmed() != m_store->pickedText().trimmed()) {
        // Example: store A is picked and the user then types B over it. The picked id still names
        // A, but the texts differ, so the page refuses instead of saving to a store the box no
        // longer shows. Spaces at the ends make no difference.
        return refuse(StoreMissing, m_store->box());
    }
    if (blank(m_goods->text())) {
        return refuse(text(t.goodsMissing), m_goods);
    }
    if (blank(m_qty->text())) {
        return refuse(text(t.qtyMissing), m_qty);
    }
    // Blank was handled above with its own message; what fails here is text such as "abc" or a
    // quantity of 0 or below.
    if (numberFault(m_qty->text(), NumberSign::Positive) != NumberFault::None) {
        return refuse(split::headerQtyRefusal(m_kind), m_qty);
    }
    return true;
}

bool SplitComposePage::save()
{
    Grid *grid = m_lines->grid();
    if (grid->isEditing()) {
        // Text in an open cell editor is not yet in the grid. Without this commit the checks and
        // the record would use the cell's old value.
        grid->commitEditing();
    }
    if (!validate()) {
        return false;
    }
    // The counterpart of refuse() for the grid: message first, then the focus and the current cell
    // on the faulty place. It returns false for the same reason.
    const auto refuseCell = [this, grid](const QString &message, int row, int col) {
        msg::error(message, Title, m_window);
        grid->setFocus();
        grid->setCurrentCell(row, col);
        return false;
    };
    // Every cell of a line read by the program's one number rule: a cell that holds no number
    // would turn into an amount nobody typed.
    if (const std::optional<documents::Refusal> refusal = m_lines->checkLines()) {
        // The refusal names its column with a string from lineColumns(); columnOf turns that name
        // back into a grid position.
        return refuseCell(refusal->message, refusal->gridRow, m_lines->columnOf(refusal->column));
    }
    const QList<documents::DocumentLine> lines = m_lines->linesToSave();
    if (lines.isEmpty()) {
        // With no line to save there is no faulty cell to show, so the cursor goes to the first
        // line, in the column of the current entry mode.
        return refuseCell(m_kind == split::Kind::Split
                              ? QStringLiteral("提示：拆分后的新货品不能为空")
                              : QStringLiteral("提示：被组合的货品不能为空"),
                          1, m_lines->entryColumn());
    }
    // Each line's quantity a number above zero.
    for (const documents::DocumentLine &line : lines) {
        const int qty = documents::LineGrid::Qty;
        // Tests the cell's text and not the parsed line.qty, since only the text tells a
        // non-number from a number that is too small. "abc" gets the message about numeric data,
        // while "0" or "-2" gets the one for the page's kind. gridRow leads back to the row the
        // line came from.
        const NumberFault fault =
            numberFault(grid->textMatrix(line.gridRow, qty), NumberSign::Positive);
        if (fault != NumberFault::None) {
            return refuseCell(fault == NumberFault::NotNumber
                                  ? QStringLiteral("提示：数量必须输入数值型数据!")
                                  : split::lineQtyRefusal(m_kind),
                              line.gridRow, qty);
        }
    }
    // Built only after every check has passed, so numericValue below reads a quantity already
    // known to be a number above zero.
    split::Record record;
    record.kind = m_kind;
    record.proposedNo = m_number->text();
    record.date = m_date;
    record.storeId = m_store->pickedId();
    record.goodsNo = m_goods->text().trimmed();
    record.qty = numericValue(m_qty->text());
    // The price fixed when the header goods was picked, not one read again from the label, whose
    // text ends in 元.
    record.price = m_headerPrice;
    record.remark = m_remark->text();
    record.operatorName = m_operator->text();
    for (const documents::DocumentLine &line : lines) {
        split::Line l;
        l.goodsNo = line.goodsNo;
        l.qty = line.qty;
        l.discount = line.discount;
        l.discountedPrice = line.dprice;
        l.price = line.price;
        l.amount = line.amount;
        l.remark = line.remark;
        record.lines.append(l);
    }
    try {
        // The number box takes the number the store returns, so from here on it shows that one in
        // place of the proposal.
        m_number->setText(split::save(sql::mainConnection(), record));
    } catch (const split::Refused &refused) {
        // A refusal by the store carries its own message; the focus goes to the store box whatever
        // the reason was.
        return refuse(refused.message(), m_store->box());
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, m_window);
        if (e.kind() == sql::Error::Kind::OutcomeUnknown) {
            // The document may be stored: saved again from here it could be stored twice.
            m_save->setEnabled(false);
        }
        return false;
    }
    msg::show(QStringLiteral("提示:记录添加成功!"), Title, msg::Icon::Warning, msg::Ok,
              msg::NoButton, m_window);
    // The page is not emptied here; the button's handler emits saved, and a caller that runs
    // save() directly gets only this result.
    return true;
}

bool SplitComposePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_qty && event->type() == QEvent::FocusIn) {
        // The whole quantity selected, also after a click that brought the focus has placed
        // the cursor.
        m_qty->selectAll();
        // A zero timer fires once control is back in the event loop, after the mouse press has
        // been handled. With m_qty as its context the call is dropped if the box is destroyed
        // first.
        QTimer::singleShot(0, m_qty, &QLineEdit::selectAll);
    } else if (watched == m_qty && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // On to the first line of the grid.
            Grid *grid = m_lines->grid();
            // The bar code column can be hidden, and a hidden cell is no place to start typing, so
            // the goods number column takes over then.
            const int first = grid->isColHidden(documents::LineGrid::BarCode)
                                  ? documents::LineGrid::GoodsNo
                                  : documents::LineGrid::BarCode;
            grid->setCurrentCell(1, first);
            grid->setFocus();
            grid->startEditing();
            // Swallows the key, so that Enter does not also reach the line edit or a default
            // button of the window.
            return true;
        }
    }
    // The focus event ends up here as well and is not swallowed, so the line edit still does its
    // own focus handling.
    return QWidget::eventFilter(watched, event);
}
