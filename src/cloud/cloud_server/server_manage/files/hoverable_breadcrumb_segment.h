#pragma once

#include "models/cloud/file_item.h"

#include <QWidget>
#include <functional>

namespace kivo {

// One folder of the path bar: a click goes there; entries dragged from the views can be dropped on it to move
// them into that folder. Hovered it takes a faint primary wash, under a drag a stronger one with a border.
class HoverableBreadcrumbSegment : public QWidget {
    Q_OBJECT
public:
    using DropHandler = std::function<void(const QList<cloud::FileItem> &, const QString &relativePath)>;

    HoverableBreadcrumbSegment(const QString &label, const QString &folder, const QString &relativePath, bool isCurrent,
                               std::function<void()> onTap, DropHandler onFilesDropped, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString folder() const { return m_folder; }
    QString relativePath() const { return m_relativePath; }
    bool isCurrent() const { return m_current; }
    bool isHovered() const { return m_hovered; }
    bool isDragOver() const { return m_dragOver; }
    QColor fillColor() const;
    QSize sizeHint() const override;
    QFont labelFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_label;
    QString m_folder;
    QString m_relativePath;
    bool m_current;
    std::function<void()> m_onTap;
    DropHandler m_onFilesDropped;
    bool m_hovered = false;
    bool m_dragOver = false;
};

} // namespace kivo
