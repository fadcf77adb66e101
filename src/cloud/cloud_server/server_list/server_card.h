#pragma once

#include "cloud_server/cloud_server_services.h"
#include "controls/tap_area.h"
#include "images/shown_picture.h"
#include "models/cloud/cloud_server.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

class QLabel;

namespace kivo {

class CustomTooltip;
class ElidedLabel;
class PopupOverlay;
class ServerPowerButtons;

// One rented server on the home page: the game picture behind a wash, the state strip, border and chip in the
// state's colour, the name, the address to copy, the expiry, the usage against the plan and the power buttons.
// Brought up to date in place when its record changes, and handed another server as the list scrolls; a tap,
// Enter or Space opens the server.
class ServerCard : public TapArea {
    Q_OBJECT
public:
    ServerCard(CloudServerServices services, cloud::CloudServerConstPtr server, QWidget *parent = nullptr);

    // Takes the record (a new list brings a new one under the same id, the list's scrolling another server) and
    // redraws what changed.
    void setServer(cloud::CloudServerConstPtr server);
    void refresh();
    const cloud::CloudServerConstPtr &server() const { return m_server; }

    // Where a tap on the card leads: none while the server cannot be opened yet.
    static std::optional<QString> enterPath(const cloud::CloudServer &server);
    void handleEnterServer();
    // Copies the address as a tap on it does.
    void copyAddress();

    // The texts the rows show.
    static QString cpuText(const cloud::CloudServer &server);
    static QString memoryText(const cloud::CloudServer &server);
    static QString diskText(const cloud::CloudServer &server);
    static QString cpuTooltip(qint64 cpu);

    QLabel *nameLabel() const;
    // The address's text, and the control around it that copies it (its clicks reach the control).
    QLabel *addressLabel() const;
    QWidget *addressControl() const { return m_addressTap; }
    QLabel *expiryLabel() const { return m_expiry; }
    QLabel *chipLabel() const { return m_chip; }
    PopupOverlay *legendPopup() const { return m_legend; }
    ServerPowerButtons *powerButtons() const { return m_power; }
    QLabel *usageLabel(int row) const { return m_usage[row]; }
    QWidget *usageRow(int row) const { return m_usageRows[row]; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the card shows, in the record's own terms: compared before anything is formatted, so a
    // notification that changed nothing shown (a console line) costs one comparison.
    struct Facts {
        QString name;
        QString address;
        qint64 expireDay = 0;
        QString title;
        QRgb colour = 0;
        std::optional<QString> runningStatus;
        std::optional<double> cpuUsed;
        std::optional<qint64> memoryUsed;
        std::optional<qint64> diskUsed;
        qint64 cpu = 0;
        qint64 memory = 0;
        qint64 disk = 0;
        QString picture;
        bool operator==(const Facts &) const = default;
    };
    static Facts factsOf(const cloud::CloudServer &server);

    void loadPicture();
    QWidget *buildUsageRow(int row, const QString &icon);

    CloudServerServices m_services;
    cloud::CloudServerConstPtr m_server;
    QString m_pictureUrl;
    // The game's picture twice, each at the size it is shown: behind the card and as the thumbnail.
    QImage m_picture;
    QImage m_thumbPicture;
    ShownPicture m_shownPicture;
    ShownPicture m_shownThumb;
    bool m_pictureFailed = false;
    QWidget *m_thumb = nullptr;
    ElidedLabel *m_name = nullptr;
    QWidget *m_addressTap = nullptr;
    ElidedLabel *m_address = nullptr;
    QLabel *m_expiry = nullptr;
    QLabel *m_chip = nullptr;
    PopupOverlay *m_legend = nullptr;
    ServerPowerButtons *m_power = nullptr;
    QLabel *m_usage[3] = {};
    QLabel *m_limits[3] = {};
    QWidget *m_usageRows[3] = {};
    CustomTooltip *m_cpuTip = nullptr;
    std::optional<Facts> m_shown; // none: every part is set again
};

} // namespace kivo
