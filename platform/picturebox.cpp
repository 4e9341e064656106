/*
 * Shows a picture decoded from memory in a frame, and helps to pick picture files and tell their
 * format. Two child labels share the frame: setPicture shows the image label and hides the notice,
 * clearPicture does the reverse. m_picture keeps the picture in its natural size, so fitPicture
 * can work out the place afresh at every resize without losing quality. Double-clicks on the frame
 * and on the image label both end in doubleClicked.
 */
#include "platform/picturebox.h"

#include "platform/files.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>

PictureBox::PictureBox(const QString &imageName, QWidget *parent)
    : QFrame(parent), m_image(new QLabel(this)), m_notice(new QLabel(this))
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    m_image->setObjectName(imageName);
    // The label stretches the pixmap to its own geometry, so fitPicture only has to set a
    // rectangle of the right proportions.
    m_image->setScaledContents(true);
    m_image->hide();
    m_image->installEventFilter(this);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    // Lets a double-click on the notice through to the frame, whose handler emits the signal.
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notice->hide();
}

bool PictureBox::setPicture(const QByteArray &bytes, const QString &notice)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored in the file, so a photo taken sideways stands upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // Unreadable bytes also remove the picture shown before, so the box never keeps an outdated
    // one.
    if (image.isNull()) {
        clearPicture(notice);
        return false;
    }
    m_picture = QPixmap::fromImage(image);
    m_image->setPixmap(m_picture);
    m_notice->hide();
    fitPicture();
    m_image->show();
    return true;
}

void PictureBox::clearPicture(const QString &notice)
{
    m_picture = QPixmap();
    m_image->clear();
    m_image->hide();
    m_notice->setText(notice);
    m_notice->setGeometry(contentsRect());
    m_notice->setVisible(!notice.isEmpty());
}

QString PictureBox::notice() const
{
    // isVisibleTo asks whether the notice would show once the box does; isVisible would be false
    // while the window is still hidden.
    return m_notice->isVisibleTo(this) ? m_notice->text() : QString();
}

void PictureBox::fitPicture()
{
    const QRect inner = contentsRect();
    m_notice->setGeometry(inner);
    if (m_picture.isNull()) {
        return;
    }
    // A 400x200 picture in a 100x100 interior takes 100x50, centred with equal space above and
    // below.
    QRect place(QPoint(0, 0), thumbSize(m_picture.size(), inner.size()));
    place.moveCenter(inner.center());
    m_image->setGeometry(place);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitPicture();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

bool PictureBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image && event->type() == QEvent::MouseButtonDblClick) {
        emit doubleClicked();
        // Stops the event here. Passed on, it could reach the frame as well and emit the signal
        // twice for one double-click.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

QSize thumbSize(const QSize &natural, const QSize &box)
{
    if (natural.width() <= box.width() && natural.height() <= box.height()) {
        return natural;
    }
    // Integer scaling can bring a side down to 0: 4000x10 in a 100x100 box gives 100x0, raised
    // here to 100x1.
    return natural.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QString fileExtension(const QString &path)
{
    return QFileInfo(path).suffix();
}

QString pictureFormat(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Asked before reading, because the reader reports no format once the image has been read.
    const QByteArray format = reader.format();
    // The whole picture is decoded, so bytes with a good header and a broken body give an empty
    // format.
    return reader.read().isNull() ? QString() : QString::fromLatin1(format);
}

PickedPicture pickPictureFile(QWidget *owner, const QString &what)
{
    // A picture, not an archive: larger files are refused before they reach the book.
    constexpr qint64 Largest = 10 * 1024 * 1024;
    PickedPicture picked;
    picked.path = browseForOpenFile(owner, QStringLiteral("浏览相片"),
                                    QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp "
                                                   "*.ico *.wmf *.cur);;所有文件 (*)"))
                      .trimmed();
    if (picked.path.isEmpty()) {
        return picked;
    }
    QFile file(picked.path);
    // The size is checked before anything is loaded. A missing file has size 0 and goes on to
    // open, which supplies the reason.
    if (file.size() > Largest) {
        picked.refusal = QStringLiteral("提示:图片文件太大(超过10MB),请选择较小的图片.");
    } else if (!file.open(QIODevice::ReadOnly)) {
        picked.refusal =
            QStringLiteral("提示:无法读取所选文件,请检查文件是否存在以及是否有读取权限.\n") +
            file.errorString();
    } else {
        picked.bytes = file.readAll();
        if (picked.bytes.isEmpty()) {
            picked.refusal = QStringLiteral("提示:所选文件是空的,%1没有更换.").arg(what);
        }
    }
    return picked;
}
