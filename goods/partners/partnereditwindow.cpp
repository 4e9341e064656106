/*
 * Builds the edit window of one partner kind by reshaping the catalog edit window: two of the
 * frame's boxes are replaced by an area chooser and a price mode list, and the form moves onto the
 * first tab, with the dealings pages behind it. Opening runs load(), where fillFromRecord() puts a
 * stored partner into the boxes and the dealings pages get their date range; a dealings page reads
 * its rows when it is selected. In a save, check() looks at the boxes, checkStored() resolves the
 * area to an id in m_areaId, and valuesToWrite() then reads that id, so this order must hold.
 */
#include "goods/partners/partnereditwindow.h"

#include "core/displaytext.h"
#include "core/frames/catalogchooser.h"
#include "goods/partners/dealingspage.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/report/fillreport.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace partners {
namespace {

// Names both the edit field replaced by the chooser and the record column its text is read from;
// what a save writes is Area_ID.
const QString AreaColumn = QStringLiteral("Area_Name");

frames::ChooserConfig areaChooserConfig()
{
    frames::ChooserConfig c;
    c.name = QStringLiteral("Area");
    c.box = QStringLiteral("T_Area_Name");
    c.table = QStringLiteral("T001_Area");
    c.idColumn = QStringLiteral("Area_ID");
    c.textColumn = QStringLiteral("Area_Name");
    c.caption = QStringLiteral("所属地区");
    c.editWindow = QStringLiteral("F001_Area_Auto");
    // A partner's quick add leaves the area list window alone, and the operator picks the
    // new area from the list.
    c.quickAddRefresh = windows::ListRefresh::Suppressed;
    c.pickAdded = false;
    return c;
}

} // namespace

// Static and given the config as a parameter, because it runs for the base class constructor,
// before m_partner exists. It works on a copy, so the shared config keeps its plain fields.
frames::EditWindowConfig PartnerEditWindow::withOwnBoxes(const PartnerConfig &config)
{
    frames::EditWindowConfig edit = config.edit;
    const QStringList modes = config.priceModes;
    for (frames::EditField &field : edit.fields) {
        if (field.column == AreaColumn) {
            field.makeBox = [](QWidget *window) {
                return new frames::CatalogChooser(areaChooserConfig(), window);
            };
        } else if (field.column == config.priceModeColumn()) {
            // The entries are captured by value, so the factory does not depend on the config
            // reference staying alive.
            field.makeBox = [modes](QWidget *window) {
                auto *combo = new QComboBox(window);
                combo->addItems(modes);
                combo->setPlaceholderText(QStringLiteral("请选择售价方式"));
                // Filling an empty combo box can select its first entry. Going back to -1 shows
                // the placeholder and keeps an unchosen mode out of valuesToWrite().
                combo->setCurrentIndex(-1);
                return combo;
            };
        }
    }
    return edit;
}

PartnerEditWindow::PartnerEditWindow(const PartnerConfig &config, QWidget *parent)
    : frames::CatalogEditWindow(withOwnBoxes(config), parent), m_partner(config)
{
    // The boxes exist by now, as the base constructor has made them. The config must list both
    // columns among its edit fields, since the other methods use these two pointers without a
    // check.
    m_area = qobject_cast<frames::CatalogChooser *>(box(AreaColumn));
    m_priceMode = qobject_cast<QComboBox *>(box(m_partner.priceModeColumn()));
    Q_ASSERT(m_area && m_priceMode);
    // While the area list has the focus its keys go to the grid first, so Esc there is caught in
    // eventFilter() and not in keyPressEvent().
    m_area->grid()->installEventFilter(this);
    if (!m_partner.focusAfterAreaPick.isEmpty()) {
        connect(m_area->grid(), &Grid::cellDoubleClicked, this, [this](int row, int) {
            // Row 0 holds the captions, and a double-click there picks no area.
            if (row >= 1) {
                if (QWidget *next = findChild<QWidget *>(m_partner.focusAfterAreaPick)) {
                    next->setFocus();
                }
            }
        });
    }
    // The partner windows call the frame's 新  增 button CMD_ADD.
    if (auto *add = findChild<QPushButton *>(QStringLiteral("Cmd_Add"))) {
        add->setObjectName(QStringLiteral("CMD_ADD"));
    }
    putBoxesOnFirstPage();

    m_preview = frames::makeEditButton("CMD_PREVIEW", QStringLiteral("预  览(&G)"), this);
    m_print = frames::makeEditButton("CMD_PRINT", QStringLiteral("打  印(&G)"), this);
    buttonLayout()->addWidget(m_preview);
    buttonLayout()->addWidget(m_print);
    connect(m_preview, &QPushButton::clicked, this, [this] { showCard(false); });
    connect(m_print, &QPushButton::clicked, this, [this] { showCard(true); });
}

// Lifts the finished form out of the frame's main layout and puts the tab control in its place, so
// the buttons and whatever else surrounds it stay where they were.
void PartnerEditWindow::putBoxesOnFirstPage()
{
    auto *main = qobject_cast<QVBoxLayout *>(layout());
    QGridLayout *form = formLayout();
    const int at = main->indexOf(form);
    main->removeItem(form);
    // removeItem() leaves the layout's parent set, and Qt refuses to add a layout that still has
    // one.
    form->setParent(nullptr);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("STab"));
    auto *first = new QWidget(m_pages);
    auto *firstLayout = new QVBoxLayout(first);
    firstLayout->addLayout(form);
    firstLayout->addStretch();
    m_pages->addTab(first, QStringLiteral("基 础 资 料"));
    for (const DealingsPageConfig &page : std::as_const(m_partner.pages)) {
        // The page gets a function rather than the number itself, so it reads the number box at
        // the time it asks and not the empty box of construction.
        auto *dealings = new DealingsPage(
            page, [this] { return boxText(m_partner.numberColumn()); }, m_pages);
        m_pages->addTab(dealings, page.tab);
        m_dealings.append(dealings);
    }
    main->insertWidget(at, m_pages, 1);
    // A page shows its dealings as they stand each time it is selected.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        // Tab 0 holds the boxes, so tab 1 is m_dealings[0]. An index of -1, for no tab, falls
        // outside the range too.
        if (index >= 1 && index <= m_dealings.size()) {
            m_dealings.at(index - 1)->fill();
        }
    });
}

bool PartnerEditWindow::load()
{
    // The card is made from the stored record by its id, so its buttons show when changing and are
    // hidden when adding or viewing.
    const bool changing = !isAdding() && !isViewing();
    m_preview->setVisible(changing);
    m_print->setVisible(changing);
    if (!frames::CatalogEditWindow::load()) {
        return false;
    }
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    {
        // Returns to the boxes without announcing a tab change to whoever listens to
        // currentChanged.
        const QSignalBlocker quiet(m_pages);
        m_pages->setCurrentIndex(0);
    }
    // The range is set before the operator can select a page, because selecting it runs the query.
    // Opened on 17 March, the pages cover 1 March to 17 March.
    for (int i = 0; i < m_dealings.size(); ++i) {
        m_dealings.at(i)->setRange(first, today);
        // The +1 skips the tab of boxes. A page with openWhileEditing false is greyed when adding
        // or changing and open when viewing.
        m_pages->setTabEnabled(i + 1, isViewing() || m_dealings.at(i)->config().openWhileEditing);
    }
    return true;
}

void PartnerEditWindow::fillFromRecord(const QSqlRecord &record)
{
    frames::CatalogEditWindow::fillFromRecord(record);
    // A null Area_ID becomes 0, which check() takes as no area picked.
    m_area->setPicked(record.value(QStringLiteral("Area_ID")).toLongLong(),
                      nullToText(record.value(AreaColumn), QString()));
    const QVariant mode = record.value(m_partner.priceModeColumn());
    // A null mode, or one outside the list, shows as not chosen: with three entries, 0 to 2 select
    // an entry and 3 gives -1.
    const int index = mode.isNull() ? -1 : mode.toInt();
    m_priceMode->setCurrentIndex(index >= 0 && index < m_priceMode->count() ? index : -1);
}

// Refuses here when there is neither a picked id nor typed text. Typed text alone passes and is
// looked up by checkStored().
bool PartnerEditWindow::check()
{
    if (!frames::CatalogEditWindow::check()) {
        return false;
    }
    // What is typed into the area box counts only when it names an area (checked in the save).
    if (m_area->pickedId() == 0 && m_area->text().trimmed().isEmpty()) {
        msg::error(areaMissingMessage(), QStringLiteral("提示"), this);
        m_area->setFocus();
        return false;
    }
    return true;
}

void PartnerEditWindow::checkStored(const QSqlDatabase &db, bool adding)
{
    frames::CatalogEditWindow::checkStored(db, adding);
    // Looked up again on the save's own connection; no result refuses the save by exception and
    // points at the area box.
    const std::optional<qint64> area = m_area->storedId(db);
    if (!area) {
        throw Refusal{areaMissingMessage(), m_area};
    }
    m_areaId = *area;
}

frames::ColumnValues PartnerEditWindow::valuesToWrite(bool adding)
{
    frames::ColumnValues values = frames::CatalogEditWindow::valuesToWrite(adding);
    values.append({QStringLiteral("Area_ID"), m_areaId});
    // A price mode is written only when one is chosen, so an unchanged one stays.
    if (m_priceMode->currentIndex() >= 0) {
        // The position in the list is itself the stored value, so reordering priceModes would
        // change the meaning of saved partners.
        values.append({m_partner.priceModeColumn(), m_priceMode->currentIndex()});
    }
    return values;
}

// Esc is accepted here while the list is open, otherwise the same key press would go on to the
// frame's own handling.
void PartnerEditWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_area->panel()->isVisible()) {
        m_area->hidePanel();
        event->accept();
        return;
    }
    frames::CatalogEditWindow::keyPressEvent(event);
}

bool PartnerEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->grid() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The focus goes back to the area box, since the grid that held it is now hidden.
        // Returning true keeps the key from the grid and from the window.
        m_area->hidePanel();
        m_area->box()->setFocus();
        return true;
    }
    return frames::CatalogEditWindow::eventFilter(watched, event);
}

void PartnerEditWindow::showCard(bool print)
{
    // The stored partner is printed, not what is typed and not yet saved.
    report::Report card;
    card.loadFromFile(report::templateFile(m_partner.cardTemplate));
    const QVariant id = recordId();
    const QString procedure = config().findProcedure;
    // The card lives on the stack and the connection ends with it, so the captured reference
    // cannot outlast it. The rows are read when the report asks for them, with the same find
    // procedure the config names for this window.
    connect(&card, &report::Report::FetchRecord, this, [this, &card, id, procedure] {
        try {
            QSqlQuery rows = sql::callProcedure(sql::mainConnection(), procedure, {id});
            // Failures are shown inside the handler, because an exception must not travel through
            // Qt's signal delivery.
            fillReportFromRecordset(&card, rows);
        } catch (const sql::Error &e) {
            msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        }
    });
    if (print) {
        card.print(true, this);
    } else {
        card.printPreview(this);
    }
}

} // namespace partners
