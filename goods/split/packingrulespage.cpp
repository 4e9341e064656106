/*
 * Lets the operator tie goods in a large package to goods in a small one by a ratio, and lists and
 * deletes the stored rules. The widgets and store id of a side sit together in a SideWidgets
 * reached through sideOf(); a single store drop-down serves both sides, and m_served says whose
 * box it fills. A save goes through validate() and the packing rule store, a delete takes the id
 * that select() left in m_selectedId, and both end in showRules(), which empties the form and
 * reads the list again.
 */
#include "goods/split/packingrulespage.h"

#include "core/displaytext.h"
#include "core/frames/editwindow.h"
#include "core/session.h"
#include "core/shell/quickadd.h"
#include "goods/split/listgrid.h"
#include "goods/split/splitpagehost.h"
#include "goods/split/splitstore.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("提示");
const QString NoSelection = QStringLiteral("出错提示！请选择相应的记录再进行删除");
const QString AskDelete =
    QStringLiteral("敬告！记录一经删除后不能再恢复，是否确认要删除当前记录？");

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton *smallButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Inside a dialog a push button is an auto-default one unless told otherwise, and would then
    // take Enter pressed elsewhere.
    button->setAutoDefault(false);
    return button;
}

// The "…" beside a box: as wide as it is high.
QPushButton *boxButton(const QString &name, QWidget *parent)
{
    QPushButton *button = smallButton(name, QStringLiteral("…"), parent);
    button->setFixedWidth(button->sizeHint().height() + 4);
    return button;
}

} // namespace

PackingRulesPage::PackingRulesPage(SplitPageHost *host, QWidget *window)
    : QWidget(window), m_host(host), m_window(window)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frames::makeTitleLabel(QStringLiteral("货品包装"), this));

    auto *settings = new QGroupBox(QStringLiteral("包装设置"), this);
    auto *form = new QHBoxLayout(settings);
    // buildSide() also fills the side's SideWidgets, so both sides have to be built before
    // anything reads m_big or m_small.
    form->addWidget(buildSide(Side::Big, QStringLiteral("大包装")), 1);
    auto *ratioColumn = new QVBoxLayout;
    ratioColumn->addStretch();
    ratioColumn->addWidget(new QLabel(QStringLiteral("拆分比率："), settings));
    m_ratio = new QLineEdit(settings);
    m_ratio->setObjectName(QStringLiteral("T_SumQty"));
    ratioColumn->addWidget(m_ratio);
    ratioColumn->addStretch();
    form->addLayout(ratioColumn);
    form->addWidget(buildSide(Side::Small, QStringLiteral("小包装")), 1);
    layout->addWidget(settings);

    auto *note = new QGroupBox(QStringLiteral("使用说明"), this);
    auto *noteLines = new QVBoxLayout(note);
    for (const char *line :
         {"此功能用于货品的自动拆分，例如：1条香烟(1)=10包香烟(2)；设置后则在",
          "货品销售时，当香烟（2）库存数量不足销售数量时，会自动拆分香烟（1），但",
          "如果香烟（1）的库存量不够时，则不会自动拆分。"}) {
        noteLines->addWidget(new QLabel(QString::fromUtf8(line), note));
    }
    layout->addWidget(note);

    // The captions stand in the order of the fields in showRules(), shifted by one for the hidden
    // id. A column added or moved here must be changed there too.
    m_rules = split::makeListGrid(
        "VFG",
        {QStringLiteral("编 号(大)"), QStringLiteral("名 称（大)"), QStringLiteral("单 位(大）"),
         QStringLiteral("仓 库（大）"), QStringLiteral("拆分比率"), QStringLiteral("编 号(小)"),
         QStringLiteral("名 称（小)"), QStringLiteral("单 位(小）"), QStringLiteral("仓 库（小）")},
        this);
    layout->addWidget(m_rules, 1);
    // The rule deleted is the line the operator is on, by the mouse or the keys.
    connect(m_rules, &Grid::cellClicked, this, [this](int row, int) { select(row); });
    connect(m_rules, &Grid::currentCellChanged, this, [this](int row, int) {
        // Refilling the grid can move the current cell as well. Without the focus such a move
        // comes from the program and must not choose a rule for deletion.
        if (m_rules->hasFocus()) {
            select(row);
        }
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *save = frames::makeEditButton("CMD_BOX_SAVE", QStringLiteral("保  存(&S)"), this);
    QPushButton *remove =
        frames::makeEditButton("CMD_BOX_DELETE", QStringLiteral("删  行(&D)"), this);
    QPushButton *cancel =
        frames::makeEditButton("CMD_BOX_CANCEL", QStringLiteral("取  消(&X)"), this);
    buttons->addWidget(save);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &PackingRulesPage::saveRule);
    connect(remove, &QPushButton::clicked, this, &PackingRulesPage::deleteRule);
    connect(cancel, &QPushButton::clicked, this, &PackingRulesPage::cancelled);

    // One drop-down serves both store boxes.
    m_storePanel = new QFrame(this);
    m_storePanel->setObjectName(QStringLiteral("B_Store"));
    m_storePanel->setFrameShape(QFrame::StyledPanel);
    // The panel lies over the form, which would show through without a filled background.
    m_storePanel->setAutoFillBackground(true);
    m_storePanel->hide();
    auto *panelLayout = new QVBoxLayout(m_storePanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    m_storeGrid = split::makeListGrid("B_FG_Store", {QStringLiteral("仓 库")}, m_storePanel);
    m_storeGrid->horizontalHeader()->setStretchLastSection(true);
    m_storeGrid->setDefaultRowHeightTwips(330);
    // Enter and Esc in the list are handled in eventFilter().
    m_storeGrid->installEventFilter(this);
    panelLayout->addWidget(m_storeGrid, 1);
    auto *panelButtons = new QHBoxLayout;
    QPushButton *clear =
        smallButton(QStringLiteral("MyButton5"), QStringLiteral("置  空"), m_storePanel);
    QPushButton *add =
        smallButton(QStringLiteral("MyButton6"), QStringLiteral("新  增"), m_storePanel);
    panelButtons->addWidget(clear);
    panelButtons->addWidget(add);
    panelLayout->addLayout(panelButtons);
    connect(m_storeGrid, &Grid::cellDoubleClicked, this, [this](int row, int) { pickStore(row); });
    // As on the other pages: the served box emptied, or a store added (listed when the
    // drop-down opens again).
    connect(clear, &QPushButton::clicked, this, [this] {
        // m_served was set when the drop-down was opened. The id and the shown name are cleared
        // together, because validate() looks at the id and the operator at the name.
        SideWidgets &s = sideOf(m_served);
        s.storeId.clear();
        s.store->clear();
        hideStorePanel();
        s.store->setFocus();
    });
    connect(add, &QPushButton::clicked, this, [this] {
        hideStorePanel();
        windows::quickAdd(QStringLiteral("F001_Store_Auto"), windows::ListRefresh::Suppressed,
                          m_window);
    });
}

// Makes the boxes of one side and stores them in its SideWidgets; the returned group box is for
// the caller to place. The two sides differ in object names and in the caption of the goods
// number.
QWidget *PackingRulesPage::buildSide(Side side, const QString &title)
{
    const bool big = side == Side::Big;
    SideWidgets &s = sideOf(side);
    auto *box = new QGroupBox(title, this);
    auto *form = new QGridLayout(box);
    // A row without a button leaves the third column empty, which keeps the fields of the rows
    // aligned.
    const auto addRow = [&](int row, const QString &text, QWidget *field, QWidget *button) {
        form->addWidget(caption(text, box), row, 0);
        form->addWidget(field, row, 1);
        if (button) {
            form->addWidget(button, row, 2);
        }
    };
    s.store = new QLineEdit(box);
    s.store->setObjectName(QLatin1String(big ? "T_Big_Store" : "T_Smaill_Stroe"));
    s.store->setReadOnly(true); // a store is picked from the drop-down, never typed
    auto *storeButton = boxButton(QLatin1String(big ? "CMD_Big_Store" : "CMD_Smaill_Stroe"), box);
    // The side is captured by value, so one handler serves both store buttons and tells them
    // apart.
    connect(storeButton, &QPushButton::clicked, this, [this, side] { toggleStorePanel(side); });
    s.goods = new QLineEdit(box);
    s.goods->setObjectName(QLatin1String(big ? "T_Big_GoodsID" : "T_Smail_GoodsID"));
    s.goods->setReadOnly(true); // the goods come from the goods picker
    auto *goodsButton = boxButton(QLatin1String(big ? "CMD_BGoodsID" : "CMD_SGoodsID"), box);
    connect(goodsButton, &QPushButton::clicked, this, [this, side] { pickGoods(side); });
    const QString prefix = QLatin1String(big ? "BL_" : "SL_");
    s.name = new QLabel(box);
    s.name->setObjectName(prefix + QStringLiteral("Name"));
    s.spec = new QLabel(box);
    s.spec->setObjectName(prefix + QStringLiteral("Spec"));
    s.unit = new QLabel(box);
    s.unit->setObjectName(prefix + QStringLiteral("Unit"));
    addRow(0, QStringLiteral("仓库："), s.store, storeButton);
    addRow(1, big ? QStringLiteral("大包装货品编号：") : QStringLiteral("小包装货品编号："),
           s.goods, goodsButton);
    addRow(2, QStringLiteral("货品名称："), s.name, nullptr);
    addRow(3, QStringLiteral("规格："), s.spec, nullptr);
    addRow(4, QStringLiteral("单位："), s.unit, nullptr);
    form->setColumnStretch(1, 1);
    return box;
}

// Starts the page over: on choosing its tab, after a save and after a delete. Whatever was entered
// and not saved is dropped.
void PackingRulesPage::showRules()
{
    hideStorePanel();
    for (SideWidgets *s : {&m_big, &m_small}) {
        for (QLabel *label : {s->name, s->spec, s->unit}) {
            label->clear();
        }
        s->store->clear();
        s->goods->clear();
        // The id is not visible in a box, so it has to be cleared along with the name; a leftover
        // id would pass validate() beside an empty store box.
        s->storeId.clear();
    }
    m_ratio->clear();
    // The chosen id belongs to the list about to be replaced.
    m_selectedId = 0;
    split::fillListGrid(m_rules, QStringLiteral("P001_GoodsSplit"),
                        {QStringLiteral("GoodsBox_ID"), QStringLiteral("GoodsBox_BgoodsID"),
                         QStringLiteral("BGoods_Name"), QStringLiteral("BGoods_Unit"),
                         QStringLiteral("BStore_Name"), QStringLiteral("GoodsBox_SumQty"),
                         QStringLiteral("GoodsBox_SgoodsID"), QStringLiteral("SGoods_Name"),
                         QStringLiteral("SGoods_Unit"), QStringLiteral("SStore_Name")});
}

// The id is read from the hidden column 0. Row 0 is the caption row and gives 0, which
// deleteRule() takes as nothing chosen.
void PackingRulesPage::select(int row)
{
    // A line without a rule selects none: the delete never takes a rule the operator has left.
    m_selectedId = row >= 1 ? qint64(m_rules->valueMatrix(row, 0)) : 0;
}

void PackingRulesPage::hideStorePanel()
{
    m_storePanel->hide();
}

// Opens the store list under the side's box, or closes it when it is open. With the list open for
// the large package, the small package's button first closes it, and a second press opens it under
// the small box.
void PackingRulesPage::toggleStorePanel(Side side)
{
    m_served = side;
    if (m_storePanel->isVisible()) {
        hideStorePanel();
        return;
    }
    // Read anew at each opening, so a store added through the quick add is in the list the next
    // time. If the read fails, the drop-down stays closed.
    QList<QStringList> stores;
    try {
        QSqlQuery rows = sql::exec(sql::mainConnection(),
                                   QStringLiteral("SELECT Store_ID, Store_Name FROM T001_Store "
                                                  "ORDER BY Store_ID"));
        while (rows.next()) {
            // The id is kept as text in the hidden column 0 and turned into a number when the rule
            // is saved.
            stores.append({rows.value(0).toString().trimmed(),
                           nullToText(rows.value(1), QString()).trimmed()});
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, m_window);
        return;
    }
    m_storeGrid->setRows(1);
    m_storeGrid->setData(stores);
    m_storeGrid->setDefaultRowHeightTwips(330);
    QLineEdit *box = sideOf(side).store;
    // The box sits inside a group box while the panel is a child of the page, so the position is
    // mapped to the page. With a box 24 pixels high the panel starts 25 below the box's top edge.
    const QPoint at = box->mapTo(this, QPoint(0, box->height() + 1));
    // As wide as the box but at least 180: a box of 120 gives 180, one of 300 gives 300.
    m_storePanel->setGeometry(at.x(), at.y(), qMax(box->width(), 180), 200);
    m_storePanel->show();
    m_storePanel->raise();
    if (!stores.isEmpty()) {
        // Row 1 is the first store, so Enter picks it at once. With no stores the focus stays
        // where it was.
        m_storeGrid->setCurrentCell(1, 1);
        m_storeGrid->setFocus();
    }
}

// Reached by a double-click and by Enter, so the row can be the caption row or no row at all; both
// are ignored and leave the drop-down open.
void PackingRulesPage::pickStore(int row)
{
    if (row < 1 || row >= m_storeGrid->rows()) {
        return;
    }
    SideWidgets &s = sideOf(m_served);
    s.storeId = m_storeGrid->textMatrix(row, 0).trimmed();
    s.store->setText(m_storeGrid->textMatrix(row, 1));
    hideStorePanel();
    // The focus leads through the form in the order of entry: store, goods, the small package's
    // store and goods, then the ratio.
    s.goods->setFocus();
}

// Number, name, specification and unit are taken from one pick, so the labels belong to the number
// in the box. They are for the operator to see; the rule stores the number.
void PackingRulesPage::pickGoods(Side side)
{
    SideWidgets &s = sideOf(side);
    const windows::PickedGoods goods = m_host->pickInSplitMode();
    s.goods->setText(goods.number);
    s.name->setText(goods.name);
    s.spec->setText(goods.spec);
    s.unit->setText(goods.unit);
    if (side == Side::Big) {
        m_small.store->setFocus();
    } else {
        m_ratio->setFocus();
    }
}

// Returns false so that a check can show its message, move to the field and leave in one
// statement.
bool PackingRulesPage::refuse(const QString &message, QLineEdit *field)
{
    msg::error(message, Title, m_window);
    field->setFocus();
    field->selectAll();
    return false;
}

// Stops at the first fault, in the order stores, goods, ratio, so the operator gets one message at
// a time.
bool PackingRulesPage::validate()
{
    // The id is tested rather than the box's text, since the id is what the rule stores.
    if (m_big.storeId.trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示：大包装的货品所属仓库不能为空"), m_big.store);
    }
    if (m_small.storeId.trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示：小包装的货品所属仓库不能为空"), m_small.store);
    }
    if (m_big.goods->text().trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示：大包装的货品编号不能为空"), m_big.goods);
    }
    if (m_small.goods->text().trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示：小包装的货品编号不能为空"), m_small.goods);
    }
    // Tested apart from the number rule below, so that an empty box gets its own message.
    if (m_ratio->text().trimmed().isEmpty()) {
        return refuse(QStringLiteral("提示：拆分比率不能为空"), m_ratio);
    }
    // Read by the program's one number rule: no key is dropped from the box, so "1..5" is
    // refused here rather than stored as 1.
    if (numberFault(m_ratio->text(), NumberSign::Positive) != NumberFault::None) {
        return refuse(split::packingRatioRefusal(), m_ratio);
    }
    return true;
}

bool PackingRulesPage::saveRule()
{
    if (!validate()) {
        return false;
    }
    // validate() has passed, so the ids and goods numbers are not blank and the ratio reads as a
    // positive number.
    split::PackingRule rule;
    rule.bigStore = m_big.storeId.toLongLong();
    rule.bigGoods = m_big.goods->text();
    rule.smallStore = m_small.storeId.toLongLong();
    rule.smallGoods = m_small.goods->text();
    rule.ratio = numericValue(m_ratio->text());
    try {
        split::addPackingRule(sql::mainConnection(), rule, session().currentUserName);
    } catch (const split::Refused &refused) {
        // A refusal by the store is shown at the ratio box, and the form keeps its entries so they
        // can be corrected.
        return refuse(refused.message(), m_ratio);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, m_window);
        return false;
    }
    msg::info(QStringLiteral("恭喜你！数据已经成功添加"), QStringLiteral("操作提示"), m_window);
    // Emptying the form also means that a second press of the save button is refused for the
    // missing store instead of sending the same rule again.
    showRules();
    return true;
}

void PackingRulesPage::deleteRule()
{
    if (m_selectedId == 0) {
        msg::error(NoSelection, QStringLiteral("出错提示"), m_window);
        return;
    }
    if (!msg::ask(AskDelete, QStringLiteral("操作提示"), msg::Icon::Question, m_window)) {
        // Declining drops the choice, so a line must be chosen again before the next delete. After
        // a database failure below the choice is kept, and the delete can be tried again.
        m_selectedId = 0;
        return;
    }
    try {
        split::removePackingRule(sql::mainConnection(), m_selectedId);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Deleting, m_window);
        return;
    }
    // Reads the list again without the deleted rule and resets m_selectedId, so its id cannot be
    // used twice.
    showRules();
}

// Enter picks the current store and Esc closes the list. Returning true ends the key press here,
// before the grid or the dialog can act on it.
bool PackingRulesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_storeGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickStore(m_storeGrid->row());
            return true;
        }
        if (key == Qt::Key_Escape) {
            hideStorePanel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
