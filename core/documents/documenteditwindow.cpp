#include "core/documents/documenteditwindow.h"

#include "core/displaytext.h"
#include "core/documents/headerform.h"
#include "core/documents/linegrid.h"
#include "core/documents/printedform.h"
#include "core/documents/settlementgrid.h"
#include "core/frames/editwindow.h"
#include "core/rights.h"
#include "core/session.h"
#include "core/shell/reportdesign.h"
#include "core/shell/windowregistry.h"
#include "platform/dates.h"
#include "platform/entertab.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/grid/grid.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace documents {
namespace {

QPushButton *button(const QString &name, const QString &text, QWidget *window)
{
    QPushButton *b = frames::makeEditButton(name.toLatin1().constData(), text, window);
    b->setMinimumWidth(90);
    return b;
}

// The grid of the kind's grid type, in the window; nullptr for a header-only document.
DocumentGrid *makeDocumentGrid(const DocumentKind &kind, QWidget *window)
{
    switch (kind.gridType) {
    case GridType::Goods:
        return new LineGrid(kind, window);
    case GridType::Settlement:
        return new SettlementGrid(kind, window);
    case GridType::None:
        break;
    }
    return nullptr;
}

} // namespace

DocumentEditWindow::DocumentEditWindow(DocumentKind kind, QWidget *parent)
    : QDialog(parent), m_kind(std::move(kind))
{
    setObjectName(m_kind.editWindow);
    setWindowTitle(m_kind.windowCaption.isEmpty() ? m_kind.caption : m_kind.windowCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (windows::host()) {
        setChildIcon(this, windows::host()->hostWidget());
    }
    m_form = new HeaderForm(m_kind, this);
    m_form->setPartnerGuard([this](const QString &number) { return keepsLinesOfPartner(number); });
    connect(m_form, &HeaderForm::partnerSet, this, [this](const QString &number, int mode) {
        if (m_grid) {
            m_grid->setPartner(number, mode);
        }
    });
    connect(m_form, &HeaderForm::partnerChanged, this, &DocumentEditWindow::partnerChanged);
    connect(m_form, &HeaderForm::focusAfterPick, this, &DocumentEditWindow::focusAfterPick);
    connect(m_form, &HeaderForm::boxLeft, this, &DocumentEditWindow::leaveBox);
    build();
}

DocumentEditWindow::~DocumentEditWindow()
{
    // A cell still being edited closes when the children go, after this window's members:
    // the totals it sends must not reach boxes that are gone.
    if (m_grid) {
        disconnect(m_grid, nullptr, this, nullptr);
    }
    // The form reads the kind, which goes with the members: the form goes first, so that a box
    // losing the focus as the children go reaches nothing.
    delete m_form;
}

void DocumentEditWindow::buildGrid(QVBoxLayout *layout)
{
    m_grid = makeDocumentGrid(m_kind, this);
    if (!m_grid) {
        layout->addStretch(1); // the boxes keep their height
        return;
    }
    // The entry modes, the copy buttons and 删行 above the grid.
    auto *gridBar = new QHBoxLayout;
    QButtonGroup *modes = nullptr;
    if (m_grid->hasEntryModes()) {
        modes = new QButtonGroup(this);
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
    }
    gridBar->addStretch();
    for (const CopyIn &copy : std::as_const(m_kind.copyIns)) {
        QPushButton *b = button(copy.button, copy.caption, this);
        connect(b, &QPushButton::clicked, this, [this, copy] { copyIn(copy); });
        gridBar->addWidget(b);
    }
    if (m_kind.removeRowButton) {
        QPushButton *removeRow =
            button(QStringLiteral("CMD_REMOVEROW"), QStringLiteral("删  行(&D)"), this);
        gridBar->addWidget(removeRow);
        connect(removeRow, &QPushButton::clicked, m_grid, &DocumentGrid::removeCurrentLine);
    }
    layout->addLayout(gridBar);
    layout->addWidget(m_grid->grid(), 1);

    // The first total is the quantity (or the amount settled), the second the amount (or the
    // actual payment).
    connect(m_grid, &DocumentGrid::totalsChanged, this,
            [this](const QString &first, const QString &second) {
                for (const HeaderField &f : std::as_const(m_kind.fields)) {
                    if (f.kind == FieldKind::SumQty) {
                        m_form->setText(f.box, first);
                    } else if (f.kind == FieldKind::Amount) {
                        m_form->setText(f.box, second);
                    }
                }
                for (const QString &box : std::as_const(m_kind.settledTotalBoxes)) {
                    m_form->setText(box, first);
                }
                for (const QString &box : std::as_const(m_kind.paidTotalBoxes)) {
                    m_form->setText(box, second);
                }
            });
    connect(m_grid, &DocumentGrid::escapeReleased, this,
            [this] { m_form->focusBox(m_kind.grid.escapeFocus); });
    if (!modes) {
        return;
    }
    connect(modes, &QButtonGroup::idClicked, m_grid, &DocumentGrid::setEntryMode);
    // The entry mode the settings name; by name where it names none, or the hidden bar code.
    int mode = iniInt(QStringLiteral("Property"), QStringLiteral("AddRecordLei"), iniPath());
    if (mode < 0 || mode > 2 || (mode == 2 && session().isBarCode == 0)) {
        mode = 0;
    }
    modes->button(mode)->setChecked(true);
    m_grid->setEntryMode(mode);
    if (session().isBarCode == 0) {
        modes->button(2)->setEnabled(false);
    }
}

void DocumentEditWindow::build()
{
    // With pages the document is the first tab of STab; without, the window itself.
    QWidget *document = this;
    if (!m_kind.pages.isEmpty()) {
        auto *outer = new QVBoxLayout(this);
        m_pages = new QTabWidget(this);
        m_pages->setObjectName(QStringLiteral("STab"));
        outer->addWidget(m_pages);
        document = new QWidget(m_pages);
        m_pages->addTab(document, m_kind.documentPageCaption.isEmpty()
                                      ? m_kind.caption + QStringLiteral("管理")
                                      : m_kind.documentPageCaption);
    }
    auto *layout = new QVBoxLayout(document);
    m_title = frames::makeTitleLabel(titleText(), this);
    layout->addWidget(m_title);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("P_frm(0)"));
    auto *topForm = new QGridLayout(top);
    topForm->setContentsMargins(0, 0, 0, 0);
    m_form->place(Area::Top, topForm);
    layout->addWidget(top);

    buildGrid(layout);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("P_frm(2)"));
    auto *bottomForm = new QGridLayout(bottom);
    bottomForm->setContentsMargins(0, 0, 0, 0);
    m_form->place(Area::Bottom, bottomForm);
    layout->addWidget(bottom);

    auto *row = new QHBoxLayout;
    row->addStretch();
    QList<QKeySequence> accessKeys;
    for (const EditButton &spec : editButtons(m_kind)) {
        QPushButton *b = addButton(spec);
        // Two captions of one row underlining one letter (保 存(&S) and 设计报表(&S)): the
        // first keeps the key, so Alt+S saves rather than moving between the two.
        if (!b->shortcut().isEmpty() && accessKeys.contains(b->shortcut())) {
            b->setShortcut(QKeySequence());
        } else if (spec.shown != EditButton::Shown::Never) {
            accessKeys.append(b->shortcut());
        }
        row->addWidget(b);
    }
    layout->addLayout(row);
    // The template designer, its tutorial and 退出系统 on the 报表设置 page.
    if (QWidget *reportPage = addPages()) {
        const EditButton::Shown printed =
            m_kind.formTemplate.isEmpty() ? EditButton::Shown::Never : EditButton::Shown::Always;
        auto *column = new QVBoxLayout(reportPage);
        column->addStretch();
        for (const EditButton &spec :
             {EditButton{EditAction::DesignForm, QStringLiteral("Cmd_ReportSeting"),
                         QStringLiteral("设计报表(&S)"), printed},
              EditButton{EditAction::Tutorial, QStringLiteral("Cmd_ReportView"),
                         QStringLiteral("演示教程(&V)"), printed},
              EditButton{EditAction::Close, QStringLiteral("Cmd_ExitShow"),
                         QStringLiteral("退出系统(&E)")}}) {
            column->addWidget(addButton(spec), 0, Qt::AlignHCenter);
        }
        column->addStretch();
    }

    chainIntoGrid();
    EnterAsTab *enter = EnterAsTab::install(this);
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        // Enter in a remark of several lines starts a new line; in the box of a drop-down that
        // filters as typed it picks the first row listed (in the others it moves on).
        if ((f.kind == FieldKind::Remark && !f.oneLine) ||
            (HeaderForm::isChooser(f.kind) && f.filterWhileTyping)) {
            enter->exceptFor(m_form->box(f.box));
        }
    }
    if (!m_grid) {
        resize(720, 400);
    } else {
        resize(980, 640);
    }
}

QPushButton *DocumentEditWindow::addButton(const EditButton &spec)
{
    QPushButton *b = button(spec.name, spec.caption, this);
    m_buttons.append({spec, b});
    if (spec.shown == EditButton::Shown::Never) {
        b->hide();
    }
    switch (spec.action) {
    case EditAction::Save:
        connect(b, &QPushButton::clicked, this, &DocumentEditWindow::save);
        break;
    case EditAction::SaveAndAdd:
        connect(b, &QPushButton::clicked, this, [this] {
            if (save()) {
                newDocument();
            }
        });
        break;
    case EditAction::NewDocument:
        connect(b, &QPushButton::clicked, this, &DocumentEditWindow::newDocument);
        break;
    case EditAction::Preview:
        connect(b, &QPushButton::clicked, this, [this] { printForm(true); });
        break;
    case EditAction::Print:
        connect(b, &QPushButton::clicked, this, [this] { printForm(false); });
        break;
    case EditAction::DesignForm:
        connect(b, &QPushButton::clicked, this, [this] {
            windows::openReportDesigner(this, report::templateFile(m_kind.formTemplate));
        });
        break;
    case EditAction::Tutorial:
        connect(b, &QPushButton::clicked, this,
                [] { windows::open(QStringLiteral("F020_ReportSeting_Show")); });
        break;
    case EditAction::Close:
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
        break;
    }
    return b;
}

void DocumentEditWindow::enableButtons(EditAction action, bool enabled)
{
    // 保存并新增 is a save: it follows 保存.
    for (const auto &[spec, b] : std::as_const(m_buttons)) {
        if (spec.action == action ||
            (action == EditAction::Save && spec.action == EditAction::SaveAndAdd)) {
            b->setEnabled(enabled);
        }
    }
}

void DocumentEditWindow::showButtonsOfMode()
{
    const bool adding = isAdding();
    for (const auto &[spec, b] : std::as_const(m_buttons)) {
        if (spec.shown == EditButton::Shown::Adding || spec.shown == EditButton::Shown::Changing) {
            b->setVisible(adding == (spec.shown == EditButton::Shown::Adding));
        }
    }
}

QWidget *DocumentEditWindow::addPages()
{
    QWidget *reportPage = nullptr;
    for (const EditPage &page : std::as_const(m_kind.pages)) {
        QWidget *widget = nullptr;
        switch (page.type) {
        case EditPage::Type::Supplied:
            widget = page.make ? page.make(this) : nullptr;
            break;
        case EditPage::Type::ReportSettings:
            widget = reportPage = new QWidget(m_pages);
            break;
        case EditPage::Type::Placeholder:
            break;
        }
        if (!widget) {
            widget = new QWidget(m_pages);
        }
        if (!page.name.isEmpty()) {
            widget->setObjectName(page.name);
        }
        m_pages->addTab(widget, page.caption);
    }
    return reportPage;
}

void DocumentEditWindow::chainIntoGrid()
{
    // Tab, and so Enter, walks the header's boxes down to the last that hands over to the grid
    // (leaving it makes the first line current; else the last box above the grid), into the
    // grid's first open line, and from the grid on to the boxes that follow: the buttons
    // above the grid are no stop on the way.
    if (!m_grid) {
        return;
    }
    QList<QWidget *> chain;
    int handOver = -1;
    bool handsOver = false;
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        handsOver = handsOver || (f.area == Area::Top && f.leavesIntoGrid);
    }
    for (const Area area : {Area::Top, Area::Bottom}) {
        for (const HeaderField &f : std::as_const(m_kind.fields)) {
            QWidget *box = m_form->box(f.box);
            if (f.area != area || !box) {
                continue;
            }
            if (box->focusProxy()) {
                box = box->focusProxy();
            }
            if (box->focusPolicy() == Qt::NoFocus) {
                continue;
            }
            chain.append(box);
            if (area == Area::Top && (!handsOver || f.leavesIntoGrid)) {
                handOver = int(chain.size()) - 1;
            }
        }
    }
    chain.insert(handOver + 1, m_grid->grid());
    for (int i = 1; i < chain.size(); ++i) {
        setTabOrder(chain.at(i - 1), chain.at(i));
    }
}

QString DocumentEditWindow::partnerNo() const
{
    return m_form->partnerNo();
}

int DocumentEditWindow::priceMode() const
{
    return m_form->priceMode();
}

qint64 DocumentEditWindow::storeId() const
{
    return m_form->storeId();
}

LineGrid *DocumentEditWindow::lines() const
{
    return qobject_cast<LineGrid *>(m_grid);
}

SettlementGrid *DocumentEditWindow::settlement() const
{
    return qobject_cast<SettlementGrid *>(m_grid);
}

Grid *DocumentEditWindow::lineGrid()
{
    return m_grid ? m_grid->grid() : nullptr;
}

int DocumentEditWindow::discountForNewLines() const
{
    return m_grid ? m_grid->discountForNewLines() : 0;
}

void DocumentEditWindow::setDiscountForNewLines(int discount)
{
    if (m_grid) {
        m_grid->setDiscountForNewLines(discount);
    }
}

void DocumentEditWindow::totalSum()
{
    if (m_grid) {
        m_grid->totalSum();
    }
}

QString DocumentEditWindow::changedDocumentNo() const
{
    return isAdding() && !m_saved ? QString() : m_number;
}

void DocumentEditWindow::focusAfterPick(const QString &next, bool movesOn)
{
    if (next == QLatin1String("FG") && lineGrid()) {
        lineGrid()->setFocus();
    } else if (!next.isEmpty()) {
        m_form->focusBox(next);
    }
    if (movesOn) {
        focusNextChild(); // the Enter that picked moves on, as it does from any box
    }
}

void DocumentEditWindow::leaveBox(const HeaderField &field)
{
    if (field.kind == FieldKind::Discount && settleDiscount()) {
        // Said once the focus has settled, unless a save has said it meanwhile or the box
        // holds a discount again.
        m_discountRefused = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!std::exchange(m_discountRefused, false)) {
                    return;
                }
                if (const std::optional<Refusal> refusal = settleDiscount()) {
                    showRefusal(*refusal);
                }
            },
            Qt::QueuedConnection);
    }
    if (field.leavesIntoGrid && lineGrid()) {
        lineGrid()->setCurrentCell(1, 1);
    }
}

bool DocumentEditWindow::load()
{
    const bool adding = isAdding();
    const QString title = titleText();
    m_title->setText(adding ? (m_kind.commandAfterCaption ? title + QStringLiteral("录入")
                                                          : QStringLiteral("录入") + title)
                            : title + QStringLiteral("修改"));
    // The buttons ask the operator's rights under the kind's menu key, as its list does.
    try {
        m_rights.add = hasRight(QStringLiteral("F_ADD"), m_kind.menuKey);
        m_rights.preview = hasRight(QStringLiteral("F_PREVIEW"), m_kind.menuKey);
        m_rights.print = hasRight(QStringLiteral("F_PRINT"), m_kind.menuKey);
        m_rights.design = hasRight(QStringLiteral("F_SETREPORT"), m_kind.menuKey);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, parentWidget());
        return false;
    }
    // What the opener enabled, as far as the rights go.
    const EditButtonStates opening = m_opening.value_or(openingButtonStates(m_kind, adding));
    showButtonsOfMode();
    enableButtons(EditAction::Preview, opening.preview && m_rights.preview);
    enableButtons(EditAction::Print, opening.print && m_rights.print);
    enableButtons(EditAction::NewDocument, opening.add && m_rights.add);
    enableButtons(EditAction::DesignForm, m_rights.design);
    enableButtons(EditAction::Save, opening.save);
    const QSqlDatabase db = sql::mainConnection();
    if (adding) {
        setDiscountForNewLines(100);
        for (const HeaderField &f : std::as_const(m_kind.fields)) {
            if (f.kind == FieldKind::DocumentDate || f.todayWhenAdding) {
                m_form->setText(f.box, dateText(QDate::currentDate()));
            } else if (f.kind == FieldKind::Operator) {
                m_form->setText(f.box, stampOperator());
            } else if (!f.whenAdding.isEmpty()) {
                m_form->setText(f.box, f.whenAdding);
            }
        }
        try {
            m_number = DocumentStore(m_kind, db).proposeNumber(QDate::currentDate());
            m_proposed = m_number;
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        }
        if (const HeaderField *f = m_kind.field(FieldKind::DocumentNo)) {
            m_form->setText(f->box, m_number);
        }
        showDiscountBox();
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
        // Lines picked while a document is changed come at full value, unless the header
        // names its discount.
        setDiscountForNewLines(100);
        fill(found.record());
        if (m_grid) {
            QSqlQuery lines = sql::callProcedure(db, m_kind.linesProcedure, {m_number});
            complete = m_grid->loadLines(lines);
            noteSourceDocuments();
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, parentWidget());
        return false;
    }
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        if (!m_kind.numberRewritten &&
            (f.kind == FieldKind::DocumentNo || f.kind == FieldKind::DocumentDate)) {
            if (auto *line = qobject_cast<QLineEdit *>(m_form->box(f.box))) {
                line->setReadOnly(true);
            }
        } else if (f.kind == FieldKind::Operator && m_kind.numberRewritten) {
            m_form->setText(f.box, stampOperator()); // this save's operator
        }
    }
    showDiscountBox();
    totalSum();
    if (isReadOnly()) {
        showReadOnly();
    }
    if (!complete) {
        // Saving would drop the lines the grid cannot show.
        enableButtons(EditAction::Save, false);
        msg::warn(QStringLiteral("提示:该单据的货品超过999行,这里只显示前999行,不能在这里修改."),
                  QStringLiteral("提示"), parentWidget());
    }
    return true;
}

void DocumentEditWindow::fill(const QSqlRecord &record)
{
    m_form->fill(record);
    for (const HeaderField &f : std::as_const(m_kind.fields)) {
        const QVariant value = HeaderForm::storedValue(f, record);
        if (f.kind == FieldKind::DocumentNo) {
            m_number = value.toString().trimmed();
        } else if (f.kind == FieldKind::Discount) {
            setDiscountForNewLines(int(numericValue(nullToText(value, QString()))));
        }
    }
}

DocumentDraft DocumentEditWindow::draft() const
{
    DocumentDraft d;
    m_form->writeHeader(d, isAdding());
    d.lines = m_grid ? m_grid->linesToSave() : QList<DocumentLine>();
    if (!m_kind.lineSource.documentTable.isEmpty()) {
        for (DocumentLine &line : d.lines) {
            const qint64 document = m_sourceDocuments.value(line.sourceLine);
            if (line.sourceLine > 0 && document > 0) {
                line.sourceTable = m_kind.lineSource.documentTable;
                line.sourceId = document;
            }
        }
    }
    return d;
}

void DocumentEditWindow::noteSourceDocuments()
{
    const SourceLineSpec &source = m_kind.lineSource;
    if (!m_grid || source.documentTable.isEmpty()) {
        return;
    }
    try {
        for (const DocumentLine &line : m_grid->linesToSave()) {
            if (line.sourceLine <= 0 || line.sourceNo.isEmpty() ||
                m_sourceDocuments.contains(line.sourceLine)) {
                continue;
            }
            const QVariant id = sql::scalar(sql::mainConnection(),
                                            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                .arg(sql::quoteName(source.documentIdColumn),
                                                     sql::quoteName(source.documentTable),
                                                     sql::quoteName(source.documentNumberColumn)),
                                            {line.sourceNo});
            m_sourceDocuments.insert(line.sourceLine, id.toLongLong());
        }
    } catch (const sql::Error &) {
        // Only the wording of a later refusal depends on it: a document gone says so.
    }
}

void DocumentEditWindow::showRefusal(const Refusal &refusal)
{
    msg::show(refusal.message, refusal.title.isEmpty() ? QStringLiteral("提示") : refusal.title,
              refusal.warning ? msg::Icon::Warning : msg::Icon::Critical, msg::Ok, msg::NoButton,
              this);
    if (refusal.gridRow > 0 && m_grid) {
        // A refused line: its cell, or the line's first column when the column is not shown.
        const int col = m_grid->columnOf(refusal.column);
        m_grid->focusCell(refusal.gridRow, col >= 0 ? col : 1);
        return;
    }
    if (QWidget *box = refusal.column.isEmpty() ? nullptr : m_form->boxOfColumn(refusal.column)) {
        box->setFocus();
    }
}

bool DocumentEditWindow::keepsLinesOfPartner(const QString &number)
{
    // Settled documents belong to the partner they were picked for.
    if (!m_grid || !m_grid->linesBelongToPartner() ||
        number.compare(partnerNo(), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (!msg::ask(QStringLiteral("提示:已选择的单据属于原%1,更换%1将清除这些单据,是否继续?")
                      .arg(m_kind.partner.noun),
                  QStringLiteral("提示"), msg::Icon::Question, this, msg::No)) {
        return false;
    }
    m_grid->clearRows();
    return true;
}

void DocumentEditWindow::proposeAgainIfTaken(const Refusal &refusal)
{
    // A number the window proposed and another save took meanwhile: the next free one is put
    // in its place, so the next 保存 saves. A number the clerk typed stays, refused.
    const HeaderField *f = m_kind.field(FieldKind::DocumentNo);
    if (!f || m_proposed.isEmpty() || m_form->text(f->box).trimmed() != m_proposed ||
        refusal.column.compare(m_kind.header.number, Qt::CaseInsensitive) != 0) {
        return;
    }
    bool unique = false;
    for (const HeaderCheck &c : std::as_const(m_kind.checks)) {
        unique = unique || (c.rule == HeaderCheck::UniqueNumber && c.message == refusal.message);
    }
    if (!unique) {
        return;
    }
    try {
        m_proposed =
            DocumentStore(m_kind, sql::mainConnection()).proposeNumber(QDate::currentDate());
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        return;
    }
    m_number = m_proposed;
    m_form->setText(f->box, m_proposed);
}

bool DocumentEditWindow::save()
{
    const bool adding = isAdding();
    if ((adding && (m_saved || m_outcomeUnknown)) || isReadOnly()) {
        return false; // saved once: 新增 starts the next document; an audited one is read only
    }
    m_form->hidePanels();
    // The cell being edited counts as typed: committed (and recomputed) before anything is
    // read, so a line whose quantity is still open is saved, or refused as its cell refuses.
    if (m_grid && m_grid->grid()->isEditing()) {
        m_grid->grid()->commitEditing();
    }
    m_discountRefused = false; // the save says it, once
    if (const std::optional<Refusal> refusal = settleDiscount()) {
        showRefusal(*refusal);
        return false;
    }
    SaveResult result;
    try {
        std::optional<Refusal> refusal = m_form->resolveTypedNames();
        if (!refusal && m_grid) {
            refusal = m_grid->checkLines();
        }
        if (refusal) {
            showRefusal(*refusal);
            return false;
        }
        DocumentStore store(m_kind, sql::mainConnection());
        result = adding ? store.add(draft()) : store.change(m_recordId, draft());
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, this);
        if (adding && e.kind() == sql::Error::Kind::OutcomeUnknown) {
            // The document may be stored: another save from here could store it twice. (A
            // change saved again writes the same document again.)
            m_outcomeUnknown = true;
            enableButtons(EditAction::Save, false);
        }
        return false;
    }
    if (!result.saved()) {
        if (adding) {
            proposeAgainIfTaken(*result.refusal);
        }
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

QString DocumentEditWindow::stampOperator() const
{
    return m_kind.stampUser == frames::StampUser::CurrentUserNo && !m_kind.operatorShowsName
               ? session().currentUserNo
               : session().currentUserName;
}

bool DocumentEditWindow::isReadOnly() const
{
    return !isAdding() && m_kind.auditedOpensReadOnly &&
           m_check.trimmed() == QStringLiteral("已审");
}

void DocumentEditWindow::showReadOnly()
{
    enableButtons(EditAction::Save, false);
    m_form->showReadOnly();
    if (m_grid) {
        m_grid->grid()->setEditable(false);
    }
}

void DocumentEditWindow::showSavedState()
{
    enableButtons(EditAction::Preview, m_rights.preview);
    enableButtons(EditAction::Print, m_rights.print);
    enableButtons(EditAction::NewDocument, m_rights.add);
    enableButtons(EditAction::Save, false);
    if (const HeaderField *f = m_kind.field(FieldKind::DocumentNo)) {
        m_form->setText(f->box, m_number);
    }
}

void DocumentEditWindow::copyIn(const CopyIn &copy)
{
    const int row = m_grid ? m_grid->firstFreeRow() : 0;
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
    noteSourceDocuments();
}

void DocumentEditWindow::printForm(bool preview)
{
    if (m_kind.formTemplate.isEmpty()) {
        return; // a kind without a printed form may still show the buttons: they do nothing
    }
    PrintedForm form(m_kind, m_number, this);
    if (preview) {
        form.preview();
    } else {
        form.print();
    }
}

void DocumentEditWindow::reject()
{
    if (pagesAgreeToClose()) {
        QDialog::reject();
    }
}

bool DocumentEditWindow::pagesAgreeToClose()
{
    for (const auto &mayClose : std::as_const(m_closeChecks)) {
        if (!mayClose()) {
            return false;
        }
    }
    return true;
}

void DocumentEditWindow::newDocument()
{
    if (pagesAgreeToClose()) {
        m_newDocument = true;
        QDialog::reject();
    }
}

void DocumentEditWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the drop-downs, never the window (nothing typed is thrown away).
    if (event->key() == Qt::Key_Escape) {
        m_form->hidePanels();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DocumentEditWindow::showDiscountBox()
{
    const HeaderField *f = m_kind.field(FieldKind::Discount);
    auto *box = f ? qobject_cast<QLineEdit *>(m_form->box(f->box)) : nullptr;
    if (!box) {
        return;
    }
    if (session().isDiscount != 1 && m_grid) {
        // Without the discount columns every line is saved at its full price: so is the
        // document, and the box takes nothing typed.
        box->setText(QStringLiteral("100"));
        box->setReadOnly(true);
    }
    m_lineDiscount = box->text().trimmed();
}

std::optional<Refusal> DocumentEditWindow::settleDiscount()
{
    const HeaderField *f = m_kind.field(FieldKind::Discount);
    auto *box = f ? qobject_cast<QLineEdit *>(m_form->box(f->box)) : nullptr;
    if (!box || !m_grid || box->isReadOnly()) {
        return std::nullopt;
    }
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        box->setText(m_lineDiscount);
        return std::nullopt;
    }
    // Passing through the box leaves a discount typed into a line as it is.
    if (text == m_lineDiscount) {
        return std::nullopt;
    }
    // A discount of 0 would give every line away.
    const NumberFault fault = numberFault(text, NumberSign::Positive);
    if (fault != NumberFault::None) {
        return Refusal{numberFaultMessage(fault, QStringLiteral("整单折扣")), f->column, false};
    }
    m_grid->applyDocumentDiscount(numericValue(text));
    m_lineDiscount = text;
    return std::nullopt;
}

EditButtonStates openingButtonStates(const DocumentKind &kind, bool adding)
{
    if (!adding) {
        return {true, true, true, true};
    }
    return {kind.addEnabledWhenAdding, true, kind.printEnabledWhenAdding,
            kind.printEnabledWhenAdding};
}

void runDocumentEditWindow(const DocumentKind &kind, qint64 id, const QString &cmd, QWidget *parent,
                           const QString &check, std::optional<EditButtonStates> states)
{
    qint64 rsId = id;
    QString command = cmd;
    QString audit = check;
    for (;;) {
        auto window = std::make_unique<DocumentEditWindow>(kind, parent);
        window->setRsId(rsId);
        window->setCmd(command);
        window->setCheck(audit);
        if (states) {
            window->setButtonStates(*states);
        }
        if (!window->load()) {
            return;
        }
        msg::exec(window.get());
        if (!window->wantsNewDocument()) {
            return;
        }
        // As the window's 新增 opens it: to add, with the kind's states.
        rsId = 0;
        command = QStringLiteral("ADD");
        audit.clear();
        states.reset();
    }
}

} // namespace documents
