#pragma once

#include "cloud_server/server_manage/files/hoverable_breadcrumb_segment.h"

#include <QList>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QScrollArea;

namespace kivo {

struct FileBreadcrumbActions {
    std::function<void()> onBack;
    std::function<void()> onForward;
    std::function<void()> onUp;
    std::function<void()> onHome;
    std::function<void()> onRefresh;
    std::function<void(const QString &folder)> onNavigate;
    HoverableBreadcrumbSegment::DropHandler onFilesDropped;
};

// The path bar: back, forward, up, home and refresh, then the folder shown cut into segments from "根目录".
class FileBreadcrumb : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString label;
        QString folder;
        QString relativePath; // "../" per level up from the folder shown; empty for it
        bool isCurrent = false;
    };

    explicit FileBreadcrumb(FileBreadcrumbActions actions, QWidget *parent = nullptr);

    void setPath(const QString &path);
    QString path() const { return m_path; }
    static QList<Segment> segmentsOf(const QString &path);

    QList<HoverableBreadcrumbSegment *> segments() const { return m_segments; }
    // The chevrons between segments, in order.
    int chevronCount() const { return m_chevrons; }
    QWidget *button(const QString &label) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FileBreadcrumbActions m_actions;
    QString m_path;
    QList<QWidget *> m_buttons;
    QScrollArea *m_scroll;
    QWidget *m_row = nullptr;
    QList<HoverableBreadcrumbSegment *> m_segments;
    int m_chevrons = 0;
};

} // namespace kivo
