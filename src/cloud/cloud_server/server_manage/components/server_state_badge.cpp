#include "cloud_server/server_manage/components/server_state_badge.h"

#include "cloud_server/widgets/server_status_tooltip.h"
#include "popups/popup_overlay.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/server_panel_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kivo::cloud {

ServerStateBadge::ServerStateBadge(bool legendRight, QWidget *parent) : QWidget(parent), m_badge(new QLabel(this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::spacing().xxs);
    auto *caption = new QLabel(QStringLiteral("服务器状态："), this);
    caption->setFont(pixelFont(caption->font(), tokens::type().body, false));
    row->addWidget(caption);
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setObjectName(QStringLiteral("serverStateBadge"));
    m_badge->setFont(pixelFont(m_badge->font(), tokens::serverPanel().badgeTextSize, false));
    // The legend shows while the pointer is over the badge, clear of it: below on the console page, to the right on
    // the dashboard. Over the badge it would take the pointer and hide again at once.
    const QPoint legendOffset = legendRight ? QPoint(380, 150) : QPoint(0, 453);
    row->addWidget(ServerStatusTooltip::attachTo(m_badge, legendRight ? PopupDirection::right : PopupDirection::bottom,
                                                 legendOffset, this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ServerStateBadge::setState(const QString &title, const QColor &color) {
    if (title == m_badge->text() && color == m_color)
        return;
    m_color = color;
    m_badge->setText(title);
    m_badge->setStyleSheet(
        QStringLiteral("QLabel#serverStateBadge { color: %1; background-color: %2; border: 1px solid %1; "
                       "border-radius: %3px; padding: %4px %5px; }")
            .arg(cssColor(color), cssColor(ThemeHelper::withOpacity(color, 0.1)))
            .arg(tokens::radius().small)
            .arg(tokens::spacing().xxs)
            .arg(tokens::spacing().s));
}

QString ServerStateBadge::title() const { return m_badge->text(); }

} // namespace kivo::cloud
