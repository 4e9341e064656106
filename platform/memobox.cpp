#include "platform/memobox.h"

#include <QTextCursor>

MemoBox::MemoBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoBox::enforceLimit);
}

void MemoBox::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    enforceLimit();
}

void MemoBox::enforceLimit()
{
    if (m_cutting || m_maxLength <= 0) {
        return;
    }
    const QString text = toPlainText();
    if (text.size() <= m_maxLength) {
        return;
    }
    m_cutting = true;
    // What was just typed or pasted ends at the cursor: drop its excess, as a one-line box
    // refuses the characters beyond its limit.
    QTextCursor cursor = textCursor();
    const int excess = int(text.size()) - m_maxLength;
    const int end = cursor.position();
    const int start = std::max(0, end - excess);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (toPlainText().size() > m_maxLength) { // the text was set with the cursor elsewhere
        cursor.setPosition(m_maxLength);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    setTextCursor(cursor);
    m_cutting = false;
}
