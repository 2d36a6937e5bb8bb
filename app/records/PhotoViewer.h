#pragma once

#include <QDialog>
#include <QPixmap>

#include <functional>

class QLabel;

// The large view of a listing's photos: one at a time, fitted to the window; the arrow keys go to
// the previous and the next one, Esc closes.
class PhotoViewer : public QDialog {
    Q_OBJECT
public:
    // picture(i): the JPEG of photo i (0-based) of count.
    PhotoViewer(int count, int start, std::function<QByteArray(int)> picture, QWidget* parent = nullptr);

    int current() const { return m_current; }
    void showPhoto(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    int m_count;
    int m_current = 0;
    std::function<QByteArray(int)> m_picture;
    QPixmap m_pixmap;
    QLabel* m_image;
    QLabel* m_caption;
};
