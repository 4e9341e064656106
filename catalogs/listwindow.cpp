/*
 * Shows the rows of one table as a report in a child window, with a tool bar and a search bar, all
 * set up from a ListWindowConfig. load builds the parts once; from then on refreshList is the
 * centre: the viewer refreshes, the report asks for rows, onFetchRecord calls the list procedure
 * with the search index and text, and showFetched sets the current id and the buttons. Edit and
 * delete act on m_currentId, which also follows the row selected in the viewer. Texts of the
 * searched column are gathered while rows are read and offered in the search box.
 */
#include "catalogs/listwindow.h"

#include "catalogs/editwindow.h"
#include "catalogs/recordstore.h"
#include "core/rights.h"
#include "pickers/reportdesigner.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/report/reportviewer.h"
#include "platform/sql/sql.h"
#include "platform/twips.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace catalogs {
namespace {

struct ButtonSpec
{
    // The key is both the action's object name, by which button() finds it, and the value onButton
    // compares, so a change here must be made in those places too.
    const char *key;
    const char *caption;
    QStyle::StandardPixmap picture;
    // True for the buttons that exist only on the ten-button bar; without these three the bar has
    // seven.
    bool tenOnly;
};

// Tb_Top, in its order.
constexpr ButtonSpec Buttons[] = {
    {"M_ADD", "新增", QStyle::SP_FileIcon, false},
    {"M_EDIT", "修改", QStyle::SP_FileDialogDetailedView, false},
    {"M_DEL", "删除", QStyle::SP_TrashIcon, false},
    {"M_CHECK", "审核", QStyle::SP_DialogApplyButton, true},
    {"M_UNCHECK", "反审", QStyle::SP_DialogResetButton, true},
    {"M_PREVIEW", "预览", QStyle::SP_FileDialogContentsView, false},
    {"M_PRINT", "打印", QStyle::SP_DialogSaveButton, false},
    {"M_EXCEL", "导出", QStyle::SP_DriveHDIcon, false},
    {"M_SETREPORT", "设置", QStyle::SP_FileDialogListView, true},
    {"M_EXIT", "退出", QStyle::SP_DialogCloseButton, false},
};

const QString ChooseText = QStringLiteral("请选择");

// An editable combo takes its first item as its text; the search bar keeps what it shows.
void addItemKeepingText(QComboBox *combo, const QString &item)
{
    // While the combo is empty it shows its prompt at index -1. Adding the first item makes Qt
    // select index 0 and show that item, so the index goes back to -1 first and the prompt is
    // written after it, since changing the index also changes the text.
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
    // Closing the window deletes it, so no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
}

CatalogListWindow::~CatalogListWindow() = default;

// Gives null before the tool bar is built, and for a ten-only key on the seven-button bar; callers
// that use the result directly must know that the button exists.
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

// Builds the window in an order that matters: rights before the tool bar that reads them, the
// report before the body that hands it to the viewer, and both bars before the first fetch, which
// reads the search text and sets the buttons.
void CatalogListWindow::load()
{
    // A second call returns at once, so the layout and the signal connections are made only once.
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    if (windows::host()) {
        SetChildIcon(this, windows::host()->hostWidget());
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
    m_report->loadFromFile(report::templateFile(m_config.templateFile));
    connect(m_report, &report::Report::FetchRecord, this, &CatalogListWindow::onFetchRecord);
    connect(m_report, &report::Report::ProcessRecord, this, &CatalogListWindow::onProcessRecord);
    // The texts of the rows read go into the list together, after each turn of reading.
    for (auto read : {&report::Report::recordsReset, &report::Report::readingFinished}) {
        connect(m_report, read, this, &CatalogListWindow::addCollectedTexts);
    }
    connect(m_report, &report::Report::bandsAppended, this, &CatalogListWindow::addCollectedTexts);

    auto *body = new QVBoxLayout;
    const int margin = twipsToPixels(50);
    body->setContentsMargins(margin, margin, margin, margin);
    body->addWidget(createBody());
    layout->addLayout(body, 1);

    // The first fetch runs before the search field has its item: index -1, empty text.
    refreshList();
    for (const SearchField &field : std::as_const(m_config.searchFields)) {
        addItemKeepingText(m_searchField, field.caption);
    }
}

// Asks for the rights one after another inside one try block. If a question fails, the answers
// already stored stay, the remaining flags keep the values they had, and the window still opens.
void CatalogListWindow::askRights()
{
    const QString key = m_config.rightsMenuKey();
    const bool ten = m_config.toolBar == ToolBar::Ten;
    try {
        m_rights.browse = HasRight(QStringLiteral("F_BROWSE"), key);
        m_rights.add = HasRight(QStringLiteral("F_ADD"), key);
        m_rights.edit = HasRight(QStringLiteral("F_EDIT"), key);
        m_rights.del = HasRight(QStringLiteral("F_DEL"), key);
        m_rights.preview = HasRight(QStringLiteral("F_PREVIEW"), key);
        m_rights.print = HasRight(QStringLiteral("F_PRINT"), key);
        m_rights.excel = HasRight(QStringLiteral("F_EXCEL"), key);
        // On the seven-button bar the first operand is false, so this right is not asked for at
        // all.
        m_rights.setReport = ten && HasRight(QStringLiteral("F_SETREPORT"), key);
    } catch (const sql::Error &e) {
        msg::error(e.message(), QStringLiteral("提示"), this);
    }
}

void CatalogListWindow::buildToolBar()
{
    m_top = new QToolBar(this);
    m_top->setObjectName(QStringLiteral("Tb_Top"));
    m_top->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_top->setMovable(false);
    const bool ten = m_config.toolBar == ToolBar::Ten;
    for (const ButtonSpec &spec : Buttons) {
        if (spec.tenOnly && !ten) {
            continue;
        }
        const QString key = QLatin1String(spec.key);
        QAction *action =
            m_top->addAction(style()->standardIcon(spec.picture), QString::fromUtf8(spec.caption));
        action->setObjectName(key);
        // The key is captured by value because the loop's own string is gone when the button is
        // clicked.
        connect(action, &QAction::triggered, this, [this, key] { onButton(key); });
    }
    // These seven keys are on both bars, so button() cannot give null for them here; the ten-only
    // keys are touched only inside the test for ten.
    button(QStringLiteral("M_ADD"))->setEnabled(m_rights.add);
    button(QStringLiteral("M_EDIT"))->setEnabled(m_rights.edit);
    button(QStringLiteral("M_DEL"))->setEnabled(m_rights.del);
    button(QStringLiteral("M_PREVIEW"))->setEnabled(m_rights.preview);
    button(QStringLiteral("M_PRINT"))->setEnabled(m_rights.print);
    button(QStringLiteral("M_EXCEL"))->setEnabled(m_rights.excel);
    if (ten) {
        button(QStringLiteral("M_SETREPORT"))->setEnabled(m_rights.setReport);
        // 审核 and 反审 have nothing to act on in a catalog: shown greyed.
        button(QStringLiteral("M_CHECK"))->setEnabled(false);
        button(QStringLiteral("M_UNCHECK"))->setEnabled(false);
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

    m_searchField = new QComboBox(panel);
    m_searchField->setObjectName(QStringLiteral("C_Search_Field"));
    m_searchField->setEditable(true);
    m_searchField->setInsertPolicy(QComboBox::NoInsert);
    m_searchField->setMinimumWidth(140);
    m_searchField->setEditText(ChooseText);
    // Qt sends activated only for a choice made by the user, so items added by code during load do
    // not start a search.
    connect(m_searchField, &QComboBox::activated, this, &CatalogListWindow::searchFieldChosen);
    // Text typed over the chosen item leaves no field chosen.
    connect(m_searchField->lineEdit(), &QLineEdit::textEdited, this,
            [this] { m_searchIndex = -1; });

    m_searchText = new DistinctTextCombo(panel);
    m_searchText->setObjectName(QStringLiteral("C_Search_Text"));
    m_searchText->setMinimumWidth(200);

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
    connect(m_viewer, &report::ReportViewer::currentRecordChanged, this,
            &CatalogListWindow::onCurrentRecord);
    return m_viewer;
}

void CatalogListWindow::refreshList()
{
    if (m_viewer) {
        m_viewer->refresh();
    }
}

// The index travels as text: "-1" with an empty string for the first fetch, "1" once the second
// search field is chosen. The procedure therefore depends on the order of searchFields in the
// configuration.
QSqlQuery CatalogListWindow::fetchRows(int searchIndex, const QString &searchText)
{
    return sql::callProcedure(sql::mainConnection(), m_config.listProcedure,
                              {QString::number(searchIndex), searchText});
}

// Sets the state that follows a fetch for the screen. Editing and deleting need both a row and the
// right, so an empty list greys them even for a user who holds the right; adding needs only the
// right. An id of 0 stands for no row.
void CatalogListWindow::showFetched(bool hasRows, int firstId)
{
    m_currentId = hasRows ? firstId : 0;
    button(QStringLiteral("M_ADD"))->setEnabled(m_rights.add);
    button(QStringLiteral("M_EDIT"))->setEnabled(hasRows && m_rights.edit);
    button(QStringLiteral("M_DEL"))->setEnabled(hasRows && m_rights.del);
}

void CatalogListWindow::onFetchRecord()
{
    // A preview, print or export fetches too, but leaves the row the user chose.
    const bool forViewer = m_report->output() == report::Report::Output::Screen;
    try {
        QSqlQuery rows = fetchRows(m_searchIndex, searchText());
        FillReportFromRecordset(m_report, rows);
    } catch (const sql::Error &e) {
        // After a failed fetch the window behaves as if the list were empty, so no old id stays
        // open to editing or deleting.
        if (forViewer) {
            showFetched(false, 0);
        }
        msg::error(e.message(), QStringLiteral("提示"), this);
        return;
    }
    if (forViewer) {
        const int idField = m_report->fieldIndex(m_config.idColumn);
        const bool hasRows = m_report->recordCount() > 0;
        // The first row becomes the current one. A list with rows whose result lacks the id column
        // gives id 0 instead of reading a field at a negative index.
        showFetched(hasRows, hasRows && idField >= 0 ? m_report->value(0, idField).toInt() : 0);
    }
}

// Runs for each row the report processes and only collects the text; addCollectedTexts hands the
// batch to the combo and empties it, so a text is not passed on twice.
void CatalogListWindow::onProcessRecord()
{
    if (m_searchColumn.isEmpty()) {
        return;
    }
    m_collectedTexts.append(m_report->fieldAsText(m_searchColumn));
}

void CatalogListWindow::addCollectedTexts()
{
    m_searchText->addTexts(m_collectedTexts);
    m_collectedTexts.clear();
}

void CatalogListWindow::addSearchText(const QString &text)
{
    m_searchText->addText(text);
}

// Starts a new search on another field. The old suggestions, typed text and collected texts belong
// to the previous column and are dropped first, so the refresh at the end sends the new index with
// an empty search text.
void CatalogListWindow::searchFieldChosen(int index)
{
    m_searchText->clearTexts();
    m_searchText->clearEditText();
    m_collectedTexts.clear();
    m_searchIndex = index;
    // The caption must match as well as the index, so the column is used for suggestions only when
    // the combo really shows that configured field.
    const bool known = index >= 0 && index < m_config.searchFields.size() &&
                       m_searchField->currentText() == m_config.searchFields.at(index).caption;
    m_searchColumn = known ? m_config.searchFields.at(index).column : QString();
    refreshList();
}

void CatalogListWindow::onCurrentRecord(int)
{
    // The id is read from the report's current record, so the row number passed by the signal is
    // not needed.
    m_currentId = m_report->fieldAsInteger(m_config.idColumn);
}

void CatalogListWindow::onButton(const QString &key)
{
    if (key == QLatin1String("M_ADD")) {
        openEditWindow(QStringLiteral("ADD"));
    } else if (key == QLatin1String("M_EDIT")) {
        openEditWindow(QStringLiteral("EDIT"));
    } else if (key == QLatin1String("M_DEL")) {
        deleteCurrent();
    } else if (key == QLatin1String("M_SETREPORT")) {
        // The window keeps the template it loaded: a new design shows when it opens again.
        openReportDesigner(this, report::templateFile(m_config.templateFile));
    } else if (key == QLatin1String("M_PREVIEW")) {
        m_report->printPreview(this);
    } else if (key == QLatin1String("M_PRINT")) {
        m_report->print(true, this);
    } else if (key == QLatin1String("M_EXCEL")) {
        m_report->exportExcel(QString(), true, true, this);
    } else if (key == QLatin1String("M_EXIT")) {
        closeWindow();
    }
}

void CatalogListWindow::openEditWindow(const QString &command)
{
    // The current id is passed for both commands, so "ADD" receives the selected row's id too, or
    // 0 when the list is empty.
    runEditWindow(m_config.editWindow, m_currentId, command, this);
}

// An empty string allows the delete; any other text is shown to the user and nothing is removed.
QString CatalogListWindow::deleteRefusal(const QSqlDatabase &, int)
{
    return {};
}

void CatalogListWindow::deleteRecord(const QSqlDatabase &db, int id)
{
    RecordStore(m_config.table, m_config.idColumn).remove(db, id);
}

void CatalogListWindow::deleteCurrent()
{
    if (!msg::ask(QStringLiteral("确认要删除记录吗?"), QStringLiteral("提示"), msg::Icon::Question,
                  this)) {
        return;
    }
    // The id is copied once, so the check and the delete concern the same row.
    const int id = m_currentId;
    const QSqlDatabase db = sql::mainConnection();
    QString refusal;
    try {
        // The check and the delete share one transaction. A refusal leaves the block without a
        // commit, and every message appears after the transaction object has gone out of scope, so
        // no open message box keeps it alive.
        sql::Transaction transaction(db);
        refusal = deleteRefusal(db, id);
        if (refusal.isEmpty()) {
            deleteRecord(db, id);
            transaction.commit();
        }
    } catch (const sql::Error &e) {
        msg::error(e.message(), QStringLiteral("提示"), this);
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
    // Inside the main window the parent is an MDI subwindow, and closing that takes the frame away
    // together with its content.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

} // namespace catalogs
