#pragma once

#include "controls/tap_area.h"
#include "models/cloud/file_item.h"

#include <QWidget>
#include <functional>

namespace kivo {

// One folder of the path bar: a click goes there; entries dragged from the views can be dropped on it to move
// them into that folder; Tab reaches it and Enter or Space goes there too. Hovered it takes a faint primary wash, under
// a drag a stronger one with a border.
class HoverableBreadcrumbSegment : public TapArea {
    Q_OBJECT
public:
    using DropHandler = std::function<void(const QList<cloud::FileItem> &, const QString &relativePath)>;

    HoverableBreadcrumbSegment(const QString &label, const QString &folder, const QString &relativePath, bool isCurrent,
                               std::function<void()> onTap, DropHandler onFilesDropped, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString folder() const { return m_folder; }
    QString relativePath() const { return m_relativePath; }
    bool isCurrent() const { return m_current; }
    bool isDragOver() const { return m_dragOver; }
    QColor fillColor() const;
    QSize sizeHint() const override;
    QFont labelFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_label;
    QString m_folder;
    QString m_relativePath;
    bool m_current;
    DropHandler m_onFilesDropped;
    bool m_dragOver = false;
};

} // namespace kivo
