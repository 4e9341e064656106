/*
 * Shows a drawn title band for a set time and then tells the start-up to go on. The clock, a left
 * press and a close of the window all end in finish(), which lets just the first of them through
 * and emits finished once. The pictures are child widgets with a paint function each, laid out
 * anew on every resize. The window deletes itself after closing, so its creator must not.
 */
#include "core/startup/splashwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int SplashHeight = 240;

SplashWindow::Clock &testClock()
{
    static SplashWindow::Clock clock;
    return clock;
}

// Asked when a splash starts, so a clock set later does not touch one that is already waiting.
SplashWindow::Clock splashClock()
{
    if (testClock()) {
        return testClock();
    }
    return [](int ms, QObject *context, std::function<void()> elapsed) {
        QTimer::singleShot(ms, context, std::move(elapsed));
    };
}

// A picture drawn by a function of its own, so the splash needs no image files.
class Picture : public QWidget
{
public:
    using Paint = void (*)(QPainter &p, const QWidget &w);
    Picture(QWidget *parent, const char *name, Paint paint) : QWidget(parent), m_paint(paint)
    {
        setObjectName(QLatin1String(name));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_paint(p, *this);
    }

private:
    Paint m_paint;
};

// The band behind the title: a soft blue ribbon that fades out at both ends.
void paintBand(QPainter &p, const QWidget &w)
{
    const QRectF r = w.rect();
    QLinearGradient fade(r.topLeft(), r.topRight());
    fade.setColorAt(0.0, QColor(20, 70, 140, 0));
    fade.setColorAt(0.2, QColor(20, 70, 140, 215));
    fade.setColorAt(0.8, QColor(20, 70, 140, 215));
    fade.setColorAt(1.0, QColor(20, 70, 140, 0));
    // Leaves 18 percent free above and below: at a height of 240 the band runs from 43.2 to 196.8.
    const QRectF band = r.adjusted(0, r.height() * 0.18, 0, -r.height() * 0.18);
    p.fillRect(band, fade);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    for (const qreal y : {band.top() + 6, band.bottom() - 6}) {
        p.drawLine(QPointF(r.width() * 0.15, y), QPointF(r.width() * 0.85, y));
    }
}

// The title: a round mark (three stacked boxes) and the product name.
void paintTitle(QPainter &p, const QWidget &w)
{
    const int height = w.height();
    const int mark = height - 8;
    const QRectF circle(4, 4, mark, mark);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 176, 59));
    p.drawEllipse(circle);
    p.setBrush(Qt::white);
    // Sizes follow the height: at 110 the mark is 102 across and a box about 22. Two boxes stand
    // side by side with a gap of a tenth of a box, and the third sits centred the same gap above
    // them.
    const qreal box = mark * 0.22;
    const QPointF c = circle.center();
    p.drawRect(QRectF(c.x() - box * 1.05, c.y(), box, box));
    p.drawRect(QRectF(c.x() + 0.05 * box, c.y(), box, box));
    p.drawRect(QRectF(c.x() - box * 0.5, c.y() - box * 1.1, box, box));

    QFont title = w.font();
    title.setPixelSize(int(height * 0.42));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(mark + 20, 0, w.width() - mark - 20, height * 0.62),
               Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Norlo进销存管理系统"));
    QFont sub = w.font();
    sub.setPixelSize(int(height * 0.16));
    p.setFont(sub);
    p.setPen(QColor(220, 232, 255));
    p.drawText(QRectF(mark + 22, height * 0.64, w.width() - mark - 22, height * 0.3),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("正在连接数据库，请稍候……"));
}

} // namespace

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("F000_Loading"));
    setWindowTitle(QStringLiteral("Loading"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);

    m_ps = new Picture(this, "Ps", paintBand);
    m_ieTop = new Picture(this, "Ie_Top", paintTitle);

    // Comes after both pictures exist, since resizeEvent() uses them without a check.
    placeOnScreen();
}

void SplashWindow::start()
{
    show();
    splashClock()(ShownMs, this, [this] { finish(); });
}

void SplashWindow::setClock(Clock clock)
{
    testClock() = std::move(clock);
}

void SplashWindow::finish()
{
    // close() below leads back here through closeEvent(), and the clock may still run out after a
    // press; without this check finished would be emitted again.
    if (m_finished) {
        return;
    }
    m_finished = true;
    // Gone from the screen before the next window speaks.
    hide();
    emit finished();
    close();
}

void SplashWindow::placeOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Full width, centred in height: on a screen 1080 high the top edge lies at 420.
    setGeometry(area.left(), area.top() + (area.height() - SplashHeight) / 2, area.width(),
                SplashHeight);
}

void SplashWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_ps->setGeometry(rect());
    // The title is at most 620 wide and shrinks with a narrower window; at a width of 1920 it
    // starts at 650.
    const int w = qMin(width(), 620);
    const int h = 110;
    m_ieTop->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

// The pictures do not handle the mouse, so a press on them reaches this window as well.
void SplashWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        finish();
    }
}

void SplashWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A close from outside must also emit finished, or whatever waits for the splash would never
    // go on.
    finish();
}
