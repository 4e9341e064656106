/*
 * Tests reading and writing of ini files through real files in a temporary folder. Before each
 * test function and data row, init() puts the same small System.ini on disk, so a test may change
 * it freely. Lookups are checked through the returned values, writes mostly by comparing the whole
 * file byte for byte, which also catches damage to comments, blanks and order. The last test
 * points the global folders of paths at temporary ones and replaces them at its end.
 */
#include "support/testmain.h"

#include "platform/ini.h"
#include "platform/paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
void writeFile(const QString &path, const QByteArray &text)
{
    // WriteOnly alone truncates, so text left by an earlier test is gone.
    QFile f(path);
    // On failure QVERIFY marks the running test as failed, but its return leaves only this helper,
    // not the caller.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray readFile(const QString &path)
{
    // A file that cannot be opened gives the same result as an empty one, so comparing with
    // non-empty text also proves that the file exists.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestIni : public QObject
{
    Q_OBJECT
private:
    // One folder serves the whole run: init() resets only System.ini, so other files, such as
    // new.ini, stay for the tests that follow.
    QTemporaryDir m_dir;
    QString m_file;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath("System.ini");
        // The odd lines are deliberate: blanks around a key and value, a commented-out key, a
        // non-ASCII entry and a blank line between sections each have a test relying on them.
        writeFile(m_file, "; grid flags\n"
                          "[Property]\n"
                          "IsBarCode=1\n"
                          "  IsDiscount = 2 \n"
                          ";IsDPrice=9\n"
                          "名称=库存管理\n"
                          "\n"
                          "[SYSTEM]\n"
                          "Mess=0\n"
                          "Crun=1\n"
                          "Text=abc\n");
    }

    void read_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("exact") << "System.ini"
                               << "Property"
                               << "IsBarCode"
                               << "1";
        // On a case-sensitive file system this passes only if the name is matched against the
        // folder's entries, since the file on disk is System.ini.
        QTest::newRow("file name without case") << "system.ini"
                                                << "SYSTEM"
                                                << "Crun"
                                                << "1";
        QTest::newRow("section without case") << "System.ini"
                                              << "system"
                                              << "Mess"
                                              << "0";
        QTest::newRow("key without case") << "System.ini"
                                          << "property"
                                          << "isbarcode"
                                          << "1";
        QTest::newRow("blanks around key and value") << "System.ini"
                                                     << "Property"
                                                     << "IsDiscount"
                                                     << "2";
        QTest::newRow("UTF-8") << "System.ini"
                               << "Property"
                               << "名称"
                               << "库存管理";
        QTest::newRow("comment is no key") << "System.ini"
                                           << "Property"
                                           << "IsDPrice"
                                           << "";
        // Mess stands in [SYSTEM], below [Property]; a search running on past the next section
        // header would return 0 instead of nothing.
        QTest::newRow("key of another section") << "System.ini"
                                                << "Property"
                                                << "Mess"
                                                << "";
        QTest::newRow("missing key") << "System.ini"
                                     << "SYSTEM"
                                     << "VERSION"
                                     << "";
        QTest::newRow("missing section") << "System.ini"
                                         << "Other"
                                         << "Mess"
                                         << "";
        // No test may create none.ini, because the folder is shared.
        QTest::newRow("missing file") << "none.ini"
                                      << "SYSTEM"
                                      << "Mess"
                                      << "";
    }

    void read()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(readIniValue(section, key, m_dir.filePath(file)), value);
    }

    // The limit counts characters, not bytes: each one here takes three bytes in UTF-8, so the 254
    // kept make 762 bytes.
    void longValueIsCutAt254()
    {
        const QString value(300, QChar(u'长'));
        writeIniValue("SYSTEM", "Long", value, m_file);
        QCOMPARE(readIniValue("SYSTEM", "Long", m_file), value.left(254));
    }

    void wholeNumbers()
    {
        QCOMPARE(iniInt("property", "isdiscount", m_file), 2);
        // Text that is no number and a missing key both give 0, so a caller cannot tell either
        // from a stored 0.
        QCOMPARE(iniInt("SYSTEM", "Text", m_file), 0);
        QCOMPARE(iniInt("SYSTEM", "Missing", m_file), 0);
    }

    void writeKeepsEveryOtherLine()
    {
        // Another spelling of the file, section and key: the one existing entry changes.
        writeIniValue("system", "CRUN", "0", m_dir.filePath("SYSTEM.INI"));
        // A new key goes after the last entry of its section, before the blank line that separates
        // it from [SYSTEM].
        writeIniValue("Property", "AddRecordLei", "2", m_file);
        writeIniValue("system", "VERSION", "1.0.0", m_file);
        // The changed entry keeps the file's spelling, Crun, although the write said CRUN.
        QCOMPARE(readFile(m_file), QByteArray("; grid flags\n"
                                              "[Property]\n"
                                              "IsBarCode=1\n"
                                              "  IsDiscount = 2 \n"
                                              ";IsDPrice=9\n"
                                              "名称=库存管理\n"
                                              "AddRecordLei=2\n"
                                              "\n"
                                              "[SYSTEM]\n"
                                              "Mess=0\n"
                                              "Crun=0\n"
                                              "Text=abc\n"
                                              "VERSION=1.0.0\n"));
        // Where file names are case-sensitive, a writer taking the path literally would have left
        // a second file here.
        QVERIFY(!QFile::exists(m_dir.filePath("SYSTEM.INI")));
    }

    void writeCreatesFileAndSection()
    {
        const QString file = m_dir.filePath("new.ini");
        writeIniValue("SYSTEM", "Mess", "1", file);
        // A section added to a file with content is set off by a blank line, as the expected bytes
        // show.
        writeIniValue("Property", "IsBarCode", "0", file);
        QCOMPARE(readFile(file), QByteArray("[SYSTEM]\nMess=1\n\n[Property]\nIsBarCode=0\n"));
        QCOMPARE(readIniValue("property", "ISBARCODE", file), QString("0"));
        // The parent folder does not exist, and the failed write is reported as false.
        QVERIFY(!writeIniValue("SYSTEM", "Mess", "1", m_dir.filePath("no/such/folder.ini")));
    }

    void lineBreakInValueAddsNoKey()
    {
        // Written as it is, the break would put Mess=9 on a line of its own; it becomes a space
        // instead.
        writeIniValue("SYSTEM", "Text", "a\nMess=9", m_file);
        QCOMPARE(readIniValue("SYSTEM", "Mess", m_file), QString("0"));
        // Mess=0 stands above Text, so a reader taking the first match would pass the check before
        // this one even if the line were split; this one would then get only "a".
        QCOMPARE(readIniValue("SYSTEM", "Text", m_file), QString("a Mess=9"));
    }

    // The program folder's system.ini is the shipped default: the program reads and writes the
    // user's copy, made on first use, and never the shipped file.
    void iniPathIsTheUsersCopyOfTheShippedFile()
    {
        QTemporaryDir user;
        const QString config = user.filePath("config/norlo");
        paths::setProgramFolder(m_dir.path());
        paths::setUserFolders(config, user.filePath("data/norlo"));
        const QByteArray shipped = readFile(m_file);

        // Neither config nor the folder above it exists yet, so this call has to create them as
        // well as the copy.
        const QString copy = iniPath();
        QCOMPARE(copy, config + "/System.ini"); // the shipped file's spelling
        QCOMPARE(readFile(copy), shipped);
        // The mask keeps the owner, group and other bits and drops Qt's separate bits for the
        // current user. What remains must be 0600 for the file and 0700 for the folder.
        QCOMPARE(QFile::permissions(copy) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFile::permissions(config) & 0x7077,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(writeIniValue("SYSTEM", "Mess", "7", iniPath()));
        // Reading 7 through another spelling shows that it finds the same copy and that a later
        // call does not overwrite it with the shipped file, where Mess is 0.
        QCOMPARE(readIniValue("SYSTEM", "Mess", paths::settingsFile("SYSTEM.INI")), QString("7"));
        QCOMPARE(readFile(m_file), shipped);
        // A settings file the program folder does not ship is not made.
        QCOMPARE(paths::settingsFile("other.ini"), config + "/other.ini");
        QVERIFY(!QFile::exists(config + "/other.ini"));

        // The folders set above outlast this function, while the directory behind user is deleted
        // on return.
        paths::setProgramFolder(QString());
        paths::setUserFolders(QString(), QString());
    }
};

NORLO_TEST(TestIni)
#include "tst_ini.moc"
