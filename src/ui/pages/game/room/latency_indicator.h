#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace kivo {

class PopupOverlay;

// A member's latency to the owner in its band's colour, the relay mark after it, and the explanation
// panel while the pointer rests on it.
class LatencyIndicator : public QWidget {
    Q_OBJECT
public:
    LatencyIndicator(QPoint popupOffset, QWidget *parent = nullptr);

    void setMember(qint64 latency, bool isDirectMode, bool isRoomKing);

    // Any negative latency reads as offline here; the relay mark spares only exactly -1.
    static bool isOffline(qint64 latency) { return latency < 0; }
    static bool showsRelayMark(qint64 latency, bool isDirectMode, bool isRoomKing);

    QString text() const;
    QColor color() const;
    QWidget *relayMark() const { return m_relay; }
    PopupOverlay *popup() const { return m_popup; }
    // The explanation panel while it shows, else null.
    QWidget *panel() const;

private:
    class Face;

    qint64 m_latency = 0;
    bool m_direct = true;
    bool m_king = false;
    Face *m_face = nullptr;
    QWidget *m_relay = nullptr;
    PopupOverlay *m_popup = nullptr;
    QPointer<QWidget> m_panelHolder; // holds the open panel, rebuilt when the member's figures change
};

} // namespace kivo
