#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace kivo {

// A group's title in a server's tree: an arrow that turns a quarter back while the group is closed, and the name.
class ChannelGroupTitle : public QWidget {
public:
    ChannelGroupTitle(const QString &name, bool expanded, QWidget *parent = nullptr);

    void setExpanded(bool expanded);
    void setName(const QString &name);
    const QString &name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    qreal m_turn; // 0: open (pointing down), 1: closed
    QVariantAnimation *m_animation;
};

} // namespace kivo
