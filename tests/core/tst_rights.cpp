/*
 * Checks the rights strings of T001_Right, one row per user and menu key, against an empty book
 * opened afresh for each test. The tests write rows straight with SQL, then ask hasRight, which
 * takes the user from the session, or canBrowse, which is given a user id. The two differ on a
 * missing row: hasRight inserts one that grants nothing, canBrowse leaves the table as it was. Row
 * counts after the calls tell these cases apart.
 */
#include "support/testmain.h"

#include "core/rights.h"
#include "platform/install.h"
#include "support/bookfixture.h"

#include <QTest>

#include <memory>

class TestRights : public QObject
{
    Q_OBJECT

    std::unique_ptr<BookFixture> f;
    QSqlDatabase db;

    // Inserts and never updates, so call it once per user and key in a test.
    void setRights(int userId, const QString &menuKey, const QVariant &rights)
    {
        sql::exec(db, "INSERT INTO T001_Right (user_id, Menu_id, right_str) VALUES (?, ?, ?)",
                  {userId, menuKey, rights});
    }

    int rows(int userId, const QString &menuKey)
    {
        return sql::scalar(db, "SELECT COUNT(*) FROM T001_Right WHERE user_id = ? AND Menu_id = ?",
                           {userId, menuKey})
            .toInt();
    }

    // Both fields matter: the built-in super user is recognised by id and account together.
    void signIn(int userId, const QString &account)
    {
        session().currentUserId = userId;
        session().currentUserNo = account;
    }

private slots:
    void init()
    {
        f = std::make_unique<BookFixture>();
        db = f->openEmpty();
        signIn(5, "005");
    }
    void cleanup()
    {
        // The connection handle is dropped before the fixture that opened it, as Qt complains when
        // a connection is removed while a copy is still held.
        db = QSqlDatabase();
        f.reset();
    }

    void eachKeywordReadsItsPosition_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("granted");
        // "101010101": browse, edit, export, audit, report design.
        QTest::newRow("browse") << "F_BROWSE" << true;
        QTest::newRow("add") << "F_ADD" << false;
        QTest::newRow("edit") << "F_EDIT" << true;
        QTest::newRow("delete") << "F_DEL" << false;
        QTest::newRow("export") << "F_EXCEL" << true;
        QTest::newRow("preview") << "F_PREVIEW" << false;
        QTest::newRow("print") << "F_PRINT" << false;
        QTest::newRow("audit") << "F_CHECK" << true;
        QTest::newRow("unaudit") << "F_UNCHECK" << false;
        QTest::newRow("design") << "F_SETREPORT" << true;
        QTest::newRow("unknown") << "F_ALL" << false;
        // Keywords are matched by exact case, unlike menu keys.
        QTest::newRow("other case") << "f_browse" << false;
    }

    void eachKeywordReadsItsPosition()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, granted);
        setRights(5, "M001_Goods", "101010101");
        QCOMPARE(hasRight(keyword, "M001_Goods"), granted);
        QCOMPARE(rows(5, "M001_Goods"), 1);
    }

    void previewAndPrintAlwaysAgree()
    {
        // Preview and print share the sixth character: here it is the only 1, in the next row the
        // only 0. M001_Store has no row, so both are refused there.
        setRights(5, "M001_Goods", "000001000");
        setRights(5, "M001_Area", "111110111");
        for (const char *key : {"M001_Goods", "M001_Area", "M001_Store"}) {
            QCOMPARE(hasRight("F_PREVIEW", key), hasRight("F_PRINT", key));
        }
        QVERIFY(hasRight("F_PRINT", "M001_Goods"));
    }

    void aMissingRowIsCreatedWithoutRights()
    {
        QVERIFY(!hasRight("F_ALL", "M001_Goods")); // unknown keyword: row all the same
        // The query can leave out the menu key because user 5 has just this one row so far.
        QCOMPARE(sql::scalar(db, "SELECT right_str FROM T001_Right WHERE user_id = 5"),
                 QVariant("000000000"));
        QVERIFY(!hasRight("F_BROWSE", "M001_Goods"));
        QCOMPARE(rows(5, "M001_Goods"), 1);
        // A key no menu entry carries gets its row too.
        QVERIFY(!hasRight("F_BROWSE", "M009_Nothing"));
        QCOMPARE(rows(5, "M009_Nothing"), 1);
    }

    void aShortOrEmptyStringGrantsNothingPastItsEnd()
    {
        // Two characters cover browse and add; edit would be the third, past the end, and counts
        // as refused.
        setRights(5, "M001_Goods", "11");
        setRights(5, "M001_Area", "");
        QVERIFY(hasRight("F_ADD", "M001_Goods"));
        QVERIFY(!hasRight("F_EDIT", "M001_Goods"));
        QVERIFY(!hasRight("F_SETREPORT", "M001_Goods"));
        QVERIFY(!hasRight("F_BROWSE", "M001_Area"));
        QVERIFY(!canBrowse(5, "M001_Area"));
    }

    void keysCompareWithoutCase()
    {
        setRights(5, "M001_GoodsType", "100000000");
        QVERIFY(hasRight("F_BROWSE", "M001_Goodstype"));
        QVERIFY(canBrowse(5, "m001_goodstype"));
        // Still one row: hasRight found the differently cased key instead of inserting a second.
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM T001_Right").toInt(), 1);
    }

    void canBrowseNeverCreatesARow()
    {
        QVERIFY(!canBrowse(5, "M001_Goods"));
        QCOMPARE(rows(5, "M001_Goods"), 0);
        setRights(5, "M001_Goods", "100000000");
        // Everything except browse, so canBrowse has to look at the first character and at the id
        // passed in, not at signed-in user 5.
        setRights(6, "M001_Goods", "011111111");
        QVERIFY(canBrowse(5, "M001_Goods"));
        QVERIFY(!canBrowse(6, "M001_Goods"));
    }

    void theBuiltInSuperUserPassesEveryTestAndGetsNoRows()
    {
        signIn(0, superUserAccount());
        QVERIFY(!superUserAccount().isEmpty());
        QVERIFY(isBuiltInSuperUser());
        QVERIFY(hasRight("F_DEL", "M001_Goods"));
        QVERIFY(hasRight("F_SETREPORT", "M009_Nothing"));
        QVERIFY(canBrowse(0, "M001_Goods"));
        // Even hasRight on keys without a row inserted nothing for this user.
        QCOMPARE(sql::scalar(db, "SELECT COUNT(*) FROM T001_Right").toInt(), 0);

        // Id 0 without the super user's account is no super user.
        signIn(0, superUserAccount().toLower());
        QVERIFY(!isBuiltInSuperUser());
        QVERIFY(!hasRight("F_BROWSE", "M001_Goods"));
        // Now treated as an ordinary user, id 0 gets the missing row created.
        QCOMPARE(rows(0, "M001_Goods"), 1);
    }
};

NORLO_TEST(TestRights)
#include "tst_rights.moc"
