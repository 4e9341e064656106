// The frame of the windows that show a long task of a book as it goes (the upgrade of a book of an
// earlier build, the import of a backup onto the server): what the program does, why it takes
// a while, a bar and which step of how many. It comes up at the task's first word, painted at
// once, and shows each word on the screen before the task goes on; it cannot be closed by hand,
// and goes when its owner lets it go (the task ended, or failed and about to say why).
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

class TaskProgressWindow : public QDialog
{
    Q_OBJECT
public:
    // How far a task has come: `done` steps of `steps`, and `within` (0 to 1) of the step after
    // them, for a long step that tells how far it is as it goes.
    using Progress = std::function<void(int done, int steps, double within)>;

    // The bar's units a step: fine enough that every word of a long step that tells more of it
    // done moves the bar.
    static constexpr int StepUnits = 10000;

    // Shows that `done` steps of `steps` are done and `within` of the next, on the screen before
    // it returns: the first time the window comes up, and it is painted at once.
    void showProgress(int done, int steps, double within = 0);

public slots:
    void reject() override;

protected:
    // The window's objectName, caption, the line that says what it does and the note under it.
    TaskProgressWindow(const char *name, const QString &caption, const QString &doing,
                       const QString &note, QWidget *parent = nullptr);

    // The progress of a task for the code that runs it: makes the window into `window` at the
    // task's first word (`make`) and shows each word on it. The caller keeps `window` until the
    // task has ended.
    template <typename Window> static Progress shownIn(std::unique_ptr<Window> &window)
    {
        return [&window](int done, int steps, double within) {
            if (!window) {
                window = std::make_unique<Window>();
            }
            window->showProgress(done, steps, within);
        };
    }

    void closeEvent(QCloseEvent *event) override;

private:
    void showOnScreen();

    QLabel *m_step = nullptr;
    QProgressBar *m_bar = nullptr;
};
