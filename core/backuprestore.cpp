/*
 * Writes backups of the chosen book, records them in TFile_Bak and restores one picked from a
 * list. backupChosenBook writes the file first and then its record; the record holds a bare file
 * name, which the restore window joins to its own backup folder. The window loads the latest
 * records when it is built, and OK restores the selected row into the book of the current session.
 */
#include "core/backuprestore.h"

#include "book/book.h"
#include "core/admindialog.h"
#include "core/numbering.h"
#include "core/servertasks.h"
#include "core/session.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/privatefiles.h"
#include "platform/sql/engine.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Capital MM is the month and small mm the minutes; HH counts 24 hours.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

namespace backups {
namespace {

const QString Title = QStringLiteral("提示");

} // namespace

QString fileName(const QString &database, const QDateTime &at, int copy)
{
    // Copy 1 adds nothing to the name; copy 2 puts _2 before .bak. The time goes down to the
    // second, so two backups of a book within one second differ only by this number.
    return QStringLiteral("Norlo_") + database + u'_' +
           at.toString(QStringLiteral("yyyyMMddHHmmss")) +
           (copy > 1 ? QStringLiteral("_%1").arg(copy) : QString()) + QStringLiteral(".bak");
}

void record(const QSqlDatabase &db, const QString &file, const QDateTime &at, const QString &user)
{
    sql::Transaction transaction(db);
    // The id is drawn inside the transaction, so that number and row are committed together. An
    // error in the insert leaves before commit is reached.
    const qint64 id = NextId(db, QStringLiteral("TFile_Bak"), QStringLiteral("Bak_ID"));
    sql::exec(db,
              QStringLiteral("INSERT INTO TFile_Bak (Bak_ID, Bak_DBName, Bak_DBpath, Bak_time, "
                             "Bak_user) VALUES (?, ?, ?, ?, ?)"),
              {id, QStringLiteral("Norlo_DB"), file, at, user});
    transaction.commit();
}

QList<Record> latest(const QSqlDatabase &db, int count)
{
    // Bak_time holds whole seconds, so two backups can tie; the higher Bak_ID, the later record,
    // then comes first.
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("SELECT Bak_ID, Bak_DBName, Bak_DBpath, Bak_time, "
                                           "Bak_user FROM TFile_Bak "
                                           "ORDER BY Bak_time DESC, Bak_ID DESC LIMIT ?"),
                            {count});
    QList<Record> records;
    while (q.next()) {
        records.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        sql::dateTime(q.value(3)), q.value(4).toString()});
    }
    return records;
}

// Returns true once the backup file is written, even if its record could not be saved.
bool backupChosenBook(const QString &folder, const QDateTime &at, QWidget *parent)
{
    // Whole seconds: the name and the record tell the same moment.
    const QDateTime time = at.addMSecs(-at.time().msec());
    const QString database = session().currentDatabase;
    privatefiles::makeFolder(folder); // a failure shows as the backup's own error
    // The name tells the book; a backup never replaces another one (of this book a moment ago,
    // or of another book in the shared folder).
    QString name;
    QString error;
    // Only a name already taken leads to another try. If copy 1 exists, error is set and copy 2 is
    // tried; its success clears error again. Any other error ends the loop at once, and after 100
    // taken names the last error remains and is reported as a failed backup.
    for (int copy = 1; copy <= 100; ++copy) {
        name = fileName(database, time, copy);
        try {
            book::backupDatabase(sql::engine(), database, QDir(folder).filePath(name), false);
            error.clear();
            break;
        } catch (const sql::Error &e) {
            error = e.message();
            if (e.kind() != sql::Error::Kind::Exists) {
                break;
            }
        }
    }
    if (!error.isEmpty()) {
        msg::warn(QStringLiteral("提示：数据库备份失败.") + error, Title, parent);
        return false;
    }
    msg::warn(QStringLiteral("提示：备份文件名") + name + QStringLiteral(", 数据库备份成功."),
              Title, parent);
    // The file exists by now, so a failure here gets its own message and does not turn the backup
    // into a failure.
    try {
        record(sql::mainConnection(), name, time, session().currentUserName);
    } catch (const sql::Error &e) {
        msg::error(QStringLiteral("提示：备份记录保存失败,") + e.message(), Title, parent);
    }
    return true;
}

} // namespace backups

File_Restoredatabase::File_Restoredatabase(const QString &backupFolder, QWidget *parent)
    : QDialog(parent), m_folder(backupFolder)
{
    setObjectName(QStringLiteral("File_Restoredatabase"));
    setWindowTitle(QStringLiteral("还原数据库"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (parent) {
        setWindowIcon(parent->windowIcon());
    }

    m_fg = new Grid;
    m_fg->setObjectName(QStringLiteral("FG"));
    m_fg->setCols(6);
    m_fg->setRows(1);
    // The order of the columns is that of the rows made in uShowRs, and cmdOK reads the file name
    // from column 3; change the three together.
    const QString captions[] = {QStringLiteral("ID"),          QStringLiteral("序  号"),
                                QStringLiteral("数据库名称"),  QStringLiteral("数据文件"),
                                QStringLiteral("备 份 时 间"), QStringLiteral("操作用户")};
    // Widths in twips, 1440 to the inch: 600 is 40 pixels at 96 dpi.
    const int widths[] = {600, 800, 1500, 3300, 2400, 1300};
    for (int col = 0; col < 6; ++col) {
        m_fg->setTextMatrix(0, col, captions[col]);
        m_fg->setColWidthTwips(col, widths[col]);
    }
    m_fg->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fg->setSelectionMode(QAbstractItemView::SingleSelection);

    // The row has no parent yet; its buttons pass to the dialog when the row is added to the
    // dialog's layout below.
    auto *buttons = new QHBoxLayout;
    admin::addButton(buttons, "CMD_ADD", QStringLiteral("新  增(&A)")); // has no action
    buttons->addStretch();
    QPushButton *ok = admin::addButton(buttons, "CMD_OK", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = admin::addButton(buttons, "CMD_CANCEL", QStringLiteral("取  消(&X)"));
    connect(ok, &QPushButton::clicked, this, &File_Restoredatabase::cmdOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fg, 1);
    layout->addLayout(buttons);
    resize(720, 420);
    uShowRs();
}

void File_Restoredatabase::uShowRs()
{
    // Cut back to the heading row first, so that a failed read shows an empty list and not old
    // records.
    m_fg->setRows(1);
    try {
        QList<QStringList> rows;
        int n = 0;
        // The second column is a running number, not the id: the newest record gets 0001, the next
        // 0002.
        for (const backups::Record &r : backups::latest(sql::mainConnection())) {
            rows.append({QString::number(r.id),
                         QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0')), r.dbName, r.file,
                         r.time.toString(TimeFormat), r.user});
        }
        m_fg->setData(rows);
    } catch (const sql::Error &e) {
        msg::error(e.message(), QStringLiteral("提示"), this);
    }
    StripeGridRows(m_fg);
}

void File_Restoredatabase::cmdOK()
{
    const int row = m_fg->row();
    // Row 0 is the heading, so a list without records or a selection on the heading has nothing to
    // restore.
    if (m_fg->rows() <= 1 || row < 1) {
        msg::info(QStringLiteral("提示：没有选择要还原的备份!"), QStringLiteral("提示"), this);
        return;
    }
    if (!msg::ask(QStringLiteral("提示：确认要还原数据库吗？在此之后的数据将会丢失!"),
                  QStringLiteral("提示信息"), msg::Icon::Question, this)) {
        return;
    }
    // Only a file of the backup folder is restored, whatever the record names.
    const QString file = QFileInfo(m_fg->textMatrix(row, 3).trimmed()).fileName();
    // A record naming /old/a.bak with the folder /bak gives /bak/a.bak. The target is the current
    // book, not the database name in the row. An empty result means success; any other text is the
    // error and is shown as it is.
    const QString result = RestoreDatabase(QDir(m_folder).filePath(file), session().currentDatabase,
                                           QString(), 1, true);
    msg::info(result.isEmpty() ? QStringLiteral("数据库还原成功!") : result,
              QStringLiteral("数据库还原提示信息"), this);
}
