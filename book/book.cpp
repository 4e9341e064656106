#include "book/book.h"

#include "book/documentkinds.h"
#include "book/stock/ledgerorder.h"
#include "book/stock/ledgerwalk.h"
#include "platform/protect.h"
#include "platform/sql/embedded_engine.h"
#include "platform/sql/engine.h"
#include "platform/sql/serverwait.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QUuid>

#include <optional>

namespace book {
namespace {

const char VersionTable[] = "TSchema_Version";

struct Script
{
    int version = 0;
    QString name;
    QString path;
};

QString kindName(Schema schema)
{
    return schema == Schema::Book ? QStringLiteral("book") : QStringLiteral("system");
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw sql::Error(QStringLiteral("找不到脚本: %1").arg(path));
    }
    return QString::fromUtf8(file.readAll());
}

// The .sql files of a resource folder in name order.
QStringList sqlFiles(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    for (const QString &entry : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        files.append(dir.filePath(entry));
    }
    return files;
}

// Migration scripts are numbered by their name's leading digits (0001_rights.sql).
QList<Script> scripts(Schema schema)
{
    QList<Script> list;
    const QString folder =
        schema == Schema::Book ? QStringLiteral(":/book/schema") : QStringLiteral(":/book/system");
    for (const QString &path : sqlFiles(folder)) {
        const QString name = QFileInfo(path).fileName();
        bool ok = false;
        const int version = name.section(u'_', 0, 0).toInt(&ok);
        if (ok && version > 0) {
            list.append({version, name, path});
        }
    }
    return list;
}

bool hasTable(const QSqlDatabase &db, const QString &table)
{
    const QStringList tables = db.tables();
    return std::any_of(tables.begin(), tables.end(), [&](const QString &t) {
        return t.compare(table, Qt::CaseInsensitive) == 0;
    });
}

void ensureVersionTable(const QSqlDatabase &db)
{
    sql::runScript(db, QStringLiteral("CREATE TABLE IF NOT EXISTS TSchema_Version ("
                                      "Version INTEGER NOT NULL PRIMARY KEY, "
                                      "Kind TEXT NOT NULL, Script TEXT NOT NULL, "
                                      "Applied_Date {datetime} NOT NULL)"));
}

// The union views of the document kinds, made by the build from the table of kinds: made
// again in a book whenever their text differs from the text the book last made them from.
const char KindViews[] = ":/book/views/kinds.sql";

QByteArray kindViewsHash(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString storedKindViewsHash(const QSqlDatabase &db)
{
    if (!hasTable(db, QStringLiteral("TSchema_Views"))) {
        return {};
    }
    return sql::scalar(db, QStringLiteral("SELECT Views_Hash FROM TSchema_Views")).toString();
}

// Made when the text changed, or after any script (which forgets the text the views were made
// from: a script may have made a view of its own under a generated view's name).
void makeKindViews(const QSqlDatabase &db)
{
    const QString text = readText(QLatin1String(KindViews));
    const QString hash = QString::fromLatin1(kindViewsHash(text));
    if (storedKindViewsHash(db) == hash) {
        return;
    }
    sql::Transaction transaction(db);
    // Another program may have made them while this one waited.
    sql::runScript(db, QStringLiteral("CREATE TABLE IF NOT EXISTS TSchema_Views ("
                                      "Views_Hash TEXT NOT NULL)"));
    sql::lockForAllocation(db, QStringLiteral("TSchema_Views"));
    if (storedKindViewsHash(db) == hash) {
        return;
    }
    sql::runScript(db, text);
    sql::exec(db, QStringLiteral("DELETE FROM TSchema_Views"));
    sql::exec(db, QStringLiteral("INSERT INTO TSchema_Views (Views_Hash) VALUES (?)"), {hash});
    transaction.commit();
}

// Every procedure made from the table of kinds runs once on the book the build makes: a
// kind's row that names a column its tables lack fails the build here, not a window later.
void checkKindProcedures(const QSqlDatabase &db)
{
    const QVariantList listArguments{QStringLiteral("2000-01-01"), QStringLiteral("2000-01-01"),
                                     QStringLiteral("0"), QStringLiteral("x")};
    for (const GeneratedProcedure &procedure : generatedProcedures()) {
        QVariantList arguments;
        if (procedure.arguments == 1) {
            arguments = {QStringLiteral("0")};
        } else {
            arguments = listArguments.mid(listArguments.size() - procedure.arguments);
        }
        try {
            sql::callProcedure(db, procedure.name, arguments);
        } catch (const sql::Error &error) {
            throw sql::Error(QStringLiteral("表 book/kinds/kinds.cmake 的过程 %1 出错: %2")
                                 .arg(procedure.name, error.message()));
        }
    }
}

void runSeeds(const QSqlDatabase &db, const QString &folder)
{
    for (const QString &path : sqlFiles(folder)) {
        sql::Transaction transaction(db);
        sql::runScript(db, readText(path));
        transaction.commit();
    }
}

// The seeds write the demonstration passwords as they are typed; a template carries only their
// hashes, so that no backup of the program holds a password in the clear.
void hashSeededPasswords(const QSqlDatabase &db, Schema schema)
{
    const bool book = schema == Schema::Book;
    const QString table = book ? QStringLiteral("T001_UserInfo") : QStringLiteral("T0001");
    const QString key = book ? QStringLiteral("user_id") : QStringLiteral("T1");
    const QString password = book ? QStringLiteral("User_Password") : QStringLiteral("T2");
    sql::Transaction transaction(db);
    QSqlQuery rows =
        sql::exec(db, QStringLiteral("SELECT %1, %2 FROM %3").arg(key, password, table));
    QList<QPair<QVariant, QString>> clear;
    while (rows.next()) {
        const QString stored = rows.value(1).toString();
        if (!rows.value(1).isNull() && !stored.isEmpty() && !protect::isPasswordHash(stored)) {
            clear.append({rows.value(0), stored});
        }
    }
    for (const auto &[id, text] : std::as_const(clear)) {
        sql::exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, password, key),
                  {protect::hashPassword(text), id});
    }
    transaction.commit();
}

// The seeds write rows with their ids, past the marks of the ids given (TId_Mark): each table
// numbered by one integer key gets its mark raised to its largest id, so that an id the seeds
// wrote is not given again once its row is deleted.
void markSeededIds(const QSqlDatabase &db)
{
    sql::Transaction transaction(db);
    for (const QString &table : db.tables()) {
        const QSqlIndex key = db.primaryIndex(table);
        if (key.count() != 1) {
            continue;
        }
        const QMetaType::Type type = QMetaType::Type(key.field(0).metaType().id());
        if (type != QMetaType::Int && type != QMetaType::LongLong) {
            continue;
        }
        sql::exec(db,
                  QStringLiteral("INSERT INTO TId_Mark (Mark_Table, Mark_Id) "
                                 "SELECT ?, COALESCE(MAX(%1), 0) FROM %2 WHERE 1 = 1 "
                                 "ON CONFLICT (Mark_Table) DO UPDATE SET Mark_Id = CASE WHEN "
                                 "excluded.Mark_Id > TId_Mark.Mark_Id THEN excluded.Mark_Id "
                                 "ELSE TId_Mark.Mark_Id END")
                      .arg(sql::quoteName(key.fieldName(0)), sql::quoteName(table)),
                  {table});
    }
    transaction.commit();
}

void buildTemplate(sql::Engine &engine, const QString &database, Schema schema,
                   const QString &seedFolder, const QString &file)
{
    if (engine.exists(database)) {
        engine.drop(database);
    }
    engine.create(database);
    {
        sql::ScopedConnection conn(database, engine);
        migrate(conn.db(), schema);
        if (schema == Schema::Book) {
            checkKindProcedures(conn.db());
        }
        if (!seedFolder.isEmpty()) {
            runSeeds(conn.db(), seedFolder);
            hashSeededPasswords(conn.db(), schema);
            // The seeds write documents as rows, not through the saves that post their
            // movements to the stock ledger and run the cost rule: the ledger is made from
            // them once, and walked by the rule as those saves would have walked it.
            if (schema == Schema::Book) {
                stock::rebuildLedger(conn.db());
                markSeededIds(conn.db());
            }
        }
    }
    engine.backup(database, file);
    engine.drop(database);
    // A file of the installation, read by every user of the computer; it holds no firm's data
    // and its passwords only as hashes.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
}

} // namespace

int latestVersion(Schema schema)
{
    const QList<Script> list = scripts(schema);
    return list.isEmpty() ? 0 : list.last().version;
}

int schemaVersion(const QSqlDatabase &db, Schema schema)
{
    if (!hasTable(db, QLatin1String(VersionTable))) {
        if (!db.tables().isEmpty()) {
            throw sql::Error(QStringLiteral("数据库 %1 不是本系统的数据库").arg(db.databaseName()));
        }
        return 0;
    }
    QSqlQuery last = sql::exec(db, QStringLiteral("SELECT Version, Kind FROM TSchema_Version "
                                                  "ORDER BY Version DESC"));
    if (!last.next()) {
        return 0;
    }
    if (last.value(1).toString() != kindName(schema)) {
        throw sql::Error(schema == Schema::Book ? QStringLiteral("所选数据库不是套帐")
                                                : QStringLiteral("所选数据库不是系统数据库"));
    }
    return last.value(0).toInt();
}

namespace {

QSet<int> appliedVersions(const QSqlDatabase &db)
{
    QSet<int> versions;
    if (!hasTable(db, QLatin1String(VersionTable))) {
        return versions;
    }
    QSqlQuery rows = sql::exec(db, QStringLiteral("SELECT Version FROM TSchema_Version"));
    while (rows.next()) {
        versions.insert(rows.value(0).toInt());
    }
    return versions;
}

// The scripts up to target that a book has not recorded, in order.
QList<Script> pendingScripts(Schema schema, int target, const QSet<int> &applied)
{
    QList<Script> pending;
    for (const Script &script : scripts(schema)) {
        if (script.version <= target && !applied.contains(script.version)) {
            pending.append(script);
        }
    }
    return pending;
}

// A statement of the scripts a migration runs: of which script, and whether it runs.
struct Step
{
    int script = 0;
    QString text;
    bool runs = true;
};

// An index that a script makes and a later script of the same migration drops (a narrower
// index a later one widens, an order a later one extends) is neither made nor dropped: on a
// large table each costs a sort of the whole table, and the transaction that would make and
// drop it leaves no trace of it. Only a plain index (not UNIQUE, which checks rows, nor IF NOT
// EXISTS, which may find an older one) that no statement between names; the statements between
// run without it, so a script that needs an index for its own work makes one of its own or
// reads the table in one pass.
void skipPassingIndexes(QList<Step> &steps)
{
    static const QRegularExpression made(QStringLiteral("^CREATE\\s+INDEX\\s+(\\w+)\\s+ON\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dropped(
        QStringLiteral("^DROP\\s+INDEX\\s+(?:IF\\s+EXISTS\\s+)?(\\w+)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression word(QStringLiteral("\\w+"));
    QHash<QString, qsizetype> makers; // an index's name, lower case: the step that made it
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &text = steps.at(i).text;
        const QRegularExpressionMatch drop = dropped.match(text);
        if (drop.hasMatch()) {
            const auto maker = makers.constFind(drop.captured(1).toLower());
            if (maker != makers.constEnd()) {
                steps[*maker].runs = false;
                steps[i].runs = false;
                makers.erase(maker);
                continue;
            }
        }
        if (!makers.isEmpty()) {
            for (auto it = word.globalMatch(text); it.hasNext();) {
                makers.remove(it.next().captured(0).toLower());
            }
        }
        const QRegularExpressionMatch make = made.match(text);
        if (make.hasMatch()) {
            makers.insert(make.captured(1).toLower(), i);
        }
    }
}

// On the server, for the transaction an upgrade's work runs in: sorts and hashes of a whole
// table (a ledger rewritten, its indexes) in memory; and no statement compiled, which the server
// does for a plan whose cost is that of a whole table, at seconds a statement.
void settleForWholeTables(const QSqlDatabase &db)
{
    if (sql::isServer(db)) {
        sql::exec(db, QStringLiteral("SET LOCAL work_mem = '64MB'"));
        sql::exec(db, QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"));
        sql::exec(db, QStringLiteral("SET LOCAL jit = off"));
    }
}

// Procedures the scripts left that no opening has run yet (runTasks).
bool hasTasks(const QSqlDatabase &db)
{
    return hasTable(db, QStringLiteral("TSchema_Tasks")) &&
           sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM TSchema_Tasks")).toInt() > 0;
}

// The tasks the scripts left to run once every script has run and the views of the kinds are
// made (TSchema_Tasks), each once however many scripts asked for it, in a transaction of its own
// that also forgets it: a program stopped before the end leaves it for the next open. Another
// program opening the book meanwhile waits for it and finds it done. A task is a procedure of
// the book, or the walk of the stock ledger (the program's own: a book of an earlier build asked
// for it as the procedure that walked it then).
void runTasks(const QSqlDatabase &db, const std::function<void(qint64, qint64)> &progress)
{
    if (!hasTable(db, QStringLiteral("TSchema_Tasks"))) {
        return;
    }
    // The walk of an earlier build's ledger, which places its documents first as far as its rows
    // show the order of their saves; and the walk of a ledger in the order the book keeps (a rule
    // of the walk changed). The first does what the second would, where both are asked for.
    const QStringList upgrades = {QStringLiteral("StockLedgerWalk"),
                                  QStringLiteral("P005_StockCostReplay")};
    const QString walkAgain = QStringLiteral("StockLedgerWalkAgain");
    const QStringList walks = upgrades + QStringList{walkAgain};
    for (;;) {
        sql::Transaction transaction(db);
        sql::lockForAllocation(db, QStringLiteral("TSchema_Tasks"));
        settleForWholeTables(db);
        if (sql::isServer(db)) {
            // A task makes the stock's figures again: a save of goods on another computer waits
            // for it where it takes its goods, before it reads a stock the task rewrites.
            sql::exec(db, QStringLiteral("LOCK TABLE T001_Goods, T005_StockLedger, "
                                         "T005_GoodsStock IN EXCLUSIVE MODE"));
        }
        const QVariant task = sql::scalar(
            db, QStringLiteral("SELECT Task_Procedure FROM TSchema_Tasks ORDER BY Task_Procedure"));
        if (task.isNull()) {
            return;
        }
        if (walks.contains(task.toString(), Qt::CaseInsensitive)) {
            const QVariant upgrade = sql::scalar(
                db,
                QStringLiteral("SELECT COUNT(*) FROM TSchema_Tasks WHERE Task_Procedure IN "
                               "(?, ?)"),
                {upgrades.at(0), upgrades.at(1)});
            if (upgrade.toInt() > 0) {
                stock::upgradeLedger(db, progress);
            } else {
                stock::walkLedger(db, progress);
            }
            for (const QString &walk : walks) {
                sql::exec(db, QStringLiteral("DELETE FROM TSchema_Tasks WHERE Task_Procedure = ?"),
                          {walk});
            }
        } else {
            sql::callProcedure(db, task.toString());
            sql::exec(db, QStringLiteral("DELETE FROM TSchema_Tasks WHERE Task_Procedure = ?"),
                      {task});
        }
        transaction.commit();
    }
}

// An earlier script's walk of the cost rule over the ledger (its work tables T005_CostWalk,
// T005_CostMet and T005_CostSet, and the statements that write from them) is not walked where a
// later script of the same migration has the book's replay of the stock's rules run after it:
// the replay makes every value and cost the walk would, from the ledger as the scripts leave it.
// Nor are the kept stocks summed from the ledger there: the replay makes them anew.
void skipReplayedWalks(QList<Step> &steps)
{
    static const QRegularExpression replay(
        QStringLiteral(
            "^INSERT\\s+INTO\\s+TSchema_Tasks\\b.*'(P005_StockCostReplay|StockLedgerWalk)'"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression walk(QStringLiteral("\\bT005_Cost(Walk|Met|Set)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kept(
        QStringLiteral("^(INSERT\\s+INTO|DELETE\\s+FROM)\\s+T005_(Store)?GoodsStock\\b"),
        QRegularExpression::CaseInsensitiveOption);
    int replayedBy = -1;
    for (const Step &step : std::as_const(steps)) {
        if (replay.match(step.text).hasMatch()) {
            replayedBy = std::max(replayedBy, step.script);
        }
    }
    for (Step &step : steps) {
        if (step.script < replayedBy &&
            (walk.match(step.text).hasMatch() || kept.match(step.text).hasMatch())) {
            step.runs = false;
        }
    }
}

} // namespace

NewerSchema::NewerSchema()
    : sql::Error(QStringLiteral("这个套帐已经被新版本的程序升级过, 本电脑上的程序版本较旧, "
                                "不能打开它. 请先升级本电脑上的程序, 再打开这个套帐. "
                                "套帐没有任何改动."))
{
}

// The scripts are numbered in ranges, one per part of the program, and a part may land after
// one numbered above it: so a book takes every script it has not recorded, not only those above
// its highest version. The scripts a book takes run in one transaction: a book whose upgrade
// stopped is at the version it had, and what one script makes only for a later one to undo is
// never made (skipPassingIndexes).
void migrate(const QSqlDatabase &db, Schema schema, int upTo, const UpgradeProgress &progress)
{
    const sql::LongServerTask task; // a migration may rewrite a large table
    const int latest = latestVersion(schema);
    const int target = upTo < 0 ? latest : std::min(upTo, latest);
    if (schemaVersion(db, schema) > latest) {
        throw NewerSchema();
    }
    // A book brought to the newest version has its views made and runs the procedures its
    // scripts left: a step each after the scripts'.
    const bool toLatestBook = schema == Schema::Book && target == latest;
    const auto stepsOf = [toLatestBook](qsizetype scripts) {
        return int(scripts) + (toLatestBook ? 2 : 0);
    };
    const auto tell = [&progress](int done, int of) {
        if (progress) {
            progress(done, of, 0.0);
        }
    };
    const qsizetype scriptsFound = pendingScripts(schema, target, appliedVersions(db)).size();
    // An upgrade stopped after its scripts left its procedures to this opening.
    const bool upgrades = scriptsFound > 0 || (toLatestBook && hasTasks(db));
    int totalSteps = stepsOf(scriptsFound);
    // A window that shows the upgrade paints through its statements too.
    std::optional<sql::KeepWindowsPainted> painted;
    if (upgrades) {
        tell(0, totalSteps);
        if (progress) {
            painted.emplace(db);
        }
    }
    if (scriptsFound > 0) {
        // The pages a script frees (a table rewritten, an index made anew) hold what the book
        // holds still: not zeroed one by one, which wrote a ledger's worth again, while what a
        // page written keeps of deleted rows is. The connection's own setting comes back after.
        QVariant secureDelete;
        if (!sql::isServer(db)) {
            secureDelete = sql::scalar(db, QStringLiteral("PRAGMA secure_delete"));
            sql::exec(db, QStringLiteral("PRAGMA secure_delete = FAST"));
        }
        const auto restore = qScopeGuard([&] {
            if (secureDelete.isValid()) {
                try {
                    sql::exec(
                        db, QStringLiteral("PRAGMA secure_delete = %1").arg(secureDelete.toInt()));
                } catch (const sql::Error &) {
                    // A connection that failed keeps it until it closes.
                }
            }
        });
        sql::Transaction transaction(db);
        // Another program may have brought the database on while this one waited.
        const QList<Script> pending = pendingScripts(schema, target, appliedVersions(db));
        if (pending.size() != scriptsFound) {
            totalSteps = stepsOf(pending.size());
            tell(0, totalSteps);
        }
        settleForWholeTables(db);
        ensureVersionTable(db);
        QList<Step> steps;
        for (int i = 0; i < pending.size(); ++i) {
            for (const QString &statement : sql::splitStatements(readText(pending.at(i).path))) {
                steps.append({i, statement});
            }
        }
        skipPassingIndexes(steps);
        skipReplayedWalks(steps);
        for (int i = 0; i < pending.size(); ++i) {
            QStringList statements;
            for (const Step &step : std::as_const(steps)) {
                if (step.script == i && step.runs) {
                    statements.append(step.text);
                }
            }
            if (!statements.isEmpty()) {
                sql::runScript(db, statements.join(QStringLiteral(";\n")));
            }
            const Script &script = pending.at(i);
            sql::exec(
                db,
                QStringLiteral("INSERT INTO TSchema_Version (Version, Kind, Script, "
                               "Applied_Date) VALUES (?, ?, ?, ?)"),
                {script.version, kindName(schema), script.name, QDateTime::currentDateTime()});
            tell(i + 1, totalSteps);
        }
        if (hasTable(db, QStringLiteral("TSchema_Views"))) {
            sql::exec(db, QStringLiteral("DELETE FROM TSchema_Views"));
        }
        transaction.commit();
    }
    // The kinds' views name the tables of every script: a book brought only part of the way
    // keeps the views its scripts made.
    if (toLatestBook) {
        makeKindViews(db);
        if (upgrades) {
            tell(totalSteps - 1, totalSteps);
        }
        runTasks(db, [&](qint64 walked, qint64 all) {
            if (upgrades && progress && all > 0) {
                progress(totalSteps - 1, totalSteps, double(walked) / double(all));
            }
        });
        if (upgrades) {
            tell(totalSteps, totalSteps);
        }
    }
}

QSqlDatabase openBook(const QString &database, const QString &connectionName,
                      const UpgradeProgress &progress)
{
    QSqlDatabase db = sql::engine().open(database, connectionName);
    try {
        migrate(db, Schema::Book, -1, progress);
    } catch (...) {
        db.close();
        throw;
    }
    return db;
}

SystemConnection::SystemConnection() : sql::ScopedConnection(QLatin1String(SystemDatabase))
{
    migrate(db(), Schema::System);
    // A lost catalog of the embedded engine was made again from its data folder: the books the
    // list keeps in folders of their own are found where the list says they are.
    auto *embedded = dynamic_cast<sql::EmbeddedEngine *>(&sql::engine());
    if (embedded && embedded->takeCatalogRebuilt()) {
        QSqlQuery books = sql::exec(db(), QStringLiteral("SELECT T1, t3 FROM T0009"));
        while (books.next()) {
            const QString name = books.value(0).toString();
            const QString folder = books.value(1).toString().trimmed();
            if (!folder.isEmpty() && !embedded->exists(name)) {
                embedded->adopt(name, QDir(folder).filePath(name + QStringLiteral(".db")));
            }
        }
    }
}

QString bookIdentity(const QSqlDatabase &db)
{
    if (!hasTable(db, QStringLiteral("TBook_Identity"))) {
        return {};
    }
    return sql::scalar(db, QStringLiteral("SELECT Book_Key FROM TBook_Identity ORDER BY Book_Key"))
        .toString();
}

QString ensureBookIdentity(const QSqlDatabase &db)
{
    sql::Transaction transaction(db);
    sql::lockForAllocation(db, QStringLiteral("TBook_Identity"));
    QString key = bookIdentity(db);
    if (key.isEmpty()) {
        key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sql::exec(db, QStringLiteral("INSERT INTO TBook_Identity (Book_Key) VALUES (?)"), {key});
    }
    transaction.commit();
    return key;
}

void backupDatabase(sql::Engine &engine, const QString &database, const QString &file, bool replace)
{
    if (database.compare(QLatin1String(SystemDatabase), Qt::CaseInsensitive) != 0 &&
        engine.exists(database)) {
        sql::ScopedConnection book(database, engine);
        if (hasTable(book.db(), QStringLiteral("TBook_Identity"))) {
            ensureBookIdentity(book.db());
        }
    }
    engine.backup(database, file, replace);
}

void buildTemplates(sql::Engine &engine, const QString &folder)
{
    const QDir out(folder);
    buildTemplate(engine, QStringLiteral("norlo_template_system"), Schema::System,
                  QStringLiteral(":/book/seed/system"), out.filePath(SystemTemplate));
    buildTemplate(engine, QStringLiteral("norlo_template_empty"), Schema::Book, QString(),
                  out.filePath(EmptyBookTemplate));
    buildTemplate(engine, QStringLiteral("norlo_template_sample"), Schema::Book,
                  QStringLiteral(":/book/seed"), out.filePath(SampleBookTemplate));
}

} // namespace book
