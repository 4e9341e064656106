// Every item of the main menu and every button of the guide page opens its window (or runs its
// action), as the program registers them; only 系统日志 does nothing.
#include "support/testmain.h"

#include "app/programwindows.h"
#include "core/documents/documentkind.h"
#include "core/process.h"
#include "core/session.h"
#include "core/shell/guidebuttons.h"
#include "core/shell/mainmenu.h"
#include "core/shell/mainwindow.h"
#include "core/shell/windowregistry.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"
#include "support/bookfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

namespace {

// Windows of work not yet merged into this branch: their menu items and guide buttons open
// nothing here. Each merge that brings one removes it; every one has come.
const QStringList ExpectedPending{};

} // namespace

class TestMenuWalk : public QObject
{
    Q_OBJECT

    BookFixture m_book;
    QStringList m_opened;

    // Each window the walk reaches is noted and stands in by a label of its name: the walk is
    // about what the items and buttons reach, not about each window's own loading.
    void noteOpenings(const QStringList &keys)
    {
        for (const QString &key : keys) {
            const windows::Entry *found = windows::findByMenuKey(key);
            if (!found) {
                found = windows::findByName(key);
            }
            if (!found || found->name == QLatin1String("F008_Guide")) {
                continue;
            }
            windows::Entry entry = *found;
            const windows::Kind kind = entry.kind;
            const QString name = entry.name;
            entry.create = [this, kind, name](QWidget *) -> QWidget * {
                m_opened << name;
                if (kind == windows::Kind::Dialog) {
                    return nullptr;
                }
                auto *label = new QLabel(name);
                label->setObjectName(name);
                return label;
            };
            windows::registerWindow(entry);
        }
    }

    MainWindow *m_main = nullptr;

    void closeOthers()
    {
        for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName() != QLatin1String("F008_Guide")) {
                delete sub;
            }
        }
    }

    // Fails on what opened nothing and is not pending, and on what is pending yet opens.
    void check(const QString &what, const QString &key, const QStringList &opened,
               QStringList &silent, QStringList &nowOpen)
    {
        const bool pending = ExpectedPending.contains(key);
        if (opened.isEmpty() && !pending) {
            silent << what;
        } else if (!opened.isEmpty() && pending) {
            nowOpen << what;
        }
    }

private slots:
    void initTestCase()
    {
        core::processseam::intercept(true);
        m_book.openSample();
        BookFixture::addOperator(31, QStringLiteral("walk"), QStringLiteral("巡查员"), {});
        sql::exec(sql::mainConnection(),
                  QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                                 "SELECT 31, Menu_Key, '111111111' FROM T001_MENU"));
        BookFixture::signInAs(31, QStringLiteral("walk"), QStringLiteral("巡查员"));
        session().messOff = 1;
        windows::clearRegistry();
        registerProgramWindows();
        core::showMainWindow();
        m_main = core::mainWindow();
        QVERIFY(m_main);
        QStringList keys;
        for (const core::MenuEntry &e : core::mainMenu()) {
            keys << QLatin1String(e.key);
        }
        for (const core::GuideButton &b : core::guideButtons()) {
            keys << core::guideTarget(QLatin1String(b.name));
        }
        noteOpenings(keys);
    }

    void cleanupTestCase()
    {
        delete m_main;
        core::processseam::intercept(false);
    }

    // Every document kind the program registers is an item of the main menu under its menu
    // key, and a row of the book's menu list (T001_MENU), under which its rights are kept.
    void everyKindIsOnTheMenu()
    {
        QStringList missing;
        for (const documents::DocumentKind *kind : documents::documentKinds()) {
            bool item = false;
            for (const core::MenuEntry &e : core::mainMenu()) {
                item = item || kind->menuKey == QLatin1String(e.key);
            }
            if (!item) {
                missing << kind->menuKey + QStringLiteral(" (core/shell/mainmenu.cpp)");
            }
            if (sql::scalar(sql::mainConnection(),
                            QStringLiteral("SELECT COUNT(*) FROM T001_MENU WHERE Menu_Key = ?"),
                            {kind->menuKey})
                    .toInt() != 1) {
                missing << kind->menuKey + QStringLiteral(" (T001_MENU)");
            }
        }
        QVERIFY(!documents::documentKinds().isEmpty());
        QVERIFY2(missing.isEmpty(), qPrintable("not on the menu: " + missing.join(", ")));
    }

    void everyMenuItemOpensItsWindow()
    {
        QStringList silent;
        QStringList nowOpen;
        for (const core::MenuEntry &e : core::mainMenu()) {
            if (e.kind != core::MenuKind::Window &&
                QLatin1String(e.key) != QLatin1String("M_Log")) {
                continue;
            }
            const QString key = QLatin1String(e.key);
            QAction *item = m_main->findChild<QAction *>(key);
            QVERIFY2(item, qPrintable(key));
            QVERIFY2(item->isEnabled(), qPrintable(key));
            m_opened.clear();
            item->trigger();
            const QString what = key + QLatin1Char(' ') + QString::fromUtf8(e.caption);
            if (key == QLatin1String("M_Log")) {
                // 系统日志 does nothing at all.
                QVERIFY(m_opened.isEmpty());
                QVERIFY(msg::seam::shown().isEmpty());
                continue;
            }
            // The guide page is open already: the item brings it to the front.
            if (m_opened.isEmpty() && key == QLatin1String("M008_Guide") &&
                m_main->mdiArea()->activeSubWindow() &&
                m_main->mdiArea()->activeSubWindow()->widget()->objectName() ==
                    QLatin1String("F008_Guide")) {
                m_opened << QStringLiteral("F008_Guide");
            }
            check(what, key, m_opened, silent, nowOpen);
            closeOthers();
        }
        QVERIFY2(silent.isEmpty(), qPrintable("opens nothing: " + silent.join(", ")));
        QVERIFY2(nowOpen.isEmpty(),
                 qPrintable("opens now, no longer pending: " + nowOpen.join(", ")));
    }

    void everyGuideButtonOpensItsWindow()
    {
        QStringList silent;
        QStringList nowOpen;
        for (const core::GuideButton &b : core::guideButtons()) {
            const QString name = QLatin1String(b.name);
            auto *button = m_main->findChild<QToolButton *>(name);
            QVERIFY2(button, qPrintable(name));
            QVERIFY2(button->isEnabled(), qPrintable(name));
            m_opened.clear();
            button->click();
            check(name + QLatin1Char(' ') + QString::fromUtf8(b.caption), name, m_opened, silent,
                  nowOpen);
            closeOthers();
        }
        QVERIFY2(silent.isEmpty(), qPrintable("opens nothing: " + silent.join(", ")));
        QVERIFY2(nowOpen.isEmpty(),
                 qPrintable("opens now, no longer pending: " + nowOpen.join(", ")));
    }

    // After the walk, with the program's own windows again: the alert window comes up with the
    // main window while the switch read at the start is 0 and the operator may browse it.
    void theAlertWindowFollowsTheSignInRule()
    {
        windows::clearRegistry();
        registerProgramWindows();
        const auto signIn = [this](int messOff, const char *rights) {
            sql::exec(sql::mainConnection(),
                      QStringLiteral("UPDATE T001_Right SET right_str = ? WHERE user_id = 31 AND "
                                     "Menu_id = 'M005_Message'"),
                      {QLatin1String(rights)});
            session().messOff = messOff;
            core::showMainWindow();
            m_main = core::mainWindow();
            return windows::findOpen(QStringLiteral("F005_Message"));
        };
        QWidget *alerts = signIn(0, "111111111");
        QVERIFY(alerts && alerts->inherits("reports::AlertWindow"));
        QVERIFY(!alerts->findChild<QCheckBox *>(QStringLiteral("Check_SHOW"))->isChecked());
        QVERIFY(!signIn(1, "111111111"));
        QVERIFY(!signIn(0, "011111111"));
    }
};

NORLO_TEST(TestMenuWalk)
#include "tst_menuwalk.moc"
