#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QVariantAnimation;

namespace kivo {

class PageStorage;

// The animated header-and-body tile of a group. It can be opened from code, remembers its state
// in the page's storage under its list key, and shows an add button on its header while hovered.
class CustomProgrammaticExpansionTile : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString listKey;
        QWidget *title = nullptr;
        QColor backgroundColor;
        QWidget *children = nullptr; // the body
        bool initiallyExpanded = false;
        bool canCreateChannel = false;
        std::function<void()> onCreateChannel;
        std::function<void(bool)> onChanged;
        PageStorage *storage = nullptr;
    };

    static constexpr int animationMs = 200;

    explicit CustomProgrammaticExpansionTile(Options options, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void expand() { setExpanded(true); }
    void toggle() { setExpanded(!m_expanded); }

    bool isHovered() const { return m_hovered; }
    QWidget *header() const { return m_header; }
    // The body as laid out now: hidden while the tile is closed and not animating.
    QWidget *bodyBox() const { return m_bodyBox; }
    QAbstractButton *addButton() const { return m_addButton; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setExpanded(bool expanded);
    void setHovered(bool hovered);
    void applyHeaderLook();
    void applyProgress(double progress);

    Options m_options;
    bool m_expanded = false;
    bool m_hovered = false;
    bool m_keyFocus = false;
    bool m_startReportPending = false;
    double m_progress = 0;
    QWidget *m_header = nullptr;
    QWidget *m_bodyBox = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QVariantAnimation *m_controller = nullptr;
};

} // namespace kivo
