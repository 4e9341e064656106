/*
 * Fills a report template with made-up records and shows the resulting pages beside the design
 * being edited. showTemplate gives the template to the report and runs it, and fetch answers the
 * report's FetchRecord signal by appending the sample records. The printer takes its page set-up
 * from the same template, after which the view is told to repaint. Painting is left to a Renderer
 * made for each paint request, which draws from whatever the report holds at that moment, so the
 * report has to be run before the view is refreshed.
 */
#include "platform/report/design/designpreview.h"

#include "platform/report/renderer.h"
#include "platform/report/report.h"

#include <QDateTime>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace report::design {

DesignPreview::DesignPreview(QWidget *parent)
    : QWidget(parent), m_report(new report::Report(this)),
      m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("预览（示例数据）"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    bar->addWidget(title);
    bar->addStretch();
    // The view only borrows the printer; m_printer keeps it alive, and showTemplate changes its
    // page set-up through that same object.
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("PreviewPane"));
    // Each call appends to the bar at once, so the order of the calls is the order on screen; the
    // page label is added between two calls to stand between the paging buttons.
    const auto button = [this, bar](const QString &text, const QString &name, auto slot) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
    };
    // Pages count from 1, and the view ignores a number outside its pages, so neither paging
    // button checks a bound.
    button(QStringLiteral("上一页"), QStringLiteral("Cmd_PreviewPrior"),
           [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("L_PreviewPages"));
    bar->addWidget(m_pageLabel);
    button(QStringLiteral("下一页"), QStringLiteral("Cmd_PreviewNext"),
           [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    button(QStringLiteral("适合宽度"), QStringLiteral("Cmd_PreviewFitWidth"),
           [this] { m_view->fitToWidth(); });
    button(QStringLiteral("整页"), QStringLiteral("Cmd_PreviewWholePage"),
           [this] { m_view->fitInView(); });
    button(QStringLiteral("放大"), QStringLiteral("Cmd_PreviewZoomIn"),
           [this] { m_view->zoomIn(); });
    button(QStringLiteral("缩小"), QStringLiteral("Cmd_PreviewZoomOut"),
           [this] { m_view->zoomOut(); });
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    connect(m_report, &report::Report::FetchRecord, this, &DesignPreview::fetch);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { report::Renderer(*m_report).render(printer); });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &DesignPreview::updatePageLabel);
    // Fitted to its width, the page view's scroll bars could come and go for ever at some
    // sizes: the upright one stays, so the width the page is fitted to holds still.
    if (auto *pages = m_view->findChild<QGraphicsView *>()) {
        pages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    m_view->fitToWidth();
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
DesignPreview::~DesignPreview() = default;

void DesignPreview::showTemplate(const report::ReportTemplate &t)
{
    m_report->setReportTemplate(t);
    m_report->run(report::Report::Output::Preview);
    // The page set-up must be on the printer before updatePreview, as the repaint lays the pages
    // out on the paper the printer has then.
    report::Renderer::setUp(t.page, *m_printer);
    m_view->updatePreview();
    updatePageLabel();
}

int DesignPreview::pageCount() const
{
    return m_view->pageCount();
}

void DesignPreview::updatePageLabel()
{
    m_pageLabel->setText(
        QStringLiteral("%1 / %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

// Made-up records: a column's field shows its title and the record's number, a field the
// groups go by changes every few records, other text fields show their own name, so that
// the designer sees where each field lands.
void DesignPreview::fetch()
{
    const report::ReportTemplate &t = m_report->reportTemplate();
    QHash<QString, QString> captions;
    // Keys are lower case so that field names match whatever their case. When two columns show the
    // same field, the later caption replaces the earlier one.
    for (const report::Column &c : t.grid.columns) {
        captions.insert(c.field.toLower(), c.caption.isEmpty() ? c.field : c.caption);
    }
    QSet<QString> groupFields;
    for (const report::Group &g : t.grid.groups) {
        groupFields.insert(g.byField.toLower());
    }
    const QDate today = QDate::currentDate();
    for (int i = 0; i < SampleRecords; ++i) {
        m_report->append();
        // The field's type decides the sample: the third record (i = 2) gets 3, 37.5, true and the
        // date two days from today at midnight.
        for (int f = 0; f < m_report->fieldCount(); ++f) {
            const QString name = m_report->fieldName(f);
            const QString key = name.toLower();
            QVariant value;
            switch (m_report->fieldType(f)) {
            case report::FieldType::Integer:
                value = i + 1;
                break;
            case report::FieldType::Float:
                value = (i + 1) * 12.5;
                break;
            case report::FieldType::Boolean:
                value = i % 2 == 0;
                break;
            case report::FieldType::DateTime:
                value = QDateTime(today.addDays(i), QTime(0, 0));
                break;
            case report::FieldType::Text:
                // Groups are tested before captions, because a group field may be a column too and
                // must then repeat its value. With 12 records in fours, i / 4 + 1 gives 1 for i =
                // 0 to 3, then 2, then 3: three groups of four.
                if (groupFields.contains(key)) {
                    value = captions.value(key, name) + QString::number(i / SampleGroupSize + 1);
                } else if (captions.contains(key)) {
                    value = captions.value(key) + QString::number(i + 1);
                } else {
                    value = name;
                }
                break;
            }
            m_report->setFieldValue(f, value);
        }
        m_report->post();
    }
}

} // namespace report::design
