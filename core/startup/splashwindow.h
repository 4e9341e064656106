// The splash (F000_Loading) between the chooser and the connection window: a frameless band across
// the screen with a translucent background, gone after one second or a press of the left mouse
// button.
#pragma once

#include <QWidget>

#include <functional>

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ShownMs = 1000;

    // What waits out the splash: calls elapsed once ms have passed, unless context has gone by
    // then. The real clock is a single-shot timer; tests put a clock of their own in its place
    // (an empty one restores the real clock).
    using Clock = std::function<void(int ms, QObject *context, std::function<void()> elapsed)>;
    static void setClock(Clock clock);

    explicit SplashWindow(QWidget *parent = nullptr);

    // Shows the splash and starts its time.
    void start();

    // Ends the splash now, as the end of its time does.
    void finish();

signals:
    // The splash has gone from the screen (it closes right after).
    void finished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeOnScreen();

    QWidget *m_ps = nullptr;    // background picture, stretched over the window
    QWidget *m_ieTop = nullptr; // title picture, centred
    bool m_finished = false;
};
