#include "pages/channel/settings/member_role_cell.h"

#include "pages/channel/settings/widgets/role_tag.h"
#include "popups/popup_overlay.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kTagHeight = 32;
constexpr int kMemberRoleCellGap = 8;
constexpr int kPopupColumns = 3; // 100-pixel tags in a line at most 400 pixels wide

// The "+N" pill: semicircular ends, a faint fill and a divider-coloured border.
class MorePill : public QLabel {
public:
    MorePill(const QString &text, QWidget *parent) : QLabel(text, parent) {
        setAlignment(Qt::AlignCenter);
        setFont(pixelFont(font(), 13, false));
        setFixedHeight(kTagHeight);
        setFixedWidth(fontMetrics().horizontalAdvance(text) + 24);
        // No hand: the pointer resting on it shows the roles, a click does nothing (and by keys the member's
        // 更改角色 lists them).
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeHelper::dividerColor(), 1));
        p.setBrush(ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.3));
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

MemberRoleCell::MemberRoleCell(const QList<member_settings::ChannelUserRole> &roles, QWidget *parent)
    : QWidget(parent) {
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kMemberRoleCellGap);
    for (qsizetype i = 0; i < qMin<qsizetype>(roles.size(), kShownTags); ++i) {
        RoleTag *tag = roleTag(roles.at(i).channelRole, false, this);
        m_tags.append(tag);
        line->addWidget(tag);
    }
    m_hidden = int(qMax<qsizetype>(0, roles.size() - kShownTags));
    if (m_hidden > 0) {
        PopupOverlayOptions options;
        options.direction = PopupDirection::top;
        options.offset = QPoint(0, -152);
        options.hoverMode = true;
        options.contentBuilder = [roles](const std::function<void()> &) { return allRolesCard(roles); };
        m_more = new PopupOverlay(new MorePill(moreText(), nullptr), nullptr, options, this);
        line->addWidget(m_more);
    }
    line->addStretch();
    setFixedHeight(40);
}

QString MemberRoleCell::moreText() const { return QStringLiteral("+%1").arg(m_hidden); }

RoleTag *MemberRoleCell::roleTag(const ChannelRole &role, bool fixedWidth, QWidget *parent) {
    RoleTagOptions options;
    options.roleName = role.roleName.value_or(QString());
    options.roleColor = role.roleColor.value_or(QString());
    options.roleColorType = role.roleColorType;
    options.fixedWidth = fixedWidth;
    return new RoleTag(options, parent);
}

QWidget *MemberRoleCell::allRolesCard(const QList<member_settings::ChannelUserRole> &roles) {
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("allRolesCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *heading = new QLabel(QStringLiteral("所有角色"), card);
    heading->setFont(pixelFont(heading->font(), 14, true));
    column->addWidget(heading);
    auto *grid = new QGridLayout;
    grid->setSpacing(kMemberRoleCellGap);
    for (qsizetype i = 0; i < roles.size(); ++i)
        grid->addWidget(roleTag(roles.at(i).channelRole, true, card), int(i / kPopupColumns), int(i % kPopupColumns));
    column->addLayout(grid);
    return card;
}

} // namespace kivo
