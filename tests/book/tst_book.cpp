/*
 * Tests how books (the program's databases) are made, upgraded, refused and restored from the
 * installed templates, and how the SQL layer's procedures and engine words behave on them. Each
 * test starts with an engine over a fresh temporary folder, creates or restores databases by name,
 * opens them through book::openBook and reads the result back with plain queries. The shared
 * helpers find the tables numbered by an integer key and compare their largest ids with the marks
 * kept in TId_Mark. The engine has to be registered before a book is opened, and connections have
 * to be gone before the folder is.
 */
#include "support/testmain.h"

#include "book/book.h"
#include "platform/protect.h"
#include "platform/sql/engine.h"
#include "support/testengine.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The tables of the book numbered by one integer key, with its column: those whose ids the saves
// take (the engine numbers the staff's history lines and the waybill styles itself, and the
// script number is its own).
QList<std::pair<QString, QString>> idTables(const QSqlDatabase &db)
{
    // Written in lower case because the lookup below lowers the engine's spelling of a table name
    // first; an entry with a capital would match nothing.
    static const QStringList engineNumbered{"t001_family", "t001_education", "t001_workhistory",
                                            "t021_quickprintb", "tschema_version"};
    QList<std::pair<QString, QString>> found;
    for (const QString &table : db.tables()) {
        const QSqlIndex key = db.primaryIndex(table);
        // A key of several columns, or no key at all, gives type 0 here and so drops out; only a
        // key of exactly one column is asked for its type.
        const int type = key.count() == 1 ? key.field(0).metaType().id() : 0;
        // Both integer widths are accepted, since the engines may report the same kind of key
        // column as either one.
        if ((type == QMetaType::Int || type == QMetaType::LongLong) &&
            !engineNumbered.contains(table.toLower())) {
            found.append({table, key.fieldName(0)});
        }
    }
    return found;
}

// The mark of the ids given in the table (TId_Mark), and the largest id it holds; 0 for none.
std::pair<qint64, qint64> markAndLargest(const QSqlDatabase &db, const QString &table,
                                         const QString &column)
{
    // A table without a row in TId_Mark reads as mark 0, the same as a table marked at 0; a caller
    // that must tell the two apart has to count the rows. The names go into the second statement
    // as text, hence quoted, because a placeholder can stand for a value but not for a table or
    // column.
    return {
        sql::scalar(db, "SELECT Mark_Id FROM TId_Mark WHERE Mark_Table = ?", {table}).toLongLong(),
        sql::scalar(db, QString("SELECT COALESCE(MAX(%1), 0) FROM %2")
                            .arg(sql::quoteName(column), sql::quoteName(table)))
            .toLongLong()};
}

} // namespace

// Each private slot is a test of its own, run between init and cleanup, so no test may count on a
// database another one made. Databases are named freely (D01, D02) for that reason.
class TestBook : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    // Borrowed: sql::setEngine takes the ownership in init, and the pointer is no longer valid
    // once cleanup has set the engine to null.
    sql::Engine *m_engine = nullptr;

    // Takes the first column of the first row as an integer, so it also serves to read a single id
    // and not only a COUNT.
    static int count(const QSqlDatabase &db, const QString &statement,
                     const QVariantList &params = {})
    {
        return sql::scalar(db, statement, params).toInt();
    }

    static QString programFile(const char *name)
    {
        return QDir(QStringLiteral(NORLO_PROGRAM_DIR)).filePath(QLatin1String(name));
    }

    // A template backup: on the server engine it is imported.
    void restoreTemplate(const QString &file, const QString &database, const QString &folder,
                         bool replace)
    {
        book::restoreBackup(*m_engine, file, database, folder, replace);
    }

    // A failing QCOMPARE or QVERIFY returns from this helper only, not from the test that called
    // it; the caller's lines after the call still run, and so still remove its two connections.
    void checkTemplateBooks(const QSqlDatabase &empty, const QSqlDatabase &sample)
    {
        QCOMPARE(count(empty, "SELECT COUNT(*) FROM T001_UserInfo"), 0);
        QCOMPARE(count(empty, "SELECT COUNT(*) FROM T001_Right"), 0);
        QCOMPARE(count(empty, "SELECT COUNT(*) FROM T001_Company"), 0);
        const int entries = count(empty, "SELECT COUNT(*) FROM T001_MENU");
        QCOMPARE(count(sample, "SELECT COUNT(*) FROM T001_MENU"), entries);
        QCOMPARE(count(sample, "SELECT COUNT(*) FROM T001_UserInfo"), 3);
        // The administrator, user 1, must hold a full row of nine rights for each menu entry.
        // Comparing with the number of entries catches an entry added to the menu without its
        // right in the sample book.
        QCOMPARE(count(sample, "SELECT COUNT(*) FROM T001_Right WHERE user_id = 1 "
                               "AND right_str = '111111111'"),
                 entries);
        // The demonstration passwords travel as hashes only, and still match as typed.
        QSqlQuery passwords = sql::exec(sample, "SELECT user_no, User_Password FROM T001_UserInfo");
        const QHash<QString, QString> typed{{"admin", "admin"}, {"001", "123"}, {"002", "123"}};
        while (passwords.next()) {
            const QString stored = passwords.value(1).toString();
            QVERIFY2(protect::isPasswordHash(stored), qPrintable(stored));
            QVERIFY(protect::passwordMatches(typed.value(passwords.value(0).toString()), stored));
        }
        QCOMPARE(count(sample, "SELECT COUNT(*) FROM T001_Company"), 1);
        // The ids the seeds wrote are marked as given: deleted, none is given again.
        for (const QSqlDatabase &db : {empty, sample}) {
            for (const auto &[table, column] : idTables(db)) {
                const auto [mark, largest] = markAndLargest(db, table, column);
                // The mark may lie above the largest id, as when the row holding the highest one
                // was deleted, but never below it: with a mark of 5 and a row 6, the next id given
                // would collide.
                QVERIFY2(mark >= largest, qPrintable(table));
            }
        }
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        auto engine = testengine::make(m_dir->filePath("data"));
        // The raw pointer is taken before the move, after which the local unique pointer is empty.
        m_engine = engine.get();
        sql::setEngine(std::move(engine));
    }

    void cleanup()
    {
        // The order matters: first the connection closes, then the engine goes, and last the
        // folder is deleted with its files. Files still open could keep the folder from being
        // removed.
        QSqlDatabase::removeDatabase(sql::MainConnection);
        sql::setEngine(nullptr);
        delete m_dir;
    }

    void anEmptyDatabaseBecomesABook()
    {
        m_engine->create("D01");
        const QSqlDatabase db = book::openBook("D01");
        QVERIFY(book::latestVersion(book::Schema::Book) >= 4);
        QCOMPARE(book::schemaVersion(db, book::Schema::Book),
                 book::latestVersion(book::Schema::Book));
        for (const char *table :
             {"T001_UserInfo", "T001_Right", "T001_MENU", "T001_Company", "TFile_Bak"}) {
            // Compared without case because a server engine may fold unquoted table names to lower
            // case.
            QVERIFY2(db.tables().contains(table, Qt::CaseInsensitive), table);
        }
    }

    void aBookOfThePreviousVersionIsUpgradedWhenOpened()
    {
        const int latest = book::latestVersion(book::Schema::Book);
        m_engine->create("D01");
        {
            // The inner scope closes this connection before the backup is made and before the book
            // is opened again under the main connection.
            sql::ScopedConnection old("D01");
            // Scripts are numbered in ranges, so the one before the newest may be any lower.
            book::migrate(old.db(), book::Schema::Book, latest - 1);
            const int previous = book::schemaVersion(old.db(), book::Schema::Book);
            QVERIFY(previous > 0 && previous < latest);
            sql::exec(old.db(), "INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                                "VALUES (1, 'a', 'A')");
        }
        // Its backup, as an older build would have made it, restores and opens the same way.
        m_engine->backup("D01", m_dir->filePath("old.bak"));
        m_engine->restore(m_dir->filePath("old.bak"), "D02", {}, false);
        for (const char *name : {"D01", "D02"}) {
            const QSqlDatabase db = book::openBook(name);
            QCOMPARE(book::schemaVersion(db, book::Schema::Book), latest);
            QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_UserInfo"), 1);
            // One version row for each script file in the source folder shows that no script was
            // skipped or recorded twice, which the version number alone would not show.
            QCOMPARE(count(db, "SELECT COUNT(*) FROM TSchema_Version"),
                     QDir(QStringLiteral(NORLO_SOURCE_DIR "/book/schema"))
                         .entryList({QStringLiteral("*.sql")}, QDir::Files)
                         .size());
        }
    }

    // A book of the build before the marks of the ids given gets them from the ids it holds:
    // every table numbered by one integer key its mark, at its largest id (0 for none).
    void anUpgradeMarksTheIdsABookHolds()
    {
        m_engine->create("D01");
        sql::ScopedConnection old("D01");
        book::migrate(old.db(), book::Schema::Book, 305);
        // The larger id goes in first, so a mark taken from the last row instead of the largest id
        // would come out as 2 and fail.
        sql::exec(old.db(), "INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                            "VALUES (4, 'a', 'A'), (2, 'b', 'B')");
        sql::exec(old.db(), "INSERT INTO TFile_Bak (Bak_ID) VALUES (7)");
        book::migrate(old.db(), book::Schema::Book, 310);
        const auto tables = idTables(old.db());
        // Guards the loop below, which would pass without checking anything if the key types were
        // no longer recognised and the list came back empty.
        QVERIFY(tables.size() > 70);
        for (const auto &[table, column] : tables) {
            // Counted apart from the comparison below: for an empty table a missing mark reads as
            // 0 and equals the largest id, 0, so equality alone would hide it.
            QVERIFY2(
                count(old.db(), "SELECT COUNT(*) FROM TId_Mark WHERE Mark_Table = ?", {table}) == 1,
                qPrintable(table));
            const auto [mark, largest] = markAndLargest(old.db(), table, column);
            QCOMPARE(mark, largest);
        }
        QCOMPARE(markAndLargest(old.db(), "T001_UserInfo", "user_id").first, qint64(4));
        QCOMPARE(markAndLargest(old.db(), "TFile_Bak", "Bak_ID").first, qint64(7));
    }

    void aScriptNumberedBelowTheBookVersionIsStillApplied()
    {
        // A book made before the dealings views landed, by a program that already had the
        // higher-numbered scripts.
        m_engine->create("D01");
        {
            sql::ScopedConnection made("D01");
            book::migrate(made.db(), book::Schema::Book);
            // Dropping the views of script 41 and its version row leaves the higher-numbered rows
            // in place. An upgrade that only looked for scripts above the highest version would
            // pass over it.
            for (const char *view : {"V005_ClientSCList", "V005_SupplierAllGoods",
                                     "V005_ReceiveSList", "V005_AccountPayable"}) {
                sql::exec(made.db(), QStringLiteral("DROP VIEW %1").arg(view));
            }
            sql::exec(made.db(), "DELETE FROM TSchema_Version WHERE Version = 41");
        }
        const QSqlDatabase db = book::openBook("D01");
        QCOMPARE(count(db, "SELECT COUNT(*) FROM V005_AccountPayable"), 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM TSchema_Version WHERE Version = 41"), 1);
        // The views made from the table of kinds are made again after it, not left as it made
        // them: the payables hold the documents.
        sql::exec(db, "INSERT INTO T001_Supplier (Supplier_ID, Supplier_NO) VALUES (1, 'S1')");
        sql::exec(db, "INSERT INTO T002_PriorPayA (PriorPayA_ID, PriorPayA_No, Supplier_NO, "
                      "PriorPayA_Pay) VALUES (1, 'PP-1', 'S1', 5)");
        QCOMPARE(count(db, "SELECT COUNT(*) FROM V005_AccountPayable"), 1);
    }

    void onlyOurDatabasesAreMigrated()
    {
        m_engine->create("D01");
        {
            sql::ScopedConnection foreign("D01");
            sql::exec(foreign.db(), "CREATE TABLE Other (x INTEGER)");
        }
        QVERIFY_THROWS_EXCEPTION(sql::Error, book::openBook("D01"));
        sql::ScopedConnection foreign("D01");
        // The refused open must leave the database untouched: its one table is still the only one,
        // with no version table beside it.
        QCOMPARE(foreign.db().tables().join(',').toLower(), QString("other"));

        // This database does carry a schema of the program, but the system one, so having versions
        // is not enough to be taken for a book.
        restoreTemplate(programFile(book::SystemTemplate), "cordel", {}, false);
        QVERIFY_THROWS_EXCEPTION(sql::Error, book::openBook("cordel"));

        restoreTemplate(programFile(book::EmptyBookTemplate), "D02", {}, false);
        {
            sql::ScopedConnection newer("D02");
            // A version above the newest script stands for a book written by a later program,
            // which is refused rather than opened with a schema this one does not know.
            sql::exec(newer.db(),
                      "INSERT INTO TSchema_Version VALUES (9999, 'book', 'x', '2030-01-01')");
        }
        QVERIFY_THROWS_EXCEPTION(sql::Error, book::openBook("D02"));
    }

    void templatesCarryTheLatestSchemaAndTheirRows()
    {
        // Files of the installation: every user of the computer starts from them.
        for (const char *name :
             {book::SystemTemplate, book::EmptyBookTemplate, book::SampleBookTemplate}) {
            QVERIFY2(QFileInfo(programFile(name)).permissions() & QFile::ReadOther, name);
        }
        // Restored under the fixed system name, because SystemConnection below is given no name
        // and opens that one.
        restoreTemplate(programFile(book::SystemTemplate), book::SystemDatabase, {}, false);
        restoreTemplate(programFile(book::EmptyBookTemplate), "D01", {}, false);
        restoreTemplate(programFile(book::SampleBookTemplate), "D02", {}, false);
        {
            book::SystemConnection system;
            QCOMPARE(book::schemaVersion(system.db(), book::Schema::System),
                     book::latestVersion(book::Schema::System));
            QCOMPARE(count(system.db(), "SELECT COUNT(*) FROM T0009"), 0);
            const QString administrator =
                sql::scalar(system.db(), "SELECT T2 FROM T0001 WHERE T1 = ?", {"ADMIN"}).toString();
            QVERIFY(protect::isPasswordHash(administrator));
            QVERIFY(protect::passwordMatches("admin", administrator));
            // The first start still has the demonstration book to make.
            QCOMPARE(sql::scalar(system.db(), "SELECT State FROM TSetup_State"),
                     QVariant("pending"));
            // The server numbers the list of books itself.
            sql::exec(system.db(), "INSERT INTO T0009 (T1, T2) VALUES ('D01', 'x')");
            QCOMPARE(count(system.db(), "SELECT id FROM T0009"), 1);
        }
        // The books are passed as temporaries, so no copy of either connection outlives this
        // statement; Qt warns when a connection is removed while a copy is still held.
        checkTemplateBooks(book::openBook("D01", "empty"), book::openBook("D02", "sample"));
        QSqlDatabase::removeDatabase("empty");
        QSqlDatabase::removeDatabase("sample");
    }

    void theMenuListIsATreeOfEveryRightsKey()
    {
        restoreTemplate(programFile(book::EmptyBookTemplate), "D01", {}, false);
        const QSqlDatabase db = book::openBook("D01");
        QSet<QString> codes;
        QSqlQuery all = sql::exec(db, "SELECT Menu_Keys FROM T001_MENU ORDER BY Menu_id");
        while (all.next()) {
            codes.insert(all.value(0).toString());
        }
        QVERIFY(codes.size() > 100);
        for (const QString &code : std::as_const(codes)) {
            // A top entry has 4 characters and each level below adds 3. A code of 10 is 4 + 2 x 3,
            // two levels down, and its parent is its first 7 characters, which must be a code of
            // the list too.
            QVERIFY2(code.size() >= 4 && (code.size() - 4) % 3 == 0, qPrintable(code));
            if (code.size() > 4) {
                QVERIFY2(codes.contains(code.chopped(3)), qPrintable(code + " has no parent"));
            }
        }
        // Keys of menu items and keys windows ask without an item; compared without case.
        for (const char *key :
             {"M_File", "M001_Goodstype", "m002_receivingnotea", "M001_MemberGrade",
              "M002_MemberGrade", "M005_Message", "M201_Pos2", "M001_Company", "M_002002"}) {
            // Exactly one, not at least one: two entries whose keys differ only in case would both
            // match and make a right ambiguous.
            QVERIFY2(count(db, "SELECT COUNT(*) FROM T001_MENU WHERE Menu_Key = ?", {key}) == 1,
                     key);
        }
        QCOMPARE(sql::scalar(db, "SELECT Menu_Name FROM T001_MENU WHERE Menu_Key = ?",
                             {"M002_ReceivingNoteA"}),
                 QVariant("采购收货"));
        // Log-out and exit stay open to every operator.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_MENU WHERE Menu_Key IN (?, ?)",
                       {"M_Logout", "M_EXIT"}),
                 0);
    }

    void proceduresBindTheirArgumentsInOrder()
    {
        restoreTemplate(programFile(book::EmptyBookTemplate), "D01", {}, false);
        const QSqlDatabase db = book::openBook("D01");
        const int entries = count(db, "SELECT COUNT(*) FROM T001_MENU");
        // The key is written in lower case on purpose. The fill has to recognise it as the menu's
        // M001_Goods and leave it alone; a second row for it would make the count one more than
        // the entries.
        sql::exec(db, "INSERT INTO T001_Right VALUES (7, 'm001_goods', '100000000')");
        sql::callProcedure(db, "P001_UserRightsFill", {7});
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_Right WHERE user_id = 7"), entries);
        sql::callProcedure(db, "p001_userrightsfill", {7}); // names compare without case
        // Counts the whole table rather than user 7's rows, so the second fill may add nothing for
        // this user or for another.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_Right"), entries);

        QSqlQuery rows = sql::callProcedure(db, "P001_UserRights", {7});
        QVERIFY(rows.next());
        QCOMPARE(rows.record().indexOf("Menu_Key"), 0);
        QCOMPARE(rows.value("Menu_Key").toString(), QString("M_File"));
        QCOMPARE(rows.value("right_str").toString(), QString("000000000"));
        // Starts at 1 because the first row was already fetched above to check its values.
        int n = 1;
        QString previous = rows.value("Menu_Keys").toString();
        QString goods;
        while (rows.next()) {
            // Strictly greater, so the rows must come in the order of the menu tree and no entry
            // may appear twice.
            QVERIFY(rows.value("Menu_Keys").toString() > previous);
            previous = rows.value("Menu_Keys").toString();
            if (rows.value("Menu_Key").toString() == "M001_Goods") {
                goods = rows.value("right_str").toString();
            }
            ++n;
        }
        QCOMPARE(n, entries);
        QCOMPARE(goods, QString("100000000"));

        // Three calls that must throw: one with its argument missing, one for a procedure that
        // does not exist, and one whose name is a path to another folder instead of a plain name.
        QVERIFY_THROWS_EXCEPTION(sql::Error, sql::callProcedure(db, "P001_UserRights"));
        QVERIFY_THROWS_EXCEPTION(sql::Error, sql::callProcedure(db, "P999_Missing", {1}));
        QVERIFY_THROWS_EXCEPTION(sql::Error, sql::callProcedure(db, "../schema/x", {1}));
    }

    void keysCompareWithoutCase()
    {
        restoreTemplate(programFile(book::EmptyBookTemplate), "D01", {}, false);
        const QSqlDatabase db = book::openBook("D01");
        sql::exec(db,
                  "INSERT INTO T001_UserInfo (user_id, user_no, user_name) VALUES (1, 'Li', 'L')");
        // The ids differ, 1 and 2, so it can only be the user number that collides, 'Li' against
        // 'LI'.
        QVERIFY_THROWS_EXCEPTION(
            sql::Error, sql::exec(db, "INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                                      "VALUES (2, 'LI', 'L')"));
        sql::exec(db, "INSERT INTO T001_Right VALUES (1, 'M001_GoodsType', '1')");
        QVERIFY_THROWS_EXCEPTION(
            sql::Error, sql::exec(db, "INSERT INTO T001_Right VALUES (1, 'M001_Goodstype', '1')"));
        // The right's key and the menu's key may be spelled in different case, and the join must
        // still bring them together.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM T001_Right r JOIN T001_MENU m "
                           "ON r.Menu_id = m.Menu_Key WHERE r.user_id = 1"),
                 1);
    }

    void engineWordsMeanTheSameOnBothEngines()
    {
        m_engine->create("D01");
        sql::ScopedConnection conn("D01");
        const QSqlDatabase &db = conn.db();
        sql::runScript(db, "CREATE TABLE T_Words (Name TEXT, Code {ci_text}, Day {date}, "
                           "Stamp {datetime}); "
                           "INSERT INTO T_Words VALUES ('Abc', 'Xy', {today}, {now})");
        // The condition is pasted after WHERE and translated with the statement, so it may use
        // engine words in braces and may end in a LIMIT.
        auto rows = [&](const QString &condition, const QVariantList &params = {}) {
            return count(db, sql::translate(db, "SELECT COUNT(*) FROM T_Words WHERE " + condition),
                         params);
        };
        QCOMPARE(rows("Name {like} 'a%'"), 1);
        QCOMPARE(rows("Name = 'abc'"), 0); // plain text keeps its case
        QCOMPARE(rows("Code = 'XY' AND Code LIKE 'x%'"), 1);
        QCOMPARE(rows("Day = ?", {QDate::currentDate()}), 1);
        // A minute either way leaves room for the time between the insert and this query, while a
        // stamp stored in another time zone would still fall outside.
        QCOMPARE(rows("Stamp >= ? AND Stamp <= ?", {QDateTime::currentDateTime().addSecs(-60),
                                                    QDateTime::currentDateTime().addSecs(60)}),
                 1);
        QCOMPARE(rows("Day < ?", {QDate::currentDate().addDays(1)}), 1);
        // The two helpers belong together: beginsWith writes the condition with its placeholders
        // and prefixBounds supplies their values. The small 'x' must find 'Xy', as the column
        // ignores case.
        QCOMPARE(rows(sql::beginsWith("Code"), sql::prefixBounds("x")), 1);
        QCOMPARE(rows("Name < 'abc' LIMIT 1"), 1); // capitals sort first on both
    }
};

NORLO_TEST(TestBook)
#include "tst_book.moc"
