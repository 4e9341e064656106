// What the catalog tests share: a program folder with the shipped templates, an account book
// of the embedded engine as the one connection, a main window that hosts the list windows,
// and the signed-in operator.
#pragma once

#include "core/bookfixture.h"

#include "catalogs/catalogs.h"
#include "core/quickadd.h"
#include "core/reportwindows.h"
#include "core/rights.h"
#include "core/session.h"
#include "core/windowregistry.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace catalogtest {

// The frame of the child windows, as the main window hosts them.
class Host : public QMainWindow, public windows::Host
{
public:
    Host()
    {
        m_mdi = new QMdiArea(this);
        setCentralWidget(m_mdi);
        resize(1000, 700);
    }
    QWidget *hostWidget() override { return this; }
    void addChild(QWidget *window) override { m_mdi->addSubWindow(window)->show(); }
    QWidget *findChildWindow(const QString &name) override
    {
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            if (sub->widget() &&
                sub->widget()->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                return sub->widget();
            }
        }
        return nullptr;
    }
    void activateChild(QWidget *window) override
    {
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            if (sub->widget() == window) {
                m_mdi->setActiveSubWindow(sub);
            }
        }
    }
    void closeAll() { m_mdi->closeAllSubWindows(); }

private:
    QMdiArea *m_mdi;
};

// A fresh book restored from the build's templates (the demonstration book's when sample is
// set), the list templates of the build's program folder, the code-table windows registered
// and hosted by a main window.
class Fixture : public BookFixture
{
public:
    explicit Fixture(bool sample = false)
    {
        const QDir source(QStringLiteral(NORLO_PROGRAM_DIR "/Report"));
        const QDir target(programFolder() + QStringLiteral("/Report"));
        target.mkpath(QStringLiteral("."));
        for (const QString &name : source.entryList({QStringLiteral("*.grf")}, QDir::Files)) {
            QFile::copy(source.filePath(name), target.filePath(name));
        }
        if (sample) {
            openSample();
        } else {
            openEmpty();
        }
        windows::clearRegistry();
        windows::clearQuickAdds();
        catalogs::registerWindows();
        core::registerReportWindows();
        windows::setHost(&host);
        windows::setBrowseCheck(
            [](const QString &key) { return CanBrowse(session().currentUserId, key); });
        session().listRefreshOnSave = true;
        host.show();
    }

    ~Fixture()
    {
        host.closeAll();
        windows::setHost(nullptr);
        windows::setBrowseCheck({});
    }

    // An operator of the book holding these rights strings per menu key, signed in.
    void signIn(int id, const QString &no, const QString &name,
                const QList<QPair<QString, QString>> &rights)
    {
        const QSqlDatabase db = sql::mainConnection();
        sql::exec(db, QStringLiteral("DELETE FROM T001_Right WHERE user_id = ?"), {id});
        sql::exec(db, QStringLiteral("DELETE FROM T001_UserInfo WHERE user_id = ?"), {id});
        sql::exec(db,
                  QStringLiteral("INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                                 "VALUES (?, ?, ?)"),
                  {id, no, name});
        for (const auto &[key, value] : rights) {
            sql::exec(db,
                      QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                                     "VALUES (?, ?, ?)"),
                      {id, key, value});
        }
        session().currentUserId = id;
        session().currentUserNo = no;
        session().currentUserName = name;
    }

    // Every right under every menu key.
    void signInWithAllRights()
    {
        signIn(21, QStringLiteral("chen"), QStringLiteral("陈会计"), {});
        sql::exec(sql::mainConnection(),
                  QStringLiteral("INSERT INTO T001_Right (user_id, Menu_id, right_str) "
                                 "SELECT 21, Menu_Key, '111111111' FROM T001_MENU"));
    }

    Host host;
};

template <typename T = QWidget> T *child(QWidget *parent, const QString &name)
{
    return parent->findChild<T *>(name);
}

// A click on a button the window shows.
inline void click(QWidget *parent, const char *button)
{
    QPushButton *b = child<QPushButton>(parent, QLatin1String(button));
    QVERIFY2(b && b->isVisible(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Types a text into a box key by key, as a user does (Chinese characters included).
inline void typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(box, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// One value of the book.
inline QVariant value(const QString &statement, const QVariantList &params = {})
{
    return sql::scalar(sql::mainConnection(), statement, params);
}

} // namespace catalogtest
