#include "platform/dates.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

QDate dateFromText(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) {
        return {};
    }
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

namespace {

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.' || c == u' ';
}

// A date box left alone takes a digit only into a section that is selected, and a separator
// after a full section skips the section the box has just moved to: both are mended here.
class DateTyping : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (auto *box = qobject_cast<QDateTimeEdit *>(watched)) {
                return keyPressed(box, static_cast<QKeyEvent *>(event));
            }
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            // A click or a new visit starts the typing afresh, in the section chosen then.
            if (m_box &&
                (watched == m_box || m_box->isAncestorOf(qobject_cast<QWidget *>(watched)))) {
                m_box = nullptr;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool keyPressed(QDateTimeEdit *box, const QKeyEvent *key)
    {
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            return false; // the typing goes on in the same section
        }
        const QString typed = key->text();
        if (typed.size() != 1 || (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
            m_box = nullptr;
            return false;
        }
        const QChar c = typed.at(0);
        const bool ours = m_box == box;
        if (c.isDigit()) {
            if (!ours || m_section != box->currentSection()) {
                // A section begun: typed over whole, the first one when the whole date is
                // selected or the cursor stands before it.
                QDateTimeEdit::Section section = box->currentSection();
                auto *line = box->findChild<QLineEdit *>();
                if (!ours && line &&
                    (line->hasSelectedText() ? line->selectedText().size() == line->text().size()
                                             : line->cursorPosition() == 0)) {
                    section = box->sectionAt(0);
                }
                box->setSelectedSection(section);
                m_box = box;
                m_section = section;
            }
            return false;
        }
        if (ours && isSeparator(c)) {
            // Once the section typed was full the box has moved on already; else the box
            // moves on now.
            return m_section != box->currentSection();
        }
        m_box = nullptr;
        return false;
    }

    QPointer<QDateTimeEdit> m_box; // the box being typed into
    QDateTimeEdit::Section m_section = QDateTimeEdit::NoSection;
};

} // namespace

void takeTypedDates()
{
    static QPointer<DateTyping> typing;
    if (qApp && !typing) {
        typing = new DateTyping;
        typing->setParent(qApp);
        qApp->installEventFilter(typing);
    }
}
