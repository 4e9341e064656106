/*
 * Holds the split, assembly, packing and history pages on one tab control and stands between them
 * and the goods picker. Choosing a tab goes through showPage(), which closes open store drop-downs
 * and has the page start over. A pick in split mode comes back through takePickedGoods() into
 * m_picked and m_hasPick, which pickInSplitMode() empties beforehand and hands to the asking page
 * afterwards.
 */
#include "goods/split/goodssplitwindow.h"

#include "core/frames/catalogchooser.h"
#include "core/shell/windowregistry.h"
#include "goods/split/packingrulespage.h"
#include "goods/split/splitcomposepage.h"
#include "goods/split/splithistorypage.h"
#include "platform/entertab.h"
#include "platform/files.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

GoodsSplitWindow::GoodsSplitWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F001_Good_Split"));
    setWindowTitle(QStringLiteral("货品拆分/组合管理"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (windows::host()) {
        setChildIcon(this, windows::host()->hostWidget());
    }
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("STab"));
    m_split = new SplitComposePage(split::Kind::Split, this, this);
    m_compose = new SplitComposePage(split::Kind::Compose, this, this);
    m_packing = new PackingRulesPage(this, this);
    m_history = new SplitHistoryPage(this);
    m_tabs->addTab(m_split, QStringLiteral("货品拆分"));
    m_tabs->addTab(m_compose, QStringLiteral("货品组合"));
    m_tabs->addTab(m_packing, QStringLiteral("包装设置"));
    m_tabs->addTab(m_history, QStringLiteral("拆分/组合查询"));
    layout->addWidget(m_tabs);
    resize(980, 700);

    // A finished save or a cancel on a page ends the whole dialog, with accepted or rejected as
    // its result.
    for (SplitComposePage *page : {m_split, m_compose}) {
        connect(page, &SplitComposePage::saved, this, &QDialog::accept);
        connect(page, &SplitComposePage::cancelled, this, &QDialog::reject);
    }
    connect(m_packing, &PackingRulesPage::cancelled, this, &QDialog::reject);
    connect(m_history, &SplitHistoryPage::cancelled, this, &QDialog::reject);
    // Each page is made afresh whenever its tab is chosen.
    connect(m_tabs, &QTabWidget::currentChanged, this, &GoodsSplitWindow::showPage);

    // Installed once the pages exist, because the boxes that handle Enter themselves have to be
    // named as exceptions.
    EnterAsTab *enter = EnterAsTab::install(this);
    for (SplitComposePage *page : {m_split, m_compose}) {
        for (QWidget *box : page->enterKeepingBoxes()) {
            enter->exceptFor(box);
        }
    }
    // The first tab became current before the signal was connected, so its page is started by
    // hand.
    m_split->init();
}

void GoodsSplitWindow::showPage(int page)
{
    // A drop-down left open would otherwise still be there when its page is shown again.
    hideStorePanels();
    switch (page) {
    case SplitPage:
        m_split->init();
        break;
    case ComposePage:
        m_compose->init();
        break;
    case PackingPage:
        m_packing->showRules();
        break;
    case HistoryPage:
        m_history->showHistory();
        break;
    default:
        break;
    }
}

void GoodsSplitWindow::hideStorePanels()
{
    m_split->hideStorePanel();
    m_compose->hideStorePanel();
    m_packing->hideStorePanel();
}

// Emptying the last pick first means that closing the picker without choosing returns empty goods,
// not those of the pick before. The result is read right after pickGoods(), so the picker must
// have finished by then.
windows::PickedGoods GoodsSplitWindow::pickInSplitMode(bool *picked)
{
    m_picked = windows::PickedGoods();
    m_hasPick = false;
    windows::GoodsPickRequest request;
    request.callerName = objectName();
    request.split = true;
    windows::pickGoods(request, this);
    activateWindow(); // back from the picker, where the typing goes on
    if (picked) {
        *picked = m_hasPick;
    }
    return m_picked;
}

// Without the split flag the request works on lines: it carries the row, and the picker finds the
// grid through lineGrid().
void GoodsSplitWindow::pickOntoLines(int row)
{
    windows::GoodsPickRequest request;
    request.callerName = objectName();
    request.row = row;
    windows::pickGoods(request, this);
    activateWindow();
}

Grid *GoodsSplitWindow::lineGrid()
{
    return m_split->grid();
}

void GoodsSplitWindow::takePickedGoods(const windows::PickedGoods &goods)
{
    m_picked = goods;
    m_hasPick = true;
}

// QDialog would reject the dialog on Esc and press a default button on Enter, so neither key
// reaches it.
void GoodsSplitWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc closes the drop-downs, never the window.
        hideStorePanels();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept(); // the boxes give Enter its meaning; no button is the default
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
