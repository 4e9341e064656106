// The upgrade window (F000_BookUpgrade): a book of an earlier build is brought up to date when it
// is opened, which takes seconds on a large book. The window says so from before the upgrade's
// first statement to its end, with which step of how many; it is shown only for a book that
// needs the upgrade, cannot be closed by hand, and goes when its owner lets it go (the book
// open, or the opening failed and about to say why).
#pragma once

#include "book/book.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

class BookUpgradeWindow : public QDialog
{
    Q_OBJECT
public:
    explicit BookUpgradeWindow(QWidget *parent = nullptr);

    // The upgrade's progress for book::openBook: makes the window into `window` at the
    // upgrade's first word and shows each step on it; nothing for a book that needs none. The
    // caller keeps `window` until the opening has ended.
    static book::UpgradeProgress shownIn(std::unique_ptr<BookUpgradeWindow> &window);

    // Shows that `done` steps of `steps` are done, on the screen before it returns: the first
    // time the window comes up, and it is painted at once.
    void showProgress(int done, int steps, double within = 0);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showOnScreen();

    QLabel *m_step = nullptr;
    QProgressBar *m_bar = nullptr;
};
