// A multi-line text box with a maximum input length, as the remark boxes of the edit windows
// have (QPlainTextEdit has none of its own).
#pragma once

#include <QPlainTextEdit>

class MemoBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MemoBox(QWidget *parent = nullptr);

    // 0: no limit. Typed or pasted text beyond the limit is cut off; line breaks count as one
    // character each.
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }

private:
    void enforceLimit();

    int m_maxLength = 0;
    bool m_cutting = false;
};
