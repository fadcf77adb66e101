#pragma once

#include "cloud_server/server_manage/files/dialogs/dashed_border_painter.h"

#include <QString>
#include <QWidget>

namespace kivo::cloud {

// The wash over the file page while files from outside the window are dragged over it. It covers its parent
// whole and lets every pointer event through to what lies below.
class FileDropOverlay : public QWidget {
    Q_OBJECT
public:
    explicit FileDropOverlay(QWidget *page);

    void setCurrentPath(const QString &path);
    QString currentPath() const { return m_path; }
    // Shown over the whole page, or hidden (taking no space).
    void setOverlayVisible(bool visible);
    // The panel in the middle, in the overlay's coordinates.
    QRectF panelRect() const;
    const DashedBorderPainter &borderPainter() const { return m_border; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPanel(QPainter &p, const QRectF &panel);
    void paintHint(QPainter &p, const QRectF &panel);

    QString m_path;
    DashedBorderPainter m_border;
};

} // namespace kivo::cloud
