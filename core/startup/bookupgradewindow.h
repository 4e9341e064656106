// The upgrade window (F000_BookUpgrade): a book of an earlier build is brought up to date when it
// is opened, which takes seconds on a large book. The window says so from before the upgrade's
// first statement to its end, with which step of how many and, in a long step, how far it has
// come; it is shown only for a book that needs the upgrade (TaskProgressWindow).
#pragma once

#include "book/book.h"
#include "core/taskprogresswindow.h"

#include <memory>

class BookUpgradeWindow : public TaskProgressWindow
{
    Q_OBJECT
public:
    explicit BookUpgradeWindow(QWidget *parent = nullptr);

    // The upgrade's progress for book::openBook: makes the window into `window` at the
    // upgrade's first word and shows each word on it; nothing for a book that needs none. The
    // caller keeps `window` until the opening has ended.
    static book::UpgradeProgress shownIn(std::unique_ptr<BookUpgradeWindow> &window)
    {
        return TaskProgressWindow::shownIn(window);
    }
};
