#include "core/frames/listwindow.h"

#include "core/frames/editwindow.h"
#include "core/frames/recordstore.h"
#include "core/rights.h"
#include "core/shell/reportdesign.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "platform/report/values.h"
#include "platform/sql/sql.h"
#include "platform/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSqlRecord>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace frames {
namespace {

// Which bars carry a button.
enum Bars { AllBars = 0, NotSeven = 1, DocumentOnly = 2, WithDesigner = 3 };

struct ButtonSpec
{
    const char *key;
    const char *caption;
    QStyle::StandardPixmap picture;
    Bars bars;
};

// Tb_Top, in its order.
constexpr ButtonSpec Buttons[] = {
    {"M_ADD", "新增", QStyle::SP_FileIcon, AllBars},
    {"M_EDIT", "修改", QStyle::SP_FileDialogDetailedView, AllBars},
    {"M_DEL", "删除", QStyle::SP_TrashIcon, AllBars},
    {"M_CHECK", "审核", QStyle::SP_DialogApplyButton, NotSeven},
    {"M_UNCHECK", "反审", QStyle::SP_DialogResetButton, NotSeven},
    {"M_PREVIEW", "预览", QStyle::SP_FileDialogContentsView, AllBars},
    {"M_PRINT", "打印", QStyle::SP_DialogSaveButton, AllBars},
    {"M_PRINTTWO", "重打", QStyle::SP_FileDialogInfoView, DocumentOnly},
    {"M_EXCEL", "导出", QStyle::SP_CustomBase, AllBars}, // drawn: exportIcon
    {"M_SETREPORT", "设置", QStyle::SP_FileDialogListView, WithDesigner},
    {"M_EXIT", "退出", QStyle::SP_DialogCloseButton, AllBars},
};

bool onBar(const ButtonSpec &spec, ToolBar bar)
{
    switch (spec.bars) {
    case NotSeven:
        return bar != ToolBar::Seven;
    case DocumentOnly:
        return bar == ToolBar::Document;
    case WithDesigner:
        return bar == ToolBar::Ten || bar == ToolBar::Document;
    case AllBars:
        break;
    }
    return true;
}

const QString ChooseText = QStringLiteral("请选择");

// 导出: a sheet with an arrow leaving it, drawn in the line style of the other pictures (the
// style has no picture of its own for it).
QIcon exportIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF(
        {QPointF(5, 3), QPointF(17, 3), QPointF(22, 8), QPointF(22, 29), QPointF(5, 29)}));
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
    for (int y : {12, 17, 22}) {
        p.drawLine(QPointF(8, y), QPointF(19, y));
    }
    p.drawLine(QPointF(13, 9), QPointF(13, 26));
    p.setPen(QPen(QColor(0x1f, 0x7a, 0x3a), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(17, 20), QPointF(29, 20));
    p.drawPolyline(QPolygonF({QPointF(25, 16), QPointF(29.5, 20), QPointF(25, 24)}));
    return QIcon(pixmap);
}

// An editable combo takes its first item as its text; the search bar keeps what it shows.
void addItemKeepingText(QComboBox *combo, const QString &item)
{
    const QString shown = combo->currentText();
    const int index = combo->currentIndex();
    const QSignalBlocker block(combo);
    combo->addItem(item);
    if (combo->currentIndex() != index || combo->currentText() != shown) {
        combo->setCurrentIndex(index);
        combo->setEditText(shown);
    }
}

} // namespace

CatalogListWindow::CatalogListWindow(ListWindowConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(m_config.name);
    setWindowTitle(m_config.caption);
    setAttribute(Qt::WA_DeleteOnClose);
}

CatalogListWindow::~CatalogListWindow() = default;

QAction *CatalogListWindow::button(const QString &key) const
{
    return m_top ? m_top->findChild<QAction *>(key) : nullptr;
}

QSize CatalogListWindow::sizeHint() const
{
    return {820, 520}; // the size a list window first opens with inside the main window
}

QString CatalogListWindow::searchText() const
{
    return m_searchText ? m_searchText->currentText().trimmed() : QString();
}

void CatalogListWindow::load()
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    if (windows::host()) {
        setChildIcon(this, windows::host()->hostWidget());
    }
    askRights();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    buildSearchBar();
    layout->addWidget(m_top);
    layout->addWidget(m_tool);

    m_report = new report::Report(this);
    loadTemplate();
    connect(m_report, &report::Report::FetchRecord, this, &CatalogListWindow::onFetchRecord);
    m_report->setSummarySource(
        [this](const QList<report::SummaryRequest> &wanted, report::Report::SummaryReply reply) {
            sumList(wanted, reply);
        });
    connect(m_report, &report::Report::ProcessRecord, this, &CatalogListWindow::onProcessRecord);
    // The texts of the rows read go into the list together, after each turn of reading.
    for (auto read : {&report::Report::recordsReset, &report::Report::readingFinished}) {
        connect(m_report, read, this, &CatalogListWindow::addCollectedTexts);
    }
    connect(m_report, &report::Report::bandsAppended, this, &CatalogListWindow::addCollectedTexts);
    // Read to its end, the list has given every text: the drop-down's own reader (on the server
    // a session in a transaction) goes.
    connect(m_report, &report::Report::readingFinished, m_searchText,
            &DistinctTextCombo::dropFurtherTexts);

    auto *body = new QVBoxLayout;
    const int margin = twipsToPixels(50);
    body->setContentsMargins(margin, margin, margin, margin);
    body->addWidget(createBody());
    layout->addLayout(body, 1);

    // The first fetch runs before the search field has its item: index -1, empty text. Without
    // the rights (said already) there is none: the next opening reads both.
    if (m_rightsRead) {
        refreshList();
    } else {
        m_fetchFailed = true;
    }
    for (const SearchField &field : std::as_const(m_config.searchFields)) {
        addItemKeepingText(m_searchField, field.caption);
    }
}

void CatalogListWindow::loadTemplate()
{
    const QString file = report::templateFile(m_config.templateFile);
    QString why;
    // A list without a template of its own shows an empty report.
    if (!m_config.templateFile.isEmpty() && !m_report->loadFromFile(file, &why)) {
        msg::warn(
            QStringLiteral("提示：列表模板无法读取，列表不能显示。请检查程序文件夹中的报表模板，"
                           "或用“设置”重新设计它。\n") +
                QDir::toNativeSeparators(file) + QStringLiteral("：") + why,
            QStringLiteral("提示"), this);
    }
    // The record set carries the id column whatever the template declares, so that 修改 and
    // 删除 act on the id the list procedure returned for the row.
    report::ReportTemplate t = m_report->reportTemplate();
    if (!m_config.idColumn.isEmpty() && t.fieldIndex(m_config.idColumn) < 0) {
        t.fields.append({m_config.idColumn, report::FieldType::Integer});
        m_report->setReportTemplate(t);
    }
}

void CatalogListWindow::askRights()
{
    const QString key = m_config.rightsMenuKey();
    const bool ten = m_config.toolBar == ToolBar::Ten || m_config.toolBar == ToolBar::Document;
    const bool document = m_config.toolBar == ToolBar::Document;
    try {
        // One row holds them all: one round trip to the server.
        const MenuRights held = menuRights(key);
        m_rights.browse = held.has(QStringLiteral("F_BROWSE"));
        m_rights.add = held.has(QStringLiteral("F_ADD"));
        m_rights.edit = held.has(QStringLiteral("F_EDIT"));
        m_rights.del = held.has(QStringLiteral("F_DEL"));
        m_rights.preview = held.has(QStringLiteral("F_PREVIEW"));
        m_rights.print = held.has(QStringLiteral("F_PRINT"));
        m_rights.excel = held.has(QStringLiteral("F_EXCEL"));
        m_rights.check = document && held.has(QStringLiteral("F_CHECK"));
        m_rights.uncheck = document && held.has(QStringLiteral("F_UNCHECK"));
        m_rights.setReport = ten && held.has(QStringLiteral("F_SETREPORT"));
        if (m_config.audit && m_config.toolBar != ToolBar::Seven) {
            m_rights.check = held.has(QStringLiteral("F_CHECK"));
            m_rights.uncheck = held.has(QStringLiteral("F_UNCHECK"));
        }
        m_rightsRead = true;
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
}

void CatalogListWindow::buildToolBar()
{
    m_top = new QToolBar(this);
    m_top->setObjectName(QStringLiteral("Tb_Top"));
    m_top->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_top->setMovable(false);
    for (const ButtonSpec &spec : Buttons) {
        if (!onBar(spec, m_config.toolBar)) {
            continue;
        }
        const QString key = QLatin1String(spec.key);
        const QIcon picture = spec.picture == QStyle::SP_CustomBase
                                  ? exportIcon()
                                  : style()->standardIcon(spec.picture);
        QAction *action = m_top->addAction(picture, QString::fromUtf8(spec.caption));
        action->setObjectName(key);
        connect(action, &QAction::triggered, this, [this, key] { onButton(key); });
    }
    applyRights();
}

void CatalogListWindow::applyRights()
{
    const bool ten = m_config.toolBar == ToolBar::Ten || m_config.toolBar == ToolBar::Document;
    button(QStringLiteral("M_ADD"))->setEnabled(m_rights.add);
    button(QStringLiteral("M_EDIT"))->setEnabled(m_rights.edit);
    button(QStringLiteral("M_DEL"))->setEnabled(m_rights.del);
    button(QStringLiteral("M_PREVIEW"))->setEnabled(m_rights.preview);
    button(QStringLiteral("M_PRINT"))->setEnabled(m_rights.print);
    button(QStringLiteral("M_EXCEL"))->setEnabled(m_rights.excel);
    if (ten) {
        button(QStringLiteral("M_SETREPORT"))->setEnabled(m_rights.setReport);
    }
    if (m_config.toolBar != ToolBar::Seven) {
        // 审核 and 反审 have nothing to act on in a catalog (no rights asked): shown greyed. A
        // list that audits its rows offers them for the row that is current, as 修改 and 删除.
        const bool onRow = !m_config.audit || m_hasCurrent;
        button(QStringLiteral("M_CHECK"))->setEnabled(onRow && m_rights.check);
        button(QStringLiteral("M_UNCHECK"))->setEnabled(onRow && m_rights.uncheck);
    }
    if (m_config.toolBar == ToolBar::Document) {
        button(QStringLiteral("M_PRINTTWO"))->setEnabled(m_rights.browse);
    }
    button(QStringLiteral("M_EXIT"))->setEnabled(true);
}

void CatalogListWindow::buildSearchBar()
{
    m_tool = new QToolBar(this);
    m_tool->setObjectName(QStringLiteral("Tb_Tool"));
    m_tool->setMovable(false);
    auto *panel = new QWidget(m_tool);
    panel->setObjectName(QStringLiteral("P_Top"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    addSearchBarLead(panel, row);

    m_searchField = new QComboBox(panel);
    m_searchField->setObjectName(QStringLiteral("C_Search_Field"));
    m_searchField->setEditable(true);
    m_searchField->setInsertPolicy(QComboBox::NoInsert);
    m_searchField->setMinimumWidth(140);
    m_searchField->setEditText(m_config.searchFieldStartsEmpty ? QString() : ChooseText);
    m_searchField->setCompleter(nullptr); // what is typed stays as typed
    connect(m_searchField, &QComboBox::activated, this, &CatalogListWindow::searchFieldChosen);
    // Text typed over the chosen item leaves no field chosen.
    connect(m_searchField->lineEdit(), &QLineEdit::textEdited, this,
            [this] { m_searchIndex = -1; });

    m_searchText = new DistinctTextCombo(panel);
    m_searchText->setObjectName(QStringLiteral("C_Search_Text"));
    m_searchText->setMinimumWidth(200);
    // The search is for exactly what was typed: no completion from the collected texts.
    m_searchText->setCompleter(nullptr);
    connect(m_searchText->lineEdit(), &QLineEdit::returnPressed, this,
            &CatalogListWindow::refreshList);
    connect(m_searchText, &DistinctTextCombo::popupAboutToShow, this,
            &CatalogListWindow::addUnreadSearchTexts);

    m_search = new QToolButton(panel);
    m_search->setObjectName(QStringLiteral("CMD_Search"));
    m_search->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_search->setToolTip(QStringLiteral("查询"));
    connect(m_search, &QToolButton::clicked, this, &CatalogListWindow::refreshList);

    row->addWidget(m_searchField);
    row->addWidget(m_searchText);
    row->addWidget(m_search);
    row->addStretch();
    m_tool->addWidget(panel);
}

QWidget *CatalogListWindow::createBody()
{
    m_viewer = new report::ReportViewer(this);
    m_viewer->setReport(m_report);
    m_viewer->setKeyField(m_config.idColumn);
    connect(m_viewer, &report::ReportViewer::currentRecordChanged, this,
            &CatalogListWindow::onCurrentRecord);
    return m_viewer;
}

void CatalogListWindow::refreshList()
{
    if (m_viewer && haveRights()) {
        m_viewer->refresh();
        showViewerRecord();
    }
}

void CatalogListWindow::openedAgain()
{
    if (!m_rightsRead || m_fetchFailed) {
        refreshList();
    }
}

bool CatalogListWindow::haveRights()
{
    if (!m_rightsRead) {
        askRights();
        if (!m_rightsRead) {
            return false;
        }
        applyRights();
    }
    return true;
}

std::optional<CatalogListWindow::ListCall>
CatalogListWindow::listCall(int searchIndex, const QString &searchText) const
{
    if (m_config.listProcedure.isEmpty()) {
        return std::nullopt;
    }
    return ListCall{m_config.listProcedure, {QString::number(searchIndex), searchText}};
}

QSqlQuery CatalogListWindow::fetchRows(int searchIndex, const QString &searchText)
{
    m_fetchedCall = listCall(searchIndex, searchText);
    if (!m_fetchedCall) {
        return QSqlQuery(); // no rows: the report is left empty
    }
    return sql::callListProcedure(sql::mainConnection(), m_fetchedCall->procedure,
                                  m_fetchedCall->args);
}

void CatalogListWindow::sumList(const QList<report::SummaryRequest> &wanted,
                                const std::function<void(const QList<QVariant> &)> &reply)
{
    // Numbers summed over the very call the rows came from, by the engine in the background;
    // a field that is no number column of those rows (one the window fills) leaves the sums
    // to the report, which then reads the rows to their end for them.
    if (wanted.isEmpty() || !m_fetchedCall) {
        reply({});
        return;
    }
    static const char *const functions[] = {"SUM", "COUNT", "AVG", "MIN", "MAX"};
    QStringList select;
    try {
        for (const report::SummaryRequest &request : wanted) {
            if (request.function == report::SummaryFunction::Count) {
                select.append(QStringLiteral("COUNT(*)"));
                continue;
            }
            const int field = m_report->fieldIndex(request.field);
            const QString column = fetchedColumn(request.field);
            if (field < 0 || column.isEmpty() ||
                (m_report->fieldType(field) != report::FieldType::Float &&
                 m_report->fieldType(field) != report::FieldType::Integer)) {
                reply({});
                return;
            }
            select.append(QStringLiteral("%1(%2)").arg(
                QLatin1String(functions[int(request.function)]), column));
        }
    } catch (const sql::Error &) {
        reply({}); // a column name no statement could carry
        return;
    }
    sql::callProcedureOverInBackground(sql::mainConnection(), m_fetchedCall->procedure,
                                       m_fetchedCall->args, select.join(QStringLiteral(", ")), this,
                                       reply);
}

void CatalogListWindow::showFetched(bool hasRows, int firstId)
{
    showCurrentRecord(hasRows, firstId);
}

void CatalogListWindow::showCurrentRecord(bool hasRecord, int id)
{
    // Ids start at 1: a row without one (a list that lacks its id column) is no record.
    hasRecord = hasRecord && id != 0;
    m_hasCurrent = hasRecord;
    m_currentId = hasRecord ? id : 0;
    button(QStringLiteral("M_ADD"))->setEnabled(m_rights.add);
    const bool onRow = hasRecord || !m_config.editsCurrentRow;
    button(QStringLiteral("M_EDIT"))->setEnabled(onRow && m_rights.edit);
    button(QStringLiteral("M_DEL"))->setEnabled(onRow && m_rights.del);
    if (m_config.audit && m_config.toolBar != ToolBar::Seven) {
        // A list that audits its rows audits the row that is current: without one, 审核 and 反审
        // are disabled, as 修改 and 删除 are, on every such list alike (an audit of no row would
        // report a success for nothing).
        button(QStringLiteral("M_CHECK"))->setEnabled(hasRecord && m_rights.check);
        button(QStringLiteral("M_UNCHECK"))->setEnabled(hasRecord && m_rights.uncheck);
    }
}

void CatalogListWindow::showViewerRecord()
{
    if (m_viewer) {
        onCurrentRecord(m_viewer->currentRecord());
    }
}

void CatalogListWindow::onFetchRecord()
{
    // With the viewer the current record is the one it shows current: the first row after a
    // fetch for the screen, the record chosen before a preview, print or export (none when it
    // is gone). A list of its own keeps it here.
    const bool forOwnList = !m_viewer && m_report->output() == report::Report::Output::Screen;
    m_report->setReadsInBackground(readsWholeListOnScreen());
    m_fetchedCall.reset();
    m_fetchedColumns.clear();
    m_searchText->dropFurtherTexts(); // read over the call fetched before
    m_furtherTextsGiven = false;
    try {
        QSqlQuery rows = fetchRows(m_searchIndex, searchText());
        const QSqlRecord columns = rows.record();
        for (int c = 0; c < columns.count(); ++c) {
            m_fetchedColumns.append(columns.fieldName(c).toLower());
        }
        fillReportFromRecordset(m_report, rows);
        m_fetchFailed = false;
    } catch (const sql::Error &e) {
        m_fetchFailed = true;
        if (forOwnList) {
            showFetched(false, 0);
        }
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        return;
    }
    if (forOwnList) {
        const int idField = m_report->fieldIndex(m_config.idColumn);
        const bool hasRows = m_report->recordCount() > 0;
        showFetched(hasRows, hasRows && idField >= 0 ? m_report->value(0, idField).toInt() : 0);
    }
}

bool CatalogListWindow::readsWholeListOnScreen() const
{
    return !m_report->reportTemplate().grid.groups.isEmpty();
}

void CatalogListWindow::onProcessRecord()
{
    // A template without the column's field has no value to offer: nothing is collected.
    if (m_searchColumn.isEmpty() || m_report->fieldIndex(m_searchColumn) < 0) {
        return;
    }
    m_collectedTexts.append(m_report->fieldAsText(m_searchColumn));
}

void CatalogListWindow::addCollectedTexts()
{
    m_searchText->addTexts(m_collectedTexts);
    m_collectedTexts.clear();
}

void CatalogListWindow::addUnreadSearchTexts()
{
    // The drop-down offers the values of every row of the list, not only of the rows read so
    // far: the others come from the engine over the same call, in the list's order, a batch
    // at a time as the drop-down is scrolled to its end.
    if (!m_report->isReading() || m_searchColumn.isEmpty() || m_furtherTextsGiven) {
        return;
    }
    const int field = m_report->fieldIndex(m_searchColumn);
    if (field < 0) {
        return;
    }
    addCollectedTexts();
    try {
        const QString name = fetchedColumn(m_searchColumn);
        if (!m_fetchedCall || name.isEmpty()) {
            m_report->finishReading(); // a value the window fills: only the rows have it
            return;
        }
        // Opened when the drop-down is first scrolled past the texts it holds: on the server a
        // reader's session of its own, which would cost the opening itself tens of
        // milliseconds.
        auto values = std::make_shared<std::optional<QSqlQuery>>();
        const ListCall call = *m_fetchedCall;
        const report::FieldType type = m_report->fieldType(field);
        m_furtherTextsGiven = true;
        m_searchText->setFurtherTexts(
            [this, values, call, name, type]() -> std::optional<QStringList> {
                constexpr int Batch = 2000;
                QStringList texts;
                try {
                    if (!*values) {
                        *values = sql::callListProcedureOver(sql::mainConnection(), call.procedure,
                                                             call.args, name);
                    }
                    QSqlQuery &rows = **values;
                    while (texts.size() < Batch && rows.next()) {
                        texts.append(report::plainText(report::coerce(type, rows.value(0))));
                    }
                    if (texts.isEmpty() && rows.lastError().isValid()) {
                        throw sql::Error(rows.lastError());
                    }
                } catch (const sql::Error &e) {
                    msg::showDatabaseFailure(e, msg::Doing::Reading, this);
                    return std::nullopt;
                }
                return texts.isEmpty() ? std::nullopt : std::optional(texts);
            });
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
}

QString CatalogListWindow::fetchedColumn(const QString &field) const
{
    // The column of the rows on screen that fills the field, quoted for a query over the same
    // call; empty when none does. Throws sql::Error for a name no statement could carry.
    const qsizetype column = m_fetchedColumns.indexOf(field.toLower());
    return column < 0 ? QString() : sql::quoteName(m_fetchedColumns.at(column));
}

void CatalogListWindow::addSearchText(const QString &text)
{
    m_searchText->addText(text);
}

void CatalogListWindow::searchFieldChosen(int index)
{
    m_searchText->clearTexts();
    m_searchText->clearEditText();
    m_collectedTexts.clear();
    m_searchIndex = index;
    const bool known = index >= 0 && index < m_config.searchFields.size() &&
                       m_searchField->currentText() == m_config.searchFields.at(index).caption;
    m_searchColumn = known ? m_config.searchFields.at(index).column : QString();
    refreshList();
}

void CatalogListWindow::onCurrentRecord(int record)
{
    const int idField = m_report->fieldIndex(m_config.idColumn);
    const QVariant id = record >= 0 && idField >= 0 ? m_report->value(record, idField) : QVariant();
    showCurrentRecord(!id.isNull() && id.toInt() != 0, id.toInt());
}

void CatalogListWindow::onButton(const QString &key)
{
    const bool onRecord = ((key == QLatin1String("M_EDIT") || key == QLatin1String("M_DEL")) &&
                           m_config.editsCurrentRow) ||
                          key == QLatin1String("M_CHECK") || key == QLatin1String("M_UNCHECK");
    if (onRecord && m_viewer && !m_hasCurrent) {
        // Never on id 0 or a row the list no longer shows. A list of its own (a tree) says
        // itself what it acts on.
        msg::info(QStringLiteral("提示：请先在列表中选择一条记录。"), QStringLiteral("提示"), this);
        return;
    }
    if (key == QLatin1String("M_ADD")) {
        openEditWindow(QStringLiteral("ADD"));
    } else if (key == QLatin1String("M_EDIT")) {
        openEditWindow(QStringLiteral("EDIT"));
    } else if (key == QLatin1String("M_DEL")) {
        deleteCurrent();
    } else if ((key == QLatin1String("M_CHECK") || key == QLatin1String("M_UNCHECK")) &&
               m_config.audit) {
        auditCurrent(key == QLatin1String("M_CHECK")); // a document list audits in its own way
    } else if (key == QLatin1String("M_SETREPORT")) {
        // The window keeps the template it loaded: a new design shows when it opens again.
        windows::openReportDesigner(this, report::templateFile(m_config.templateFile));
    } else if (key == QLatin1String("M_PREVIEW")) {
        m_report->printPreview(this);
        showViewerRecord();
    } else if (key == QLatin1String("M_PRINT")) {
        m_report->print(true, this);
        showViewerRecord();
    } else if (key == QLatin1String("M_EXCEL")) {
        m_report->exportExcel(QString(), true, true, this);
        showViewerRecord();
    } else if (key == QLatin1String("M_EXIT")) {
        closeWindow();
    } else {
        otherButton(key);
    }
}

void CatalogListWindow::otherButton(const QString &) {}

void CatalogListWindow::addSearchBarLead(QWidget *, QHBoxLayout *) {}

void CatalogListWindow::openEditWindow(const QString &command)
{
    runEditWindow(m_config.editWindow, m_currentId, command, this);
}

QString CatalogListWindow::deleteRefusal(const QSqlDatabase &db, int id)
{
    for (const ReferenceGuard &guard : std::as_const(m_config.deleteGuards)) {
        // A writer of the referring table waits until the delete is done, so that no row
        // can come to name this one between the look and the delete.
        sql::lockForAllocation(db, guard.table);
        if (!sql::scalar(db,
                         QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                             .arg(sql::quoteName(guard.table), sql::quoteName(guard.column)),
                         {id})
                 .isNull()) {
            return guard.message;
        }
    }
    if (m_config.referencedAs) {
        const QVariant key =
            sql::scalar(db,
                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(sql::quoteName(m_config.referenceKey),
                                 sql::quoteName(m_config.table), sql::quoteName(m_config.idColumn)),
                        {id});
        if (!key.isNull()) {
            const QVariant trimmed =
                key.typeId() == QMetaType::QString ? QVariant(key.toString().trimmed()) : key;
            if (const auto refusal =
                    references::deleteRefusal(db, *m_config.referencedAs, trimmed)) {
                return *refusal;
            }
        }
    }
    return {};
}

void CatalogListWindow::auditCurrent(bool) {}

void CatalogListWindow::deleteRecord(const QSqlDatabase &db, int id)
{
    RecordStore(m_config.table, m_config.idColumn).remove(db, id);
}

void CatalogListWindow::deleteCurrent()
{
    if (!msg::ask(QStringLiteral("确认要删除记录吗?"), QStringLiteral("提示"), msg::Icon::Question,
                  this, msg::No)) {
        return;
    }
    const int id = m_currentId;
    const QSqlDatabase db = sql::mainConnection();
    QString refusal;
    try {
        sql::Transaction transaction(db);
        refusal = deleteRefusal(db, id);
        if (refusal.isEmpty()) {
            deleteRecord(db, id);
            transaction.commit();
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Deleting, this);
        return;
    }
    if (!refusal.isEmpty()) {
        msg::warn(refusal, QStringLiteral("提示"), this);
        return;
    }
    refreshList();
}

void CatalogListWindow::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

} // namespace frames
