// The splash (F000_Loading) between the chooser and the connection window: a frameless band across
// the screen with a translucent background, gone after one second or a press of the left mouse
// button.
#pragma once

#include <QWidget>

class QTimer;

class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

    // Shows the splash; when it goes it shows the connection window.
    static SplashWindow *showSplash();

    // Ends the splash now, as the timer's tick does.
    void finish();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeOnScreen();

    QWidget *m_ps = nullptr;    // background picture, stretched over the window
    QWidget *m_ieTop = nullptr; // title picture, centred
    QTimer *m_timer = nullptr;
    bool m_finished = false;
};
