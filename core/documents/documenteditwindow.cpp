#include "core/documents/documenteditwindow.h"

#include "core/displaytext.h"
#include "core/documents/linegrid.h"
#include "core/documents/printedform.h"
#include "core/documents/settlementgrid.h"
#include "core/frames/catalogchooser.h"
#include "core/frames/editwindow.h"
#include "core/session.h"
#include "core/shell/reportdesign.h"
#include "core/shell/windowregistry.h"
#include "platform/dates.h"
#include "platform/entertab.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/memobox.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <memory>

namespace documents {
namespace {

QPushButton *button(const QString &name, const QString &text, QWidget *window)
{
    QPushButton *b = frames::makeEditButton(name.toLatin1().constData(), text, window);
    b->setMinimumWidth(90);
    return b;
}

bool isChooser(FieldKind kind)
{
    return kind == FieldKind::Partner || kind == FieldKind::Store || kind == FieldKind::Employee ||
           kind == FieldKind::Catalog;
}

// The code tables a document picks by id beside its partner and store.
void setCatalog(frames::ChooserConfig &c, const QString &catalog)
{
    struct Catalog
    {
        const char *name, *table, *id, *text, *caption, *editWindow, *rightKey;
    };
    static const Catalog catalogs[] = {
        {"PayType", "T001_PayType", "PayType_ID", "PayType_Name", "付款方式", "F001_PayType_Auto",
         "M001_PayType"},
        {"Account", "T001_Account", "Account_ID", "Account_Name", "付款帐号", "F001_Account_Auto",
         "M001_Account"},
    };
    const Catalog &t = catalog == QLatin1String("Account") ? catalogs[1] : catalogs[0];
    c.name = QLatin1String(t.name);
    c.table = QLatin1String(t.table);
    c.idColumn = QLatin1String(t.id);
    c.textColumn = QLatin1String(t.text);
    c.caption = QString::fromUtf8(t.caption);
    c.editWindow = QLatin1String(t.editWindow);
    c.addRightKey = QLatin1String(t.rightKey);
}

} // namespace

DocumentEditWindow::DocumentEditWindow(DocumentKind kind, QWidget *parent)
    : QDialog(parent), m_kind(std::move(kind))
{
    setObjectName(m_kind.editWindow);
    setWindowTitle(m_kind.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (windows::host()) {
        setChildIcon(this, windows::host()->hostWidget());
    }
    build();
}

DocumentEditWindow::~DocumentEditWindow() = default;

QWidget *DocumentEditWindow::makeBox(const HeaderField &field)
{
    QWidget *box = nullptr;
    switch (field.kind) {
    case FieldKind::Partner:
    case FieldKind::Store:
    case FieldKind::Catalog:
    case FieldKind::Employee: {
        frames::ChooserConfig c;
        c.box = field.box;
        c.quickAddRefresh = windows::ListRefresh::Suppressed;
        c.pickAdded = false; // the operator picks the new row from the list afterwards
        c.filterWhileTyping = true;
        if (field.kind == FieldKind::Partner) {
            const PartnerSpec &p = m_kind.partner;
            c.name = p.name;
            c.table = p.table;
            c.idColumn = p.idColumn;
            c.textColumn = p.nameColumn;
            c.caption = p.nameCaption;
            c.editWindow = p.editWindow;
            c.addRightKey = p.menuKey;
            c.columns = {{p.numberColumn, p.numberCaption},
                         {p.nameColumn, p.nameCaption},
                         {p.priceModeColumn, QString(), true}};
        } else if (field.kind == FieldKind::Catalog) {
            setCatalog(c, field.catalog);
        } else if (field.kind == FieldKind::Store) {
            c.name = QStringLiteral("Store");
            c.table = QStringLiteral("T001_Store");
            c.idColumn = QStringLiteral("Store_ID");
            c.textColumn = QStringLiteral("Store_Name");
            c.caption = QStringLiteral("仓 库");
            c.editWindow = QStringLiteral("F001_Store_Auto");
            c.addRightKey = QStringLiteral("M001_Store");
        } else {
            c.name = QStringLiteral("Employee");
            c.table = QStringLiteral("T001_Employee");
            c.idColumn = QStringLiteral("Employee_ID");
            c.textColumn = QStringLiteral("Employee_Name");
            c.caption = QStringLiteral("姓 名");
            c.columns = {{QStringLiteral("Employee_No"), QStringLiteral("工 号")},
                         {QStringLiteral("Employee_Name"), QStringLiteral("姓 名")}};
            c.button = m_kind.employeeButton;
            c.addButton = QStringLiteral("CMD_Employee_Add");
            c.editWindow = QStringLiteral("F001_Employee_Auto");
            c.addRightKey = QStringLiteral("M001_Employee");
        }
        auto *chooser = new frames::CatalogChooser(c, this);
        m_choosers.append(chooser);
        const HeaderField copy = field;
        connect(chooser, &frames::CatalogChooser::picked, this,
                [this, copy, chooser] { onPicked(copy, chooser); });
        m_boxes.insert(field.box, chooser->box());
        return chooser;
    }
    case FieldKind::Remark: {
        auto *memo = new MemoBox(this);
        memo->setMaxLength(field.maxLength);
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
        box = memo;
        break;
    }
    case FieldKind::Choice:
    case FieldKind::Whole: {
        auto *combo = new QComboBox(this);
        combo->setEditable(!field.itemsOnly);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(field.items);
        combo->setCurrentIndex(-1);
        box = combo;
        break;
    }
    case FieldKind::Date: {
        auto *date = new QDateEdit(this);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setDate(QDate::currentDate());
        box = date;
        break;
    }
    default: {
        auto *line = new QLineEdit(this);
        if (field.maxLength > 0) {
            line->setMaxLength(field.maxLength);
        }
        const bool shown = field.kind == FieldKind::SumQty || field.kind == FieldKind::Amount ||
                           field.kind == FieldKind::Operator;
        line->setReadOnly(shown);
        if (shown) {
            line->setFocusPolicy(Qt::NoFocus);
        }
        if (field.kind == FieldKind::Amount || field.kind == FieldKind::SumQty ||
            field.kind == FieldKind::Money) {
            line->setAlignment(Qt::AlignRight);
        }
        box = line;
        break;
    }
    }
    box->setObjectName(field.box);
    m_boxes.insert(field.box, box);
    return box;
}

void DocumentEditWindow::placeFields(Area area, QGridLayout *form)
{
    QWidget *previous = nullptr;
    for (int i = 0; i < m_kind.fields.size(); ++i) {
        const HeaderField &field = m_kind.fields.at(i);
        if (field.area != area) {
            continue;
        }
        auto *label = new QLabel(field.label, this);
        label->setObjectName(QStringLiteral("L_str(%1)").arg(i));
        QWidget *box = makeBox(field);
        label->setBuddy(box);
        const bool wide = field.kind == FieldKind::Remark;
        const int col = wide ? 0 : field.half * 2;
        form->addWidget(label, field.row, col, Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(box, field.row, col + 1, 1, wide ? 3 : 1);
        QWidget *focus = box->focusProxy() ? box->focusProxy() : box;
        if (field.kind == FieldKind::Discount || field.kind == FieldKind::Money ||
            field.leavesIntoGrid) {
            focus->installEventFilter(this);
        }
        if (previous) {
            setTabOrder(previous, focus);
        }
        previous = focus;
    }
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
}

void DocumentEditWindow::buildLineGrid(QVBoxLayout *layout)
{
    // The entry modes, the copy buttons and 删行 above the grid.
    auto *gridBar = new QHBoxLayout;
    auto *modes = new QButtonGroup(this);
    modes->setExclusive(true);
    const QStringList modeCaptions = {QStringLiteral("货品名称录入方式"),
                                      QStringLiteral("货品编号录入方式"),
                                      QStringLiteral("货品条码录入方式")};
    for (int i = 0; i < 3; ++i) {
        QPushButton *mode =
            button(QStringLiteral("CMD_InType(%1)").arg(i), modeCaptions.at(i), this);
        mode->setCheckable(true);
        modes->addButton(mode, i);
        gridBar->addWidget(mode);
    }
    QPushButton *removeRow = addCopyButtons(gridBar);
    layout->addLayout(gridBar);

    m_lines = new LineGrid(m_kind, this);
    layout->addWidget(m_lines->grid(), 1);
    connect(removeRow, &QPushButton::clicked, m_lines, &LineGrid::removeCurrentLine);
    connect(modes, &QButtonGroup::idClicked, m_lines, &LineGrid::setEntryMode);
    connect(m_lines, &LineGrid::totalsChanged, this,
            [this](const QString &qty, const QString &amount) {
                for (const HeaderField &f : std::as_const(m_kind.fields)) {
                    if (f.kind == FieldKind::SumQty) {
                        setBoxText(f.box, qty);
                    } else if (f.kind == FieldKind::Amount) {
                        setBoxText(f.box, amount);
                    }
                }
            });
    connect(m_lines, &LineGrid::escapeReleased, this,
            [this] { focusBox(m_kind.grid.escapeFocus); });

    // The entry mode the settings name; by name where it names none, or the hidden bar code.
    int mode = iniInt(QStringLiteral("Property"), QStringLiteral("AddRecordLei"), iniPath());
    if (mode < 0 || mode > 2 || (mode == 2 && session().isBarCode == 0)) {
        mode = 0;
    }
    modes->button(mode)->setChecked(true);
    m_lines->setEntryMode(mode);
    if (session().isBarCode == 0) {
        modes->button(2)->setEnabled(false);
    }
}

QPushButton *DocumentEditWindow::addCopyButtons(QHBoxLayout *gridBar)
{
    gridBar->addStretch();
    for (const CopyIn &copy : std::as_const(m_kind.copyIns)) {
        QPushButton *b = button(copy.button, copy.caption, this);
        connect(b, &QPushButton::clicked, this, [this, copy] { copyIn(copy); });
        gridBar->addWidget(b);
    }
    QPushButton *removeRow =
        button(QStringLiteral("CMD_REMOVEROW"), QStringLiteral("删  行(&D)"), this);
    gridBar->addWidget(removeRow);
    return removeRow;
}

void DocumentEditWindow::buildSettlementGrid(QVBoxLayout *layout)
{
    auto *gridBar = new QHBoxLayout;
    QPushButton *removeRow = addCopyButtons(gridBar);
    layout->addLayout(gridBar);
    m_settlement = new SettlementGrid(this);
    layout->addWidget(m_settlement->grid(), 1);
    connect(removeRow, &QPushButton::clicked, m_settlement, &SettlementGrid::removeCurrentLine);
    connect(m_settlement, &SettlementGrid::totalsChanged, this,
            [this](const QString &settled, const QString &paid) {
                for (const QString &box : std::as_const(m_kind.settledTotalBoxes)) {
                    setBoxText(box, settled);
                }
                for (const QString &box : std::as_const(m_kind.paidTotalBoxes)) {
                    setBoxText(box, paid);
                }
            });
    connect(m_settlement, &SettlementGrid::escapeReleased, this,
            [this] { focusBox(m_kind.grid.escapeFocus); });
}

void DocumentEditWindow::build()
{
    auto *layout = new QVBoxLayout(this);
    m_title = frames::makeTitleLabel(m_kind.caption, this);
    layout->addWidget(m_title);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("P_frm(0)"));
    auto *topForm = new QGridLayout(top);
    topForm->setContentsMargins(0, 0, 0, 0);
    placeFields(Area::Top, topForm);
    layout->addWidget(top);

    if (m_kind.gridType == GridType::Goods) {
        buildLineGrid(layout);
    } else if (m_kind.gridType == GridType::Settlement) {
        buildSettlementGrid(layout);
    } else {
        layout->addStretch(1); // the boxes keep their height
    }

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("P_frm(2)"));
    auto *bottomForm = new QGridLayout(bottom);
    bottomForm->setContentsMargins(0, 0, 0, 0);
    placeFields(Area::Bottom, bottomForm);
    layout->addWidget(bottom);

    auto *buttons = new QHBoxLayout;
    m_save = button(m_kind.saveButton, QStringLiteral("保  存(&S)"), this);
    m_add = button(QStringLiteral("CMD_ADD"), QStringLiteral("新  增(&N)"), this);
    m_preview = button(QStringLiteral("CMD_PREVIEW"), QStringLiteral("预  览(&V)"), this);
    m_print = button(QStringLiteral("CMD_PRINT"), QStringLiteral("打  印(&P)"), this);
    QPushButton *design =
        button(QStringLiteral("Cmd_ReportSeting"), QStringLiteral("报表设置"), this);
    QPushButton *tutorial =
        button(QStringLiteral("Cmd_ReportView"), QStringLiteral("设置教程"), this);
    QPushButton *cancel = button(QStringLiteral("CMD_CANCEL"), QStringLiteral("取  消(&C)"), this);
    QPushButton *exit = button(QStringLiteral("Cmd_ExitShow"), QStringLiteral("退  出(&X)"), this);
    buttons->addStretch();
    for (QPushButton *b : {m_save, m_add, m_preview, m_print, design, tutorial, cancel, exit}) {
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    if (m_kind.formTemplate.isEmpty()) {
        // Nothing to print or design: the window saves once and closes.
        for (QPushButton *b : {m_add, m_preview, m_print, design, tutorial, exit}) {
            b->hide();
        }
    }
    connect(m_save, &QPushButton::clicked, this, &DocumentEditWindow::save);
    connect(m_add, &QPushButton::clicked, this, &DocumentEditWindow::newDocument);
    connect(m_preview, &QPushButton::clicked, this, [this] { printForm(true); });
    connect(m_print, &QPushButton::clicked, this, [this] { printForm(false); });
    connect(design, &QPushButton::clicked, this, [this] {
        windows::openReportDesigner(this, report::templateFile(m_kind.formTemplate));
    });
    connect(tutorial, &QPushButton::clicked, this,
            [] { windows::open(QStringLiteral("F020_ReportSeting_Show")); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    EnterAsTab *enter = EnterAsTab::install(this);
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        // Enter in a remark starts a new line; in a drop-down's box it picks the first row.
        if (f.kind == FieldKind::Remark || isChooser(f.kind)) {
            enter->exceptFor(m_boxes.value(f.box));
        }
    }
    if (m_kind.gridType == GridType::None) {
        resize(720, 400);
    } else {
        resize(980, 640);
    }
}

QWidget *DocumentEditWindow::boxOfColumn(const QString &column) const
{
    const HeaderField *field = m_kind.fieldOfColumn(column);
    return field ? m_boxes.value(field->box) : nullptr;
}

void DocumentEditWindow::focusBox(const QString &name)
{
    if (QWidget *box = m_boxes.value(name, findChild<QWidget *>(name))) {
        box->setFocus();
    }
}

QString DocumentEditWindow::boxText(const QString &name) const
{
    const QWidget *box = m_boxes.value(name);
    if (const auto *line = qobject_cast<const QLineEdit *>(box)) {
        return line->text();
    }
    if (const auto *memo = qobject_cast<const MemoBox *>(box)) {
        return memo->toPlainText();
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(box)) {
        return combo->currentText();
    }
    if (const auto *date = qobject_cast<const QDateEdit *>(box)) {
        return dateText(date->date());
    }
    return {};
}

void DocumentEditWindow::setBoxText(const QString &name, const QString &text)
{
    QWidget *box = m_boxes.value(name);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
    } else if (auto *memo = qobject_cast<MemoBox *>(box)) {
        memo->setPlainText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(box)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(combo->findText(text.trimmed()));
        }
    } else if (auto *date = qobject_cast<QDateEdit *>(box)) {
        const QDate d = dateFromText(text);
        date->setDate(d.isValid() ? d : QDate::currentDate());
    }
}

QString DocumentEditWindow::partnerNo() const
{
    return m_lines ? m_lines->partnerNo() : m_partnerNo;
}

int DocumentEditWindow::priceMode() const
{
    return m_lines ? m_lines->priceMode() : m_priceMode;
}

void DocumentEditWindow::setPartner(const QString &number, int priceMode)
{
    m_partnerNo = number;
    m_priceMode = priceMode;
    if (m_lines) {
        m_lines->setPartner(number, priceMode);
    }
}

Grid *DocumentEditWindow::lineGrid()
{
    return m_lines ? m_lines->grid() : m_settlement ? m_settlement->grid() : nullptr;
}

int DocumentEditWindow::discountForNewLines() const
{
    return m_lines        ? m_lines->discountForNewLines()
           : m_settlement ? m_settlement->discountForNewLines()
                          : 0;
}

void DocumentEditWindow::setDiscountForNewLines(int discount)
{
    if (m_lines) {
        m_lines->setDiscountForNewLines(discount);
    } else if (m_settlement) {
        m_settlement->setDiscountForNewLines(discount);
    }
}

void DocumentEditWindow::totalSum()
{
    if (m_lines) {
        m_lines->totalSum();
    } else if (m_settlement) {
        m_settlement->totalSum();
    }
}

void DocumentEditWindow::onPicked(const HeaderField &field, frames::CatalogChooser *chooser)
{
    using Route = frames::CatalogChooser::PickRoute;
    const Route route = chooser->lastPickRoute();
    const bool cleared = route == Route::Cleared;
    const QSqlRecord record = chooser->pickedRecord();
    PickFocus focus;
    if (field.kind == FieldKind::Partner) {
        const PartnerSpec &p = m_kind.partner;
        const int mode = cleared ? (p.clearKeepsPriceMode ? priceMode() : 0)
                                 : record.value(p.priceModeColumn).toInt();
        const QString number =
            cleared ? QString() : record.value(p.numberColumn).toString().trimmed();
        // Settled documents belong to the supplier they were picked for.
        if (m_settlement && m_settlement->firstFreeRow() != 1 &&
            number.compare(partnerNo(), Qt::CaseInsensitive) != 0) {
            if (!msg::ask(QStringLiteral("提示:已选择的单据属于原供应商,更换供应商将清除这些单据,"
                                         "是否继续?"),
                          QStringLiteral("提示"), msg::Icon::Question, this, msg::No)) {
                chooser->setText(m_partnerText);
                return;
            }
            m_settlement->clearRows();
        }
        setPartner(number, mode);
        m_partnerText = chooser->text();
        focus = m_kind.partnerFocus;
    } else if (field.kind == FieldKind::Catalog) {
        m_catalogIds.insert(field.column, cleared ? 0 : chooser->pickedId());
        focus = field.focus;
    } else if (field.kind == FieldKind::Store) {
        m_storeId = cleared ? 0 : chooser->pickedId();
        focus = m_kind.storeFocus;
    } else {
        m_employee = cleared ? QString() : chooser->text();
        focus = m_kind.employeeFocus;
    }
    const QString next = route == Route::BoxEnter          ? focus.afterBoxEnter
                         : route == Route::GridDoubleClick ? focus.afterDoubleClick
                         : route == Route::GridEnter       ? focus.afterGridEnter
                                                           : QString();
    if (next == QLatin1String("FG") && lineGrid()) {
        lineGrid()->setFocus();
    } else if (!next.isEmpty()) {
        focusBox(next);
    }
}

void DocumentEditWindow::hidePanels()
{
    for (frames::CatalogChooser *chooser : std::as_const(m_choosers)) {
        chooser->hidePanel();
    }
}

bool DocumentEditWindow::load()
{
    const bool adding = isAdding();
    m_title->setText(adding ? QStringLiteral("录入") + m_kind.caption
                            : m_kind.caption + QStringLiteral("修改"));
    m_preview->setEnabled(!adding);
    m_print->setEnabled(!adding);
    m_add->setEnabled(!adding);
    m_save->setEnabled(true);
    const QSqlDatabase db = sql::mainConnection();
    if (adding) {
        setDiscountForNewLines(100);
        for (const HeaderField &f : std::as_const(m_kind.fields)) {
            if (f.kind == FieldKind::DocumentDate) {
                setBoxText(f.box, dateText(QDate::currentDate()));
            } else if (f.kind == FieldKind::Operator) {
                setBoxText(f.box, session().currentUserName);
            } else if (!f.whenAdding.isEmpty()) {
                setBoxText(f.box, f.whenAdding);
            }
        }
        try {
            m_number = DocumentStore(m_kind, db).proposeNumber(QDate::currentDate());
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        }
        if (const HeaderField *f = m_kind.field(FieldKind::DocumentNo)) {
            setBoxText(f->box, m_number);
        }
        totalSum();
        return true;
    }
    m_recordId = m_rsId.toLongLong();
    bool complete = true;
    try {
        QSqlQuery found = sql::callProcedure(db, m_kind.findProcedure, {m_recordId});
        if (!found.next()) {
            msg::warn(DocumentStore::recordGoneMessage(), QStringLiteral("提示"), parentWidget());
            windows::refreshList(m_kind.listWindow); // the list still shows it
            return false;
        }
        fill(found.record());
        if (m_settlement) {
            // Documents picked while a payment is changed come at full value too.
            setDiscountForNewLines(100);
        }
        if (m_lines || m_settlement) {
            QSqlQuery lines = sql::callProcedure(db, m_kind.linesProcedure, {m_number});
            complete = m_lines ? m_lines->loadLines(lines) : m_settlement->loadLines(lines);
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, parentWidget());
        return false;
    }
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        if (!m_kind.numberRewritten &&
            (f.kind == FieldKind::DocumentNo || f.kind == FieldKind::DocumentDate)) {
            if (auto *line = qobject_cast<QLineEdit *>(m_boxes.value(f.box))) {
                line->setReadOnly(true);
            }
        } else if (f.kind == FieldKind::Operator && m_kind.numberRewritten) {
            setBoxText(f.box, session().currentUserName); // this save's operator
        }
    }
    totalSum();
    if (!complete) {
        // Saving would drop the lines the grid cannot show.
        m_save->setEnabled(false);
        msg::warn(QStringLiteral("提示:该单据的货品超过999行,这里只显示前999行,不能在这里修改."),
                  QStringLiteral("提示"), parentWidget());
    }
    return true;
}

void DocumentEditWindow::fill(const QSqlRecord &record)
{
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        const QString column = f.findColumn.isEmpty() ? f.column : f.findColumn;
        const QVariant value = column.isEmpty() ? QVariant() : record.value(column);
        switch (f.kind) {
        case FieldKind::DocumentNo:
            m_number = value.toString().trimmed();
            setBoxText(f.box, value.toString());
            break;
        case FieldKind::DocumentDate:
        case FieldKind::Date:
            setBoxText(f.box, dateText(sql::dateTime(value).date()));
            break;
        case FieldKind::Partner:
            // The price mode stays 0 (the goods' own price) until a supplier is picked again.
            setPartner(record.value(f.column).toString().trimmed(), 0);
            m_partnerText = nullToText(value, QString());
            setBoxText(f.box, m_partnerText);
            break;
        case FieldKind::Catalog:
            m_catalogIds.insert(f.column, record.value(f.column).toLongLong());
            setBoxText(f.box, nullToText(value, QString()));
            break;
        case FieldKind::Money:
            setBoxText(f.box, formatNumber(value.toDouble(), u"###0.00"));
            break;
        case FieldKind::Store:
            m_storeId = record.value(f.column).toLongLong();
            setBoxText(f.box, nullToText(value, QString()));
            break;
        case FieldKind::Employee:
            m_employee = nullToText(value, QString());
            setBoxText(f.box, m_employee);
            break;
        case FieldKind::Discount: {
            const double discount = numericValue(nullToText(value, QString()));
            setDiscountForNewLines(int(discount));
            setBoxText(f.box, cellText(discount));
            break;
        }
        case FieldKind::SumQty:
        case FieldKind::Amount:
        case FieldKind::Unbound:
            break; // the grid's totals
        default:
            setBoxText(f.box, nullToText(value, QString()));
            break;
        }
    }
}

DocumentDraft DocumentEditWindow::draft() const
{
    DocumentDraft d;
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        if (f.column.isEmpty()) {
            continue;
        }
        QVariant value;
        switch (f.kind) {
        case FieldKind::Partner:
            value = partnerNo();
            break;
        case FieldKind::Store:
            value = m_storeId;
            break;
        case FieldKind::Catalog:
            value = m_catalogIds.value(f.column, 0);
            break;
        case FieldKind::Money:
            value = boxText(f.box).trimmed();
            break;
        case FieldKind::Employee:
            value = m_employee;
            break;
        case FieldKind::Text:
        case FieldKind::Choice:
            value = boxText(f.box).trimmed();
            break;
        case FieldKind::Whole:
            value = qint64(numericValue(boxText(f.box)));
            break;
        case FieldKind::Discount:
            value = boxText(f.box).trimmed().isEmpty() && isAdding() && !f.blankWhenAdding.isEmpty()
                        ? numericValue(f.blankWhenAdding)
                        : numericValue(boxText(f.box));
            break;
        case FieldKind::Date:
            value = qobject_cast<const QDateEdit *>(m_boxes.value(f.box))->date();
            break;
        default: // the number and the date as typed, the remark as it stands
            value = boxText(f.box);
            break;
        }
        d.header.append({f.column, value});
    }
    d.lines = m_lines        ? m_lines->linesToSave()
              : m_settlement ? m_settlement->linesToSave()
                             : QList<DocumentLine>();
    return d;
}

void DocumentEditWindow::showRefusal(const Refusal &refusal)
{
    msg::show(refusal.message, QStringLiteral("提示"),
              refusal.warning ? msg::Icon::Warning : msg::Icon::Critical, msg::Ok, msg::NoButton,
              this);
    if (QWidget *box = refusal.column.isEmpty() ? nullptr : boxOfColumn(refusal.column)) {
        box->setFocus();
    }
}

bool DocumentEditWindow::save()
{
    const bool adding = isAdding();
    if (adding && m_saved) {
        return false; // saved once: 新增 starts the next document
    }
    SaveResult result;
    try {
        DocumentStore store(m_kind, sql::mainConnection());
        result = adding ? store.add(draft()) : store.change(m_recordId, draft());
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, this);
        return false;
    }
    if (!result.saved()) {
        showRefusal(*result.refusal);
        return false;
    }
    m_saved = true;
    m_recordId = result.id;
    m_number = result.number;
    msg::show(adding ? QStringLiteral("提示:记录添加成功!") : QStringLiteral("提示:记录修改成功!"),
              QStringLiteral("提示"), msg::Icon::Warning, msg::Ok, msg::NoButton, this);
    windows::refreshList(m_kind.listWindow);
    showSavedState();
    if (!adding || m_kind.formTemplate.isEmpty()) {
        accept();
    }
    return true;
}

void DocumentEditWindow::showSavedState()
{
    m_preview->setEnabled(true);
    m_print->setEnabled(true);
    m_add->setEnabled(true);
    m_save->setEnabled(false);
    if (const HeaderField *f = m_kind.field(FieldKind::DocumentNo)) {
        setBoxText(f->box, m_number);
    }
}

void DocumentEditWindow::copyIn(const CopyIn &copy)
{
    const int row = m_lines ? m_lines->firstFreeRow() : m_settlement->firstFreeRow();
    if (partnerNo().isEmpty()) {
        msg::warn(copy.noPartnerMessage, QStringLiteral("提示"), this);
        return;
    }
    if (row == 0) {
        msg::warn(QStringLiteral("提示:单据的货品行已满,不能再选择订单."), QStringLiteral("提示"),
                  this);
        return;
    }
    windows::LinePickRequest request;
    request.picker = copy.picker;
    request.callerName = objectName();
    request.row = row;
    request.columnMap = copy.columnMap;
    request.partnerNo = partnerNo();
    windows::pickLines(request, this);
}

void DocumentEditWindow::printForm(bool preview)
{
    PrintedForm form(m_kind, m_number, this);
    if (preview) {
        form.preview();
    } else {
        form.print();
    }
}

void DocumentEditWindow::newDocument()
{
    m_newDocument = true;
    reject();
}

void DocumentEditWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the drop-downs, never the window (nothing typed is thrown away).
    if (event->key() == Qt::Key_Escape) {
        hidePanels();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DocumentEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (const HeaderField &f : std::as_const(m_kind.fields)) {
            if (m_boxes.value(f.box) != watched) {
                continue;
            }
            if (f.kind == FieldKind::Discount && m_lines) {
                m_lines->applyDocumentDiscount(numericValue(boxText(f.box)));
            }
            if (f.kind == FieldKind::Money) {
                leaveMoneyBox(f);
            }
            if (f.leavesIntoGrid && lineGrid()) {
                lineGrid()->setCurrentCell(1, 1);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DocumentEditWindow::leaveMoneyBox(const HeaderField &field)
{
    auto *box = qobject_cast<QLineEdit *>(m_boxes.value(field.box));
    const QString text = box ? box->text().trimmed() : QString();
    if (text.isEmpty()) {
        return;
    }
    if (isNumberText(text)) {
        box->setText(formatNumber(numericValue(text), u"##0.00"));
        return;
    }
    for (const HeaderCheck &c : std::as_const(m_kind.checks)) {
        if (c.rule == HeaderCheck::Numeric &&
            c.column.compare(field.column, Qt::CaseInsensitive) == 0) {
            // After the focus has settled: the box takes it back, its text selected.
            QMetaObject::invokeMethod(
                this,
                [this, box, message = c.message] {
                    msg::show(message, QStringLiteral("操作提示"), msg::Icon::Critical, msg::Ok,
                              msg::NoButton, this);
                    box->selectAll();
                    box->setFocus();
                },
                Qt::QueuedConnection);
            return;
        }
    }
}

void runDocumentEditWindow(const DocumentKind &kind, qint64 id, const QString &cmd, QWidget *parent)
{
    qint64 rsId = id;
    QString command = cmd;
    for (;;) {
        auto window = std::make_unique<DocumentEditWindow>(kind, parent);
        window->setRsId(rsId);
        window->setCmd(command);
        if (!window->load()) {
            return;
        }
        msg::exec(window.get());
        if (!window->wantsNewDocument()) {
            return;
        }
        rsId = 0;
        command = QStringLiteral("ADD");
    }
}

} // namespace documents
