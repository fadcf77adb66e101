#include "cloud_server/widgets/server_power_buttons.h"

#include "controls/tap_area.h"
#include "dialogs/confirm_dialog.h"
#include "models/cloud/cloud_server.h"
#include "models/cloud/server_power.h"
#include "popups/popup_overlay.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/server_status_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace kivo {

namespace {

using Action = ServerPowerButtons::Action;

QString iconOf(Action action) {
    switch (action) {
    case Action::start:
        return QStringLiteral("play_arrow");
    case Action::restart:
        return QStringLiteral("restart_alt");
    case Action::stop:
        return QStringLiteral("stop");
    case Action::kill:
        return QStringLiteral("power_settings_new");
    }
    return {};
}

QColor colourOf(Action action) {
    switch (action) {
    case Action::start:
        return tokens::serverStatus().running;
    case Action::restart:
        return ThemeHelper::primaryColor();
    case Action::stop:
        return ThemeHelper::errorColor();
    case Action::kill:
        return tokens::serverStatus().stopped;
    }
    return {};
}

// The rule every set of power buttons shares; the forced stop is only shown while the server stops and is
// always usable there.
bool enabledFor(Action action, const std::optional<QString> &status) {
    switch (action) {
    case Action::start:
        return cloud::powerActionAllowed(cloud::ServerPowerAction::start, status);
    case Action::restart:
        return cloud::powerActionAllowed(cloud::ServerPowerAction::restart, status);
    case Action::stop:
        return cloud::powerActionAllowed(cloud::ServerPowerAction::stop, status);
    case Action::kill:
        return true;
    }
    return false;
}

// The label over a button while the pointer rests on it; the popup draws the shadowed card around it.
QWidget *labelCard(const QString &text) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(tokens::type().caption);
    label->setFont(f);
    const int pad = tokens::spacing().s;
    label->setContentsMargins(pad, tokens::spacing().xs, pad, tokens::spacing().xs);
    return label;
}

} // namespace

// A small square outlined in its colour; filled with it under the pointer, grey and inert when disabled.
class ServerPowerButtons::Button : public TapArea {
public:
    Button(Action action, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_action(action) {
        setFixedSize(kButtonSize, kButtonSize);
        setAccessibleName(ServerPowerButtons::label(action));
        setCursor(Qt::PointingHandCursor);
        // A disabled button's clicks end here: they never open the card under it.
        setAttribute(Qt::WA_NoMousePropagation);
    }
    Action action() const { return m_action; }
    void setActive(bool active) {
        setEnabled(active);
        setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = isEnabled() ? colourOf(m_action) : ThemeHelper::disabledColor();
        const bool filled = isEnabled() && isHovered();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = tokens::radius().small;
        if (filled)
            StylePainter::fillRoundedRect(p, box, radius, colour);
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, radius, radius);
        const qreal glyph = kButtonSize - 8;
        const QRectF glyphBox((width() - glyph) / 2.0, (height() - glyph) / 2.0, glyph, glyph);
        IconFont::paint(p, glyphBox, iconOf(m_action), filled ? ThemeHelper::textColor() : colour);
    }

private:
    Action m_action;
};

ServerPowerButtons::ServerPowerButtons(CloudServerWebSocketService &consoles, QString serverId, QWidget *parent)
    : QWidget(parent), m_consoles(consoles), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("serverPowerButtons"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::spacing().xs);
    for (Action action : {Action::start, Action::restart, Action::stop, Action::kill}) {
        auto *button = new Button(
            action, [this, action] { run(action); }, nullptr);
        button->setObjectName(QStringLiteral("power_") + iconOf(action));
        PopupOverlayOptions options;
        options.hoverMode = true;
        options.direction = PopupDirection::top;
        options.offset = QPoint(0, -40);
        options.contentBuilder = [action](const std::function<void()> &) { return labelCard(label(action)); };
        auto *place = new PopupOverlay(button, nullptr, options, this);
        row->addWidget(place);
        m_buttons.insert(int(action), button);
        m_places.insert(int(action), place);
    }
    m_places.value(int(Action::kill))->hide();
}

void ServerPowerButtons::setServerId(const QString &serverId) {
    if (serverId == m_serverId)
        return;
    if (m_killQuestion)
        m_killQuestion->close();
    m_serverId = serverId;
}

void ServerPowerButtons::setServer(const cloud::CloudServer &server) {
    const bool stopping = server.runningStatus == QStringLiteral("stopping");
    // The forced stop is moot once the server has stopped (or no longer offers it): its question goes too.
    if (m_killQuestion && !stopping)
        m_killQuestion->close();
    m_places.value(int(Action::stop))->setVisible(!stopping);
    m_places.value(int(Action::kill))->setVisible(stopping);
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setActive(enabledFor(Action(it.key()), server.runningStatus));
}

QWidget *ServerPowerButtons::button(Action action) const {
    QWidget *place = m_places.value(int(action));
    return place && !place->isHidden() ? m_buttons.value(int(action)) : nullptr;
}

bool ServerPowerButtons::isEnabled(Action action) const {
    const QWidget *b = button(action);
    return b && b->isEnabled();
}

QString ServerPowerButtons::label(Action action) {
    switch (action) {
    case Action::start:
        return QStringLiteral("启动服务器");
    case Action::restart:
        return QStringLiteral("重启服务器");
    case Action::stop:
        return QStringLiteral("停止服务器");
    case Action::kill:
        return QStringLiteral("强制停止服务器");
    }
    return {};
}

void ServerPowerButtons::tap(Action action) {
    if (isEnabled(action))
        run(action);
}

void ServerPowerButtons::run(Action action) {
    switch (action) {
    case Action::start:
        m_consoles.startServer(m_serverId);
        break;
    case Action::restart:
        m_consoles.restartServer(m_serverId);
        break;
    case Action::stop:
        m_consoles.stopServer(m_serverId);
        break;
    case Action::kill: {
        ConfirmDialogOptions options;
        QPointer<CloudServerWebSocketService> consoles(&m_consoles);
        const QString id = m_serverId;
        options.onConfirm = [consoles, id]() -> QCoro::Task<void> {
            if (consoles)
                consoles->killServer(id);
            co_return;
        };
        m_killQuestion =
            showConfirmDialog(this, QStringLiteral("强制停止确认"),
                              QStringLiteral("确认强制停止服务器？可能会导致您的游戏回档。"), std::move(options));
        break;
    }
    }
}

} // namespace kivo
