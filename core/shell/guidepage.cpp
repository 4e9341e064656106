/*
 * Builds the fixed-size guide page from the table that guideButtons() returns. The constructor
 * makes the title bar, the menu column and a stack of panels, then loads the pictures and shows
 * panel 0. The index of a menu caption is also its panel number, except for the last one, which
 * starts an outside program. Panel buttons carry their table name as object name: loadPictures
 * finds them by it to set icon and browse right, and a click passes it to guideTarget to learn
 * which window to open.
 */
#include "core/shell/guidepage.h"

#include "core/shell/guidebuttons.h"

#include "core/appsettings.h"
#include "core/rights.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {
namespace {

// The position of a caption is the button index, the panel number used in guideButtons() and the
// source of the panel's heading, so reordering this list means renumbering the table and
// kFrontDeskButton as well.
const char *const kMenuCaptions[] = {"采购管理", "销售管理", "仓库管理", "应收应付", "现金银行",
                                     "报表管理", "基础资料", "系统维护", "前台销售"};
// Index of the last caption, which has no panel. buildPanels also uses it as the panel count,
// giving panels 0 to 7, so it has to stay behind the captions that have one.
constexpr int kFrontDeskButton = 8;

// Menu-button colours: blue with white text, the selected one white with blue text.
const char *const kUnselectedStyle = "QPushButton { background: #1771A5; color: white;"
                                     " border: none; text-align: left; padding-left: 14px; }";
const char *const kSelectedStyle = "QPushButton { background: white; color: #1771A5;"
                                   " border: none; text-align: left; padding-left: 14px; }";

constexpr QSize kBigPicture(56, 56);
constexpr QSize kSmallPicture(20, 20);
constexpr QSize kMenuPictureSize(16, 16);

QString pictureFolder()
{
    return QDir(paths::programFolder()).filePath(QStringLiteral("pic/gus/"));
}

// A heading over an area of the page, with the area's content below it.
QWidget *section(const QString &heading, QLayout *content)
{
    // The box has no parent yet; it gets one when the caller adds it to a panel's grid.
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("GuideSection"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 8);
    layout->setSpacing(4);
    auto *title = new QLabel(heading);
    title->setObjectName(QStringLiteral("GuideHeading"));
    layout->addWidget(title);
    layout->addLayout(content);
    // Keeps heading and buttons at the top when the grid makes the section taller than its
    // content.
    layout->addStretch();
    return box;
}

// Makes the button for one table entry without icon, parent or click handler: buildPanel connects
// and places it, loadPictures sets the icon. The big buttons have one fixed size so that their
// rows line up; the small ones may grow with their caption.
QToolButton *panelButton(const GuideButton &b)
{
    auto *button = new QToolButton;
    // loadPictures looks the button up by this name, so it has to be unique across the panels.
    button->setObjectName(QLatin1String(b.name));
    button->setText(QString::fromUtf8(b.caption));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    if (b.area == GuideArea::Flow || b.area == GuideArea::Plain) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(kBigPicture);
        button->setFixedSize(100, 92);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(kSmallPicture);
        button->setMinimumHeight(26);
    }
    return button;
}

// Qt uses the second picture for the active state, as when the pointer is over an auto-raise
// button. Without one the normal picture serves both states.
QIcon pictureIcon(const QString &folder, const QString &normal, const QString &highlight)
{
    QIcon icon;
    const QPixmap picture(paths::resolveNoCase(folder, normal));
    if (picture.isNull()) {
        return icon; // no picture: the button shows its caption alone
    }
    icon.addPixmap(picture, QIcon::Normal);
    if (!highlight.isEmpty()) {
        const QPixmap second(paths::resolveNoCase(folder, highlight));
        if (!second.isNull()) {
            icon.addPixmap(second, QIcon::Active);
        }
    }
    return icon;
}

} // namespace
} // namespace core

using namespace core;

// The steps depend on each other: buildTitle needs the vertical layout in place, the body is added
// after the title to lie below it, and loadPictures needs the buttons built.
GuidePage::GuidePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F008_Guide"));
    setWindowTitle(QStringLiteral("业务导航"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#F008_Guide { background: white; }"
        "#P_Title { background: #0F5C8A; }"
        "#P_Title QLabel { color: white; font-size: 18px; font-weight: bold; }"
        "#P_Title QPushButton { color: white; background: transparent; border: none;"
        " padding: 4px 10px; }"
        "#P_Title QPushButton:hover { background: #1771A5; }"
        "#P_Left { background: #1771A5; }"
        "#GuideSection { background: white; border: 1px solid #D6E4EE; border-radius: 4px; }"
        "#GuideHeading { color: #1771A5; font-weight: bold; border: none;"
        " border-bottom: 1px solid #D6E4EE; padding-bottom: 3px; }"
        "QToolButton { color: #1F2D3A; }"
        "QToolButton:disabled { color: #A3ABB3; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildTitle();
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    layout->addLayout(body, 1);
    buildMenuButtons();
    buildPanels();
    // buildMenuButtons only makes the frame a child of the page, so it is found by name here and
    // added first to stand left of the panels.
    body->addWidget(findChild<QFrame *>(QStringLiteral("P_Left")));
    body->addWidget(m_panels, 1);
    setFixedSize(900, 620);

    loadPictures(pictureFolder());
    menuButtonClicked(0);
}

// Fills m_titleButtons in the order of the array below; the connections then pick buttons by
// position, so a change of order has to be made in both places.
void GuidePage::buildTitle()
{
    auto *title = new QFrame(this);
    title->setObjectName(QStringLiteral("P_Title"));
    title->setFixedHeight(50);
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(18, 0, 12, 0);
    row->addWidget(new QLabel(QStringLiteral("业务导航")));
    row->addStretch();
    const std::pair<const char *, QString> buttons[] = {
        {"CMD_Support", QStringLiteral("技术支持")},
        {"CMD_WEB", webSiteName() + QStringLiteral("网站")},
        {"CMD_VIP", QStringLiteral("VIP中心")},
    };
    for (const auto &[name, caption] : buttons) {
        auto *button = new QPushButton(caption, title);
        button->setObjectName(QLatin1String(name));
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(kMenuPictureSize);
        row->addWidget(button);
        m_titleButtons.append(button);
    }
    // The addresses are asked for on each click, while the site name in the caption is read once
    // when the page is built.
    connect(m_titleButtons[0], &QPushButton::clicked, this, [] { openAddress(supportAddress()); });
    connect(m_titleButtons[1], &QPushButton::clicked, this, [] { openAddress(webSiteAddress()); });
    connect(m_titleButtons[2], &QPushButton::clicked, this, [] {
        QString site = webSiteAddress();
        if (!site.endsWith(QLatin1Char('/'))) {
            site += QLatin1Char('/');
        }
        openAddress(site + QStringLiteral("Vip/"));
    });
    static_cast<QVBoxLayout *>(layout())->addWidget(title);
}

// The buttons share one object name and are told apart by their position in m_menuButtons, which
// equals the index each click handler captures.
void GuidePage::buildMenuButtons()
{
    auto *left = new QFrame(this);
    left->setObjectName(QStringLiteral("P_Left"));
    left->setFixedWidth(150);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(2);
    for (int i = 0; i < int(std::size(kMenuCaptions)); ++i) {
        auto *button = new QPushButton(QString::fromUtf8(kMenuCaptions[i]), left);
        button->setObjectName(QStringLiteral("CMD_MenuButton"));
        button->setProperty("index", i);
        button->setFixedHeight(42);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(kMenuPictureSize);
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 1.15);
        button->setFont(font);
        connect(button, &QPushButton::clicked, this, [this, i] { menuButtonClicked(i); });
        column->addWidget(button);
        m_menuButtons.append(button);
    }
    column->addStretch();
}

// Adds the pages in rising order so that the stack index equals the panel number, which
// menuButtonClicked and currentPanel rely on.
void GuidePage::buildPanels()
{
    m_panels = new QStackedWidget(this);
    for (int panel = 0; panel < kFrontDeskButton; ++panel) {
        QWidget *page = buildPanel(panel);
        page->setObjectName(QStringLiteral("P_Guide"));
        page->setProperty("index", panel);
        m_panels->addWidget(page);
    }
}

// Sorts one panel's table entries by area, then picks one of three layouts: headed report groups
// when an entry has a heading, a single section six buttons wide when there are neither reports
// nor related functions, else the flow buttons on top with the other two sections side by side
// below.
QWidget *GuidePage::buildPanel(int panel)
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    QList<const GuideButton *> flow, reports, related;
    // Keyed by the address of the table entry, so the table behind the span has to stay in place
    // while the panel is built.
    QHash<const GuideButton *, QToolButton *> buttons;
    QStringList headings;
    for (const GuideButton &b : guideButtons()) {
        if (b.panel != panel) {
            continue;
        }
        auto *button = panelButton(b);
        const QString name = QLatin1String(b.name);
        connect(button, &QToolButton::clicked, this, [this, name] { panelButtonClicked(name); });
        m_panelButtons.append(button);
        buttons.insert(&b, button);
        if (b.area == GuideArea::Reports || b.area == GuideArea::Related) {
            (b.area == GuideArea::Reports ? reports : related).append(&b);
        } else {
            flow.append(&b);
        }
        // Headings are kept in order of first appearance, which sets the order of the groups.
        if (b.heading && !headings.contains(QString::fromUtf8(b.heading))) {
            headings.append(QString::fromUtf8(b.heading));
        }
    }
    // Buttons in rows of `columns`, left to right and top to bottom.
    const auto grid = [&](const QList<const GuideButton *> &list, int columns) {
        auto *g = new QGridLayout;
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(2);
        for (int i = 0; i < list.size(); ++i) {
            // Counting from 0, button 5 in a grid of 4 columns lands in row 1, column 1.
            g->addWidget(buttons.value(list[i]), i / columns, i % columns, Qt::AlignLeft);
        }
        // An empty stretching column behind the last one takes the spare width and keeps the
        // buttons together on the left.
        g->setColumnStretch(columns, 1);
        return g;
    };

    const QString title = QString::fromUtf8(kMenuCaptions[panel]);
    // This branch places only Reports entries that have a heading, so a panel with headings should
    // hold no other kind.
    if (!headings.isEmpty()) {
        // The report panel: one headed group per kind of report, the long stock group on the
        // right.
        int row = 0;
        int column = 0;
        for (const QString &heading : headings) {
            QList<const GuideButton *> group;
            for (const GuideButton *b : reports) {
                if (QString::fromUtf8(b->heading) == heading) {
                    group.append(b);
                }
            }
            // A group of more than four spans the three rows of column 2. Smaller ones fill column
            // 0 and then column 1 from the top, so the fourth stands in row 0 of column 1; six fit
            // before they reach column 2.
            if (group.size() > 4) {
                layout->addWidget(section(heading, grid(group, 1)), 0, 2, 3, 1);
                continue;
            }
            layout->addWidget(section(heading, grid(group, 1)), row, column);
            if (++row == 3) {
                row = 0;
                ++column;
            }
        }
        return page;
    }
    if (reports.isEmpty() && related.isEmpty()) {
        layout->addWidget(section(title, grid(flow, 6)), 0, 0);
        layout->setRowStretch(1, 1);
        return page;
    }
    layout->addWidget(section(title, grid(flow, 4)), 0, 0, 1, 2);
    layout->addWidget(section(QStringLiteral("报表中心"), grid(reports, 2)), 1, 0);
    layout->addWidget(section(QStringLiteral("相关功能"), grid(related, 1)), 1, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    return page;
}

// Goes by the table, not by m_panelButtons, because picture names and browse keys are derived from
// the entry.
void GuidePage::loadPictures(const QString &folder)
{
    const QIcon menuPicture = pictureIcon(folder, QLatin1String(GuideMenuPicture), QString());
    for (QPushButton *b : std::as_const(m_menuButtons)) {
        b->setIcon(menuPicture);
    }
    for (QAbstractButton *b : std::as_const(m_titleButtons)) {
        b->setIcon(menuPicture);
    }
    bool readable = true;
    for (const GuideButton &def : guideButtons()) {
        auto *button = findChild<QToolButton *>(QLatin1String(def.name));
        if (!button) {
            continue;
        }
        button->setIcon(pictureIcon(folder, guidePicture(def), guideHighlight(def)));
        const QString browseKey = guideBrowseKey(def.name);
        // Always-usable keys are settled before the database is asked, so those buttons stay
        // enabled after a read failure. The button whose query failed and the later ones that need
        // a right are disabled.
        bool allowed = alwaysUsable(browseKey);
        if (!allowed && readable) {
            try {
                allowed = canBrowse(session().currentUserId, browseKey);
            } catch (const sql::Error &e) {
                readable = false; // one message for the page, not one per button
                msg::showDatabaseFailure(e, msg::Doing::Reading);
            }
        }
        button->setEnabled(allowed);
    }
}

int GuidePage::currentPanel() const
{
    return m_panels->currentIndex();
}

// Centres the page on its first showing only, so a later hide and show leaves it where it was
// moved to.
void GuidePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (windows::Host *host = windows::host()) {
            centerInMainWindow(this, host->hostWidget());
        }
    }
}

// Resets the whole column before marking one button, so exactly one looks selected. The front desk
// button is marked too, although the panel does not change.
void GuidePage::menuButtonClicked(int index)
{
    for (QPushButton *b : std::as_const(m_menuButtons)) {
        b->setStyleSheet(QLatin1String(kUnselectedStyle));
    }
    m_menuButtons[index]->setStyleSheet(QLatin1String(kSelectedStyle));
    if (index == kFrontDeskButton) {
        startFrontDesk(); // the panel on show stays
        return;
    }
    m_panels->setCurrentIndex(index);
}

void GuidePage::panelButtonClicked(const QString &name)
{
    windows::open(guideTarget(name));
}

void GuidePage::startFrontDesk()
{
    startOutsideProgram(
        programFileSetting(QStringLiteral("PosProgram"), QStringLiteral("NorloPOS")),
        QStringLiteral("前台销售程序"));
}
