#include "core/reports/reportwindow.h"

#include "core/daterangebar.h"
#include "core/shell/windowregistry.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

namespace reports {
namespace {

const QString StartMark = QStringLiteral("{start}");
const QString EndMark = QStringLiteral("{end}");

// Puts a '?' for each {start} and {end} of the text, in the order they stand, and their days
// behind the values.
QString bindRange(QString text, const QDate &start, const QDate &endAfter, QVariantList &params)
{
    qsizetype at = 0;
    while (true) {
        const qsizetype s = text.indexOf(StartMark, at);
        const qsizetype e = text.indexOf(EndMark, at);
        if (s < 0 && e < 0) {
            return text;
        }
        const bool isStart = e < 0 || (s >= 0 && s < e);
        const qsizetype pos = isStart ? s : e;
        text.replace(pos, isStart ? StartMark.size() : EndMark.size(), QStringLiteral("?"));
        params.append(isStart ? start : endAfter);
        at = pos + 1;
    }
}

// The text of a book procedure as a source of rows: its :1 and :2 the range's marks.
QString procedureSource(const QString &name)
{
    QFile file(QStringLiteral(":/book/procedures/%1.sql").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        throw sql::Error(QStringLiteral("找不到存储过程: %1").arg(name));
    }
    // Its comments go, which name the arguments too.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeIf([](const QString &line) { return line.trimmed().startsWith(u"--"); });
    QString text = lines.join(u'\n');
    static const QRegularExpression first(QStringLiteral(":1(?!\\d)"));
    static const QRegularExpression second(QStringLiteral(":2(?!\\d)"));
    text.replace(first, StartMark).replace(second, EndMark);
    return QStringLiteral("(%1\n) norlo_source").arg(text.trimmed());
}

// The terms of an ORDER BY: split at the commas outside parentheses.
QStringList orderTerms(const QString &orderBy)
{
    QStringList terms;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < orderBy.size(); ++i) {
        const QChar c = orderBy.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            terms.append(orderBy.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    terms.append(orderBy.mid(start).trimmed());
    terms.removeAll(QString());
    return terms;
}

// Whether the text names the column as a word of its own (v.T_Goods_No names T_Goods_No).
bool namesColumn(const QString &text, const QString &column)
{
    const QRegularExpression word(QStringLiteral("(^|[^A-Za-z0-9_])%1($|[^A-Za-z0-9_])")
                                      .arg(QRegularExpression::escape(column)),
                                  QRegularExpression::CaseInsensitiveOption);
    return text.contains(word);
}

} // namespace

QString groupedOrder(const QString &select, const QString &orderBy, const QStringList &groups)
{
    // Only the columns the query gives can order it (a template may group by a field of its own).
    QStringList columns;
    for (const QString &group : groups) {
        if (!group.isEmpty() && namesColumn(select, group)) {
            columns.append(group);
        }
    }
    if (columns.isEmpty()) {
        return orderBy;
    }
    // An order that starts with the group columns (or terms of them alone, as LENGTH(x), x)
    // keeps each group together already.
    QStringList missing = columns;
    for (const QString &term : orderTerms(orderBy)) {
        bool named = false;
        for (const QString &column : std::as_const(columns)) {
            if (namesColumn(term, column)) {
                named = true;
                missing.removeAll(column);
            }
        }
        if (!named || missing.isEmpty()) {
            break;
        }
    }
    if (missing.isEmpty()) {
        return orderBy;
    }
    const QString lead = columns.join(QStringLiteral(", "));
    return orderBy.isEmpty() ? lead : lead + QStringLiteral(", ") + orderBy;
}

ReportWindow::ReportWindow(ReportWindowConfig config, QWidget *parent)
    : frames::CatalogListWindow(config.window, parent), m_report(std::move(config))
{
}

void ReportWindow::addSearchBarLead(QWidget *panel, QHBoxLayout *row)
{
    if (!m_report.dateRange) {
        return;
    }
    const DateRangeBar dates = addDateRangeBar(row, panel, QStringLiteral("日  期"));
    m_start = dates.start;
    m_end = dates.end;
}

QWidget *ReportWindow::createBody()
{
    QWidget *body = frames::CatalogListWindow::createBody();
    // The search field's text is empty when the window has opened: no search until one is
    // chosen.
    searchFieldBox()->setEditText(QString());
    if (m_report.queryButton && !byProcedure()) {
        auto *panel = findChild<QWidget *>(QStringLiteral("P_Top"));
        auto *row = panel ? qobject_cast<QHBoxLayout *>(panel->layout()) : nullptr;
        if (row) {
            m_query = new QToolButton(panel);
            m_query->setObjectName(QStringLiteral("CMD_LISTFind"));
            m_query->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
            m_query->setToolTip(QStringLiteral("组合查询"));
            row->insertWidget(row->count() - 1, m_query);
            connect(m_query, &QToolButton::clicked, this,
                    [this] { windows::openQueryBuilder(objectName()); });
        }
    }
    report::Report *r = report();
    connect(r, &report::Report::FetchRecord, this, [this] {
        m_runStarted = false;
        m_runKey.clear();
        m_runQty = DecimalSum();
        m_runAmount = DecimalSum();
    });
    connect(r, &report::Report::BeforePostRecord, this, &ReportWindow::beforePost);
    if (m_report.running && (!m_report.running->openQtyParameter.isEmpty() ||
                             !m_report.running->openAmountParameter.isEmpty())) {
        // At a group's start its first record is current: its goods' or partner's own opening.
        connect(r, &report::Report::GroupBegin, this, [this, r](int) {
            const RunningBalance &b = *m_report.running;
            if (!b.openQtyParameter.isEmpty()) {
                r->setParameter(b.openQtyParameter, r->fieldAsFloat(b.openQty));
            }
            if (!b.openAmountParameter.isEmpty()) {
                r->setParameter(b.openAmountParameter, r->fieldAsFloat(b.openAmount));
            }
        });
    }
    if (m_report.red) {
        connect(r, &report::Report::SectionFormat, this, &ReportWindow::colourRed);
    }
    if (m_report.editButtonsOff) {
        // The frame enables them by the rights whenever the current record changes.
        for (const char *key : {"M_ADD", "M_EDIT", "M_DEL"}) {
            QAction *action = button(QLatin1String(key));
            if (!action) {
                continue;
            }
            action->setEnabled(false);
            connect(action, &QAction::changed, this, [action] {
                if (action->isEnabled()) {
                    action->setEnabled(false);
                }
            });
        }
    }
    return body;
}

void ReportWindow::colourRed(report::FormattedSection *section)
{
    // Cells the template lacks are passed over.
    const RedRule &rule = *m_report.red;
    const report::Report *r = report();
    if (section->isDetail()) {
        const bool negative = r->fieldAsFloat(rule.column) < 0;
        for (const QString &cell : rule.cells) {
            const bool own =
                rule.ownCells.contains(cell, Qt::CaseInsensitive) && r->fieldAsFloat(cell) < 0;
            section->setTextColor(cell, negative || own ? Qt::red : Qt::black);
        }
    } else if (section->kind() == report::FormattedSection::GroupFooter && section->group() == 0) {
        for (const QString &box : rule.groupSums) {
            if (section->contains(box)) {
                const bool negative = section->value(box).toDouble() < 0;
                section->setTextColor(box, negative ? Qt::red : Qt::black);
            }
        }
    }
}

void ReportWindow::beforePost()
{
    report::Report *r = report();
    if (m_start) {
        r->setFieldDate(QStringLiteral("FristDate"), m_start->date());
        r->setFieldDate(QStringLiteral("LastDate"), m_end->date());
    }
    if (!m_report.running) {
        return;
    }
    // The records come in the query's order, each once: the balance is carried, never summed
    // again from earlier rows, and carried as a decimal, so that a balance of cents stays cents.
    const RunningBalance &b = *m_report.running;
    const QString key = r->fieldAsText(b.key);
    const bool withQty = !b.quantity.isEmpty();
    if (!m_runStarted || key != m_runKey) {
        m_runStarted = true;
        m_runKey = key;
        m_runQty = DecimalSum();
        m_runAmount = DecimalSum();
        if (withQty) {
            m_runQty.add(r->fieldAsFloat(b.openQty));
        }
        m_runAmount.add(r->fieldAsFloat(b.openAmount));
    }
    m_runAmount.add(r->fieldAsFloat(b.amount));
    for (const QString &lowers : b.amountLowers) {
        m_runAmount.add(-r->fieldAsFloat(lowers));
    }
    if (withQty) {
        m_runQty.add(r->fieldAsFloat(b.quantity));
        r->setFieldFloat(b.runQty, m_runQty.value());
    }
    const double amount = m_runAmount.value();
    r->setFieldFloat(b.runAmount, amount);
    for (const QString &also : b.runAmountAlso) {
        r->setFieldFloat(also, amount);
    }
}

QString ReportWindow::statement(QVariantList &params) const
{
    const QDate start = m_start ? m_start->date() : QDate();
    const QDate end = m_end ? m_end->date() : QDate();
    // The template's groups start again at every change of their field: the rows come ordered
    // by the group columns first, so that each group is one block.
    ReportWindowConfig config = m_report;
    QStringList groups;
    for (const report::Group &group : report()->reportTemplate().grid.groups) {
        groups.append(group.byField);
    }
    config.orderBy = groupedOrder(config.select, config.orderBy, groups);
    return reportStatement(sql::mainConnection(), config, start, end, m_condition, params);
}

QVariantList ReportWindow::procedureArguments(int searchIndex, const QString &searchText) const
{
    // A procedure over the range takes the dates before the search, as a document list's.
    QVariantList args;
    if (!m_start) {
        // No range to take.
    } else if (m_report.procedureRange == ProcedureRange::WholeEnd) {
        // The whole end day, to its last second (times are kept to the second): a range
        // ending at 23:59:55 would leave the day's last sales out of the report.
        args << QDateTime(m_start->date(), QTime(0, 0, 0))
             << QDateTime(m_end->date(), QTime(23, 59, 59));
    } else if (m_report.procedureRange == ProcedureRange::Days) {
        args << m_start->date() << m_end->date();
    }
    args << QString::number(searchIndex) << searchText;
    return args;
}

sql::Reading ReportWindow::reading() const
{
    const bool sums =
        byProcedure() ? m_report.procedureSums : !m_report.groupBy.isEmpty() || m_report.sourceSums;
    return sums ? sql::Reading::Whole : sql::Reading::OnDemand;
}

QSqlQuery ReportWindow::fetchRows(int searchIndex, const QString &searchText)
{
    if (byProcedure()) {
        if (m_report.procedureRange == ProcedureRange::None || !m_start) {
            return frames::CatalogListWindow::fetchRows(searchIndex, searchText);
        }
        return sql::callListProcedure(sql::mainConnection(), m_report.window.listProcedure,
                                      procedureArguments(searchIndex, searchText), reading());
    }
    QVariantList params;
    const QString text = statement(params);
    return sql::openRows(sql::mainConnection(), text, params, reading());
}

void ReportWindow::searchFieldChosen(int index)
{
    // A list procedure's search follows the field as it is chosen; a query's waits for the
    // search button, unless the choice collects the search texts from the report, which it
    // fetches again as it stands.
    if (byProcedure()) {
        frames::CatalogListWindow::searchFieldChosen(index);
    } else if (m_report.searchTextsFromReport) {
        m_keepCondition = true;
        frames::CatalogListWindow::searchFieldChosen(index);
        m_keepCondition = false;
    }
}

void ReportWindow::applySearch()
{
    const QString caption = searchFieldBox()->currentText();
    for (const frames::SearchField &field : m_report.window.searchFields) {
        if (field.caption == caption) {
            // The column is the table's, never the user's; the text is a bound value and keeps
            // the LIKE meaning of % and _.
            const QString text =
                QStringLiteral("And ") + field.column + QStringLiteral(" {like} ?");
            m_condition = {sql::translate(sql::mainConnection(), text), {searchText() + u'%'}};
            return;
        }
    }
    m_condition = {};
}

void ReportWindow::refreshList()
{
    if (!byProcedure() && !m_keepCondition) {
        applySearch();
    }
    frames::CatalogListWindow::refreshList();
}

void ReportWindow::setQueryCondition(const windows::QueryCondition &condition)
{
    m_condition = condition;
}

void ReportWindow::refreshQuery()
{
    frames::CatalogListWindow::refreshList();
}

QString reportStatement(const QSqlDatabase &db, const ReportWindowConfig &config,
                        const QDate &start, const QDate &end,
                        const windows::QueryCondition &condition, QVariantList &params)
{
    const QDate endAfter = end.isValid() ? end.addDays(1) : QDate();
    QString text =
        QStringLiteral("SELECT ") + bindRange(config.select, start, endAfter, params) +
        QStringLiteral(" FROM ") +
        bindRange(config.sourceProcedure.isEmpty() ? config.source
                                                   : procedureSource(config.sourceProcedure),
                  start, endAfter, params) +
        QStringLiteral(" WHERE 1 = 1");
    if (!config.dateColumn.isEmpty() && start.isValid()) {
        text += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(config.dateColumn);
        params << start << endAfter;
    }
    text = sql::translate(db, text);
    condition.appendTo(text, params);
    if (!config.groupBy.isEmpty()) {
        text += QStringLiteral(" GROUP BY ") + config.groupBy;
    }
    if (!config.orderBy.isEmpty()) {
        text += QStringLiteral(" ORDER BY ") + config.orderBy;
    }
    return text;
}

frames::ListWindowConfig reportWindowFrame(const char *name, const char *caption,
                                           const char *menuKey, const char *templateFile,
                                           QList<frames::SearchField> searchFields)
{
    frames::ListWindowConfig w;
    w.name = QString::fromUtf8(name);
    w.caption = QString::fromUtf8(caption);
    w.menuKey = QString::fromUtf8(menuKey);
    w.templateFile = QString::fromUtf8(templateFile);
    w.searchFields = std::move(searchFields);
    w.toolBar = frames::ToolBar::Ten;
    w.editsCurrentRow = false;
    return w;
}

void registerReportWindows(const QList<ReportWindowConfig> &configs)
{
    for (const ReportWindowConfig &config : configs) {
        windows::registerWindow({config.window.name, config.window.menuKey, windows::Kind::Child,
                                 [config](QWidget *parent) -> QWidget * {
                                     auto *window = new ReportWindow(config, parent);
                                     window->load();
                                     return window;
                                 }});
    }
}

} // namespace reports
