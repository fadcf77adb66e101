#pragma once

#include <QWidget>
#include <functional>

namespace kivo::badge {

// Shows what `builder` makes for the pointer's hover state, rebuilt each time the state changes. Clicks and keys
// are its wrapper's, or tapOn's.
// The badge selector's own; the chat view has an unrelated widget of the same name.
class HoverWidget : public QWidget {
    Q_OBJECT
public:
    explicit HoverWidget(std::function<QWidget *(bool hovered)> builder, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QWidget *content() const { return m_content; }
    // Builds the view again, for state the builder reads besides the hover flag.
    void refresh() { rebuild(); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void rebuild();

    std::function<QWidget *(bool)> m_builder;
    QWidget *m_content = nullptr;
    bool m_hovered = false;
};

} // namespace kivo::badge
