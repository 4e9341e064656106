// The import window (F000_BookImport): 引入套帐 of an embedded backup onto the server builds the
// book's tables and copies the backup's rows into them, which takes minutes for a large book.
// The window says so from the import's first word to its end, with which step of how many and,
// while the rows are copied, how many of them (TaskProgressWindow).
#pragma once

#include "core/taskprogresswindow.h"

#include <memory>

class BookImportWindow : public TaskProgressWindow
{
    Q_OBJECT
public:
    explicit BookImportWindow(QWidget *parent = nullptr);

    // The import's progress for bookadmin::addBook: makes the window into `window` at the
    // import's first word and shows each word on it; nothing where the book is made without an
    // import that tells (a backup of the engine's own). The caller keeps `window` until the
    // import has ended.
    static Progress shownIn(std::unique_ptr<BookImportWindow> &window)
    {
        return TaskProgressWindow::shownIn(window);
    }
};
