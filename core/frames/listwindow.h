// The catalog list window: a child window of the main window, once, that shows a catalog
// table through its list template in the report viewer GR, narrows it by the search bar, and
// offers add, change, delete, preview, print, export and report design on a toolbar that
// follows the operator's rights. The code tables use it as it is; the member, goods, partner
// and staff lists override its hooks where they differ (a grid of their own, another fetch, a
// guarded delete).
#pragma once

#include "core/frames/catalogconfig.h"
#include "core/shell/windowregistry.h"
#include "platform/combo/distincttextcombo.h"

#include <QSqlQuery>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QHBoxLayout;
class QSqlDatabase;
class QToolBar;
class QToolButton;

namespace report {
class Report;
class ReportViewer;
struct SummaryRequest;
} // namespace report

namespace frames {

// The rights of the operator under the window's rights key, asked once when it opens.
struct ListRights
{
    bool browse = false;
    bool add = false;
    bool edit = false;
    bool del = false;
    bool preview = false;
    bool print = false;
    bool excel = false;
    bool setReport = false;
    bool check = false;   // document lists and lists that audit their rows only
    bool uncheck = false; // the same
};

class CatalogListWindow : public QWidget, public windows::Refreshable
{
    Q_OBJECT

public:
    explicit CatalogListWindow(ListWindowConfig config, QWidget *parent = nullptr);
    ~CatalogListWindow() override;

    // The window's Load: rights, toolbar, template, body, first fetch, search fields. Run once,
    // by whoever creates the window, after construction (so that it reaches the hooks).
    void load();

    // The viewer's refresh: the list fetched again with the current search.
    void refreshList() override;
    // Rights or rows that failed to load are read again.
    void openedAgain() override;

    const ListWindowConfig &config() const { return m_config; }
    const ListRights &rights() const { return m_rights; }
    // The row 修改 and 删除 act on; 0 while the list is empty.
    int currentRecordId() const { return m_currentId; }
    report::Report *report() const { return m_report; }
    QAction *button(const QString &key) const;
    QSize sizeHint() const override;

    // What the search bar hands to the list procedure: the chosen field's index ("-1" when
    // none is chosen or text was typed over it) and the search text trimmed.
    int searchIndex() const { return m_searchIndex; }
    QString searchText() const;
    // The column whose values the search text list collects; empty until a field is chosen.
    QString searchColumn() const { return m_searchColumn; }

protected:
    // Hooks.
    // The list under the bars. Default: the viewer GR on the report.
    virtual QWidget *createBody();
    // The rows of the list. Default: listCall's procedure.
    virtual QSqlQuery fetchRows(int searchIndex, const QString &searchText);
    // The procedure the default fetchRows reads the rows from, with its arguments; none: no
    // rows. Default: the list procedure with the search's index and text. The engine sums
    // the total row over the same call.
    struct ListCall
    {
        QString procedure;
        QVariantList args;
    };
    virtual std::optional<ListCall> listCall(int searchIndex, const QString &searchText) const;
    // 新增 ("ADD") and 修改 ("EDIT"). Default: the edit window, modally, with the current id.
    virtual void openEditWindow(const QString &command);
    // Inside the delete's transaction, before the row goes: a non-empty text refuses the
    // delete with that message. Default: the message of the first of the config's delete
    // guards that finds a row naming this one.
    virtual QString deleteRefusal(const QSqlDatabase &db, int id);
    // Default: the row of the table with that id.
    virtual void deleteRecord(const QSqlDatabase &db, int id);
    // A search field chosen: the search texts emptied, the field's column noted and the list
    // fetched again, which collects the texts anew. A list that fills a grid of its own
    // collects them here instead.
    virtual void searchFieldChosen(int index);
    // Whether the list on the screen is read whole from the event loop after its first rows
    // rather than only as the viewer scrolls to them. Default: only when the template groups
    // its rows, since group rows wait for their last record (a total row the engine sums).
    virtual bool readsWholeListOnScreen() const;
    // 审核 (true) and 反审 (false) on the current row, in a list that audits its rows.
    // Default: nothing.
    virtual void auditCurrent(bool audit);
    // 删除: asks, then deletes the current row in one transaction (deleteRefusal, then
    // deleteRecord) and fetches again. A list whose rows are no records of one id (a tree)
    // deletes in its own way.
    virtual void deleteCurrent();
    // A toolbar button the catalog list has no action for (审核, 反审, 重打).
    virtual void otherButton(const QString &key);
    // Widgets of the search bar before the search field (a document list's date range).
    virtual void addSearchBarLead(QWidget *panel, QHBoxLayout *row);

    // After a fetch of the list: the current row is the first one, and 修改 and 删除 follow
    // whether there is one (and the rights).
    void showFetched(bool hasRows, int firstId);
    // The record 修改 and 删除 act on, or none: they are enabled only while there is one.
    void showCurrentRecord(bool hasRecord, int id);
    void setCurrentRecordId(int id)
    {
        m_currentId = id;
        m_hasCurrent = id != 0;
    }
    report::ReportViewer *viewer() const { return m_viewer; }
    QComboBox *searchFieldBox() const { return m_searchField; }
    QComboBox *searchTextBox() const { return m_searchText; }
    // Adds a text to the search text list unless it holds it already (compared exactly).
    void addSearchText(const QString &text);
    void closeWindow();
    // The rights, asked again when they could not be read before (their message then shown);
    // false while they still cannot be.
    bool haveRights();
    // Whether the last fetch of the rows failed (the next opening fetches again).
    void setFetchFailed(bool failed) { m_fetchFailed = failed; }

private:
    void loadTemplate();
    void askRights();
    void buildToolBar();
    void applyRights();
    void buildSearchBar();
    void onButton(const QString &key);
    void onFetchRecord();
    void onProcessRecord();
    void addCollectedTexts();
    void sumList(const QList<report::SummaryRequest> &wanted,
                 const std::function<void(const QList<QVariant> &)> &reply);
    void addUnreadSearchTexts();
    QString fetchedColumn(const QString &field) const;
    void onCurrentRecord(int record);
    void showViewerRecord();

    ListWindowConfig m_config;
    ListRights m_rights;
    bool m_loaded = false;
    bool m_rightsRead = false;
    bool m_fetchFailed = false;
    int m_currentId = 0;
    bool m_hasCurrent = false;
    int m_searchIndex = -1;
    QString m_searchColumn;
    QStringList m_collectedTexts;          // by ProcessRecord, since the last turn of reading
    std::optional<ListCall> m_fetchedCall; // what the rows on screen were read by
    QStringList m_fetchedColumns;
    bool m_furtherTextsGiven = false; // the drop-down reads the texts of every row fetched

    QToolBar *m_top = nullptr;
    QToolBar *m_tool = nullptr;
    QComboBox *m_searchField = nullptr;
    DistinctTextCombo *m_searchText = nullptr;
    QToolButton *m_search = nullptr;
    report::Report *m_report = nullptr;
    report::ReportViewer *m_viewer = nullptr;
};

} // namespace frames
