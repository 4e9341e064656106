/*
 * Lists the recorded backups and restores the chosen one over the current database. listBackups()
 * fills m_records and the grid together, and restoreChosenBackup() goes from the grid's current
 * row back to the record by position, so the two must keep the same order. fileOf() turns a record
 * into a path on this computer for both of them. A restore goes through only after the row, the
 * file and the user's answer have been checked in that order.
 */
#include "core/admin/restoredatabasedialog.h"

#include "core/admin/backups.h"
#include "core/admin/dialogframe.h"
#include "core/servertasks.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

RestoreDatabaseDialog::RestoreDatabaseDialog(const QString &backupFolder, QWidget *parent)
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
    // Row 0 carries the captions, so the first backup stands in row 1.
    m_fg->setRows(1);
    const QString captions[] = {QStringLiteral("ID"),          QStringLiteral("序  号"),
                                QStringLiteral("数据库名称"),  QStringLiteral("数据文件"),
                                QStringLiteral("备 份 时 间"), QStringLiteral("操作用户")};
    const int widths[] = {600, 800, 1500, 3300, 2400, 1300};
    for (int col = 0; col < 6; ++col) {
        m_fg->setTextMatrix(0, col, captions[col]);
        m_fg->setColWidthTwips(col, widths[col]);
    }
    m_fg->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fg->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *buttons = new QHBoxLayout;
    admin::addButton(buttons, "CMD_ADD", QStringLiteral("新  增(&A)")); // has no action
    buttons->addStretch();
    QPushButton *ok = admin::addButton(buttons, "CMD_OK", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = admin::addButton(buttons, "CMD_CANCEL", QStringLiteral("取  消(&X)"));
    connect(ok, &QPushButton::clicked, this, &RestoreDatabaseDialog::restoreChosenBackup);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fg, 1);
    layout->addLayout(buttons);
    resize(720, 420);
    // Needs the grid and its captions in place, so it runs at the end.
    listBackups();
}

void RestoreDatabaseDialog::listBackups()
{
    // Grid and records are emptied together before the read. If the query throws, both stay empty
    // and no old row can be matched with a missing record.
    m_fg->setRows(1);
    m_records.clear();
    try {
        QList<QStringList> rows;
        int n = 0;
        m_records = backups::latest(sql::mainConnection());
        for (const backups::Record &r : std::as_const(m_records)) {
            const bool here = QFileInfo(fileOf(r)).isFile();
            // The first cell is the record's id, the second a running number padded to four
            // digits: the first row shows 0001 and the twelfth 0012, whatever their ids are.
            rows.append({QString::number(r.id),
                         QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0')), r.dbName,
                         here ? r.file : r.file + QStringLiteral(" (本机没有这个文件)"),
                         r.time.toString(TimeFormat), r.user});
        }
        m_fg->setData(rows);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
    stripeGridRows(m_fg);
}

QString RestoreDatabaseDialog::fileOf(const backups::Record &record) const
{
    // Only a file of the backup folder is restored, whatever the record names.
    return QDir(m_folder).filePath(QFileInfo(record.file.trimmed()).fileName());
}

void RestoreDatabaseDialog::restoreChosenBackup()
{
    const int row = m_fg->row();
    // Rows count from 1 and records from 0, so row 3 means m_records.at(2). The test against
    // m_records.size() keeps that index within the list.
    if (m_fg->rows() <= 1 || row < 1 || row > m_records.size()) {
        msg::info(QStringLiteral("提示：没有选择要还原的备份!"), QStringLiteral("提示"), this);
        return;
    }
    const backups::Record &record = m_records.at(row - 1);
    const QString file = fileOf(record);
    // Tested again although the list already marked missing files, because a file may have come or
    // gone since the list was read.
    if (!QFileInfo(file).isFile()) {
        // A server's book is backed up by every computer that works on it, each into its own
        // folder.
        msg::info(QStringLiteral("备份文件%1不在本机的备份文件夹%2中: 这个备份是操作用户%3在 %4 "
                                 "做的, 多半在做备份的那台电脑上. 请在那台电脑上还原, "
                                 "或把这个文件复制到本机的备份文件夹后再还原.")
                      .arg(record.file, QDir::toNativeSeparators(m_folder), record.user,
                           record.time.toString(TimeFormat)),
                  QStringLiteral("数据库还原提示信息"), this);
        return;
    }
    // Asked only once the file is known to be there, so nobody confirms a restore that could not
    // start.
    if (!msg::ask(QStringLiteral("提示：确认要还原数据库吗？在此之后的数据将会丢失!"),
                  QStringLiteral("提示信息"), msg::Icon::Question, this, msg::No)) {
        return;
    }
    // An empty string means success; any other text is the reason for the failure and is shown to
    // the user as it stands.
    const QString result = restoreDatabase(file, session().currentDatabase, QString(), 1, true);
    if (result.isEmpty()) {
        // The open lists showed the book before the restore, whose ids are given out again.
        windows::refreshOpenLists();
    }
    msg::info(result.isEmpty() ? QStringLiteral("数据库还原成功!") : result,
              QStringLiteral("数据库还原提示信息"), this);
}
