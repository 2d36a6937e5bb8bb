/*
 * Shows a set of photos one at a time in a dark dialog. It holds only the count and a callback
 * that returns a photo's JPEG bytes by index, so showPhoto fetches and decodes just the photo
 * being shown. fit rescales that pixmap to the label on each resize.
 */
#include "PhotoViewer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

PhotoViewer::PhotoViewer(int count, int start, std::function<QByteArray(int)> picture, QWidget* parent)
    : QDialog(parent), m_count(count), m_picture(std::move(picture)) {
    setObjectName(QStringLiteral("PhotoViewer"));
    setWindowTitle(QStringLiteral("照片"));
    setStyleSheet(QStringLiteral("QDialog { background: #202020; } QLabel { color: white; }"));
    auto* layout = new QVBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumSize(320, 240);
    m_image->setObjectName(QStringLiteral("PhotoImage"));
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setObjectName(QStringLiteral("PhotoCaption"));
    m_caption->setAccessibleName(QStringLiteral("照片位置"));
    layout->addWidget(m_image, 1);
    layout->addWidget(m_caption);
    resize(1024, 768);
    showPhoto(start);
}

void PhotoViewer::showPhoto(int index) {
    if (m_count <= 0)
        return;
    // Clamping stops steps at the ends; e.g. with 5 photos, Right at index 4 asks for 5 and stays
    // on 4.
    m_current = std::clamp(index, 0, m_count - 1);
    // Reset before loading, so a picture that fails to decode leaves a null pixmap and fit keeps
    // the label's previous image.
    m_pixmap = QPixmap();
    m_pixmap.loadFromData(m_picture(m_current), "JPEG");
    const QString where = QStringLiteral("照片 %1 / %2").arg(m_current + 1).arg(m_count);
    m_caption->setText(where + QStringLiteral("    ← → 翻看，Esc 关闭"));
    m_image->setAccessibleName(where);
    fit();
}

void PhotoViewer::fit() {
    if (!m_pixmap.isNull())
        m_image->setPixmap(m_pixmap.scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PhotoViewer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        showPhoto(m_current - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        showPhoto(m_current + 1);
        return;
    case Qt::Key_Home:
        showPhoto(0);
        return;
    case Qt::Key_End:
        showPhoto(m_count - 1);
        return;
    default:
        QDialog::keyPressEvent(event); // Esc closes
    }
}

void PhotoViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fit();
}
