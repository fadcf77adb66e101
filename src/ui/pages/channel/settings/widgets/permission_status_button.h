#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace kivo {

// The three-state control of one override permission: withhold ("stop"), inherit ("extends"), grant
// ("success"). The current flag's segment is filled and inert; the others set their flag when tapped.
// A flag that is none of the three fills nothing, and all three segments react.
class PermissionStatusButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 108;
    static constexpr int kHeight = 40;

    PermissionStatusButton(std::optional<QString> flag, std::function<void(QString)> onChanged,
                           QWidget *parent = nullptr);

    void setFlag(std::optional<QString> flag);
    std::optional<QString> flag() const { return m_flag; }
    // The segment of a flag, or -1 for none of the three.
    static int segmentOf(const std::optional<QString> &flag);
    static QString flagAt(int segment);
    // Taps the segment as the user would.
    void tapSegment(int segment);
    QWidget *segment(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_flag;
    std::function<void(QString)> m_onChanged;
    QList<QWidget *> m_segments;
};

} // namespace kivo
