/*
 * Exercises the keeping of secrets: values protected reversibly under a key file, one-way password
 * hashes, random passwords, and the super user and program login that are read from the install
 * settings on top of them. The tests share one temporary folder, which holds the key and, in the
 * last test, the settings file. Key file and program folder are settings of the whole process, so
 * they are pointed at that folder and cleared again at the end.
 */
#include "support/testmain.h"

#include "platform/ini.h"
#include "platform/install.h"
#include "platform/paths.h"
#include "platform/protect.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

class TestProtect : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    // Runs before each test function, which also undoes the switch to another key that
    // foreignOrDamagedValueIsAnError() makes.
    void init() { protect::setKeyFile(m_dir.filePath("keys/machine.key")); }

    void cleanupTestCase()
    {
        protect::setKeyFile(QString());
        paths::setProgramFolder(QString());
    }

    void roundTripWithAKeyOfOwnerOnly()
    {
        const QString stored = protect::protectValue("R7T4Z9密码");
        QVERIFY(stored.startsWith("enc:"));
        QVERIFY(!stored.contains("R7T4Z9"));
        QVERIFY(stored != protect::protectValue("R7T4Z9密码")); // a fresh nonce each time
        QCOMPARE(protect::unprotectValue(stored), QString("R7T4Z9密码"));

        QFile key(protect::keyFile());
        QCOMPARE(key.size(), 32);
        // Qt reports the owner's rights a second time as those of the current user, so the User
        // bits are masked out. What is left must be exactly owner read and write; a single group
        // or other bit fails the comparison.
        QCOMPARE(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    void clearValueReadsUnchanged()
    {
        QCOMPARE(protect::unprotectValue("R7T4Z9"), QString("R7T4Z9"));
        QCOMPARE(protect::unprotectValue(QString()), QString());
    }

    void foreignOrDamagedValueIsAnError()
    {
        const QString stored = protect::protectValue("secret");
        protect::setKeyFile(m_dir.filePath("other.key")); // another computer
        QVERIFY_THROWS_EXCEPTION(protect::Error, protect::unprotectValue(stored));
        // The prefix alone marks a value as protected: without it the text is returned as it is,
        // with it a value that cannot be read back throws.
        QVERIFY_THROWS_EXCEPTION(protect::Error, protect::unprotectValue("enc:@@not base64"));
        QVERIFY_THROWS_EXCEPTION(protect::Error, protect::unprotectValue("enc:AAAA"));
    }

    void passwordRule_data()
    {
        // Hashed once for the three hash rows. A stored null and a stored empty text both accept
        // an empty entry and refuse a typed one.
        const QString hash = protect::hashPassword("8467093");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("matches");
        QTest::newRow("hash, right password") << "8467093" << QVariant(hash) << true;
        QTest::newRow("hash, wrong password") << "8467094" << QVariant(hash) << false;
        QTest::newRow("hash, empty entry") << "" << QVariant(hash) << false;
        QTest::newRow("clear, equal") << "abc" << QVariant("abc") << true;
        QTest::newRow("clear, other case") << "ABC" << QVariant("abc") << false;
        QTest::newRow("clear, empty entry") << "" << QVariant("abc") << false;
        QTest::newRow("null, empty entry") << "" << QVariant() << true;
        QTest::newRow("null, typed text") << "x" << QVariant() << false;
        QTest::newRow("empty, empty entry") << "" << QVariant("") << true;
        QTest::newRow("empty, typed text") << "x" << QVariant("") << false;
    }

    void passwordRule()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(bool, matches);
        QCOMPARE(protect::passwordMatches(typed, stored), matches);
    }

    void randomPasswordsCanBeTypedAndDiffer()
    {
        const QString a = protect::randomPassword();
        QVERIFY2(QRegularExpression("^[2-9a-km-zA-HJ-NP-Z]{4}(-[2-9a-km-zA-HJ-NP-Z]{4}){4}$")
                     .match(a)
                     .hasMatch(),
                 qPrintable(a));
        QVERIFY(a != protect::randomPassword());
    }

    void hashIsSalted()
    {
        const QString a = protect::hashPassword("x");
        QVERIFY(protect::isPasswordHash(a));
        QVERIFY(a.startsWith("$argon2id$"));
        QVERIFY(a != protect::hashPassword("x"));
        QVERIFY(!protect::isPasswordHash("8467093"));
    }

    void superUser()
    {
        paths::setProgramFolder(m_dir.path());
        QVERIFY(!isSuperUser("QARIN", "8467093")); // no install.ini: never
        QCOMPARE(programLogin(), QString());

        // The settings as they ship.
        QVERIFY(QFile::copy(NORLO_SOURCE_DIR "/app/install.ini", m_dir.filePath("Install.ini")));
        QCOMPARE(superUserAccount(), QString("QARIN"));
        QVERIFY(isSuperUser("QARIN", "8467093"));
        QVERIFY(!isSuperUser("qarin", "8467093"));
        QVERIFY(!isSuperUser("QARIN", "8467094"));
        QVERIFY(!isSuperUser("QARIN", ""));
        QCOMPARE(programLogin(), QString("NorloKestrin"));
        QCOMPARE(programPassword(), QString("R7T4Z9"));

        // A site that keeps the password clear or protected; never an empty one.
        const QString file = installIniPath();
        writeIniValue("Install", "SuperPassword", "secret", file);
        writeIniValue("Install", "ProgramPassword", protect::protectValue("Z9"), file);
        QVERIFY(isSuperUser("QARIN", "secret"));
        QCOMPARE(programPassword(), QString("Z9"));
        // passwordMatches() accepts an empty entry for an empty stored password. For the super
        // user that must not hold, or a blank setting would let a blank entry in.
        writeIniValue("Install", "SuperPassword", "", file);
        QVERIFY(!isSuperUser("QARIN", ""));
    }
};

NORLO_TEST(TestProtect)
#include "tst_protect.moc"
