#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace kivo {

// The panel beside a room member's latency: the rating to the owner, whether the path is relayed,
// and the legend of the bands and modes.
class LatencyStatusTooltip : public QWidget {
    Q_OBJECT
public:
    struct Band {
        QString label;
        QColor color;
    };

    LatencyStatusTooltip(qint64 latency, bool isDirectMode, bool isRoomKing, QWidget *parent = nullptr);

    static constexpr qint64 kUnreachable = -1;
    static constexpr qint64 kFairFrom = 50;
    static constexpr qint64 kPoorFrom = 100;

    // Only exactly -1 counts as unreachable here.
    static Band band(qint64 latency);
    static QString valueText(qint64 latency);
    static bool showsRelayLine(qint64 latency, bool isDirectMode, bool isRoomKing);

    QLabel *chipLabel() const { return m_chip; }
    QLabel *valueLabel() const { return m_value; }
    QWidget *warningRow() const { return m_warning; }
    QWidget *relayRow() const { return m_relay; }
    QWidget *legend() const { return m_legend; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_chip = nullptr;
    QLabel *m_value = nullptr;
    QWidget *m_warning = nullptr;
    QWidget *m_relay = nullptr;
    QWidget *m_legend = nullptr;
};

} // namespace kivo
