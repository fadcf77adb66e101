#include "pages/channel/settings/widgets/permission_status_button.h"

#include "controls/key_press.h"
#include "controls/tap_area.h"
#include "models/channel/channel_son_group_permissions.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/channel_colors.h"
#include "tooltips/custom_tooltip.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kivo {

namespace {

constexpr int kPermissionStatusButtonRadius = 8;
constexpr int kPermissionStatusButtonIconSize = 18;

struct SegmentLook {
    QString flag;
    QString icon;
    QString tooltip;
};

const QList<SegmentLook> &looks() {
    static const QList<SegmentLook> list{
        {ChannelPermissionItemModel::kStop, QStringLiteral("close"), QStringLiteral("取消指定角色/成员权限")},
        {ChannelPermissionItemModel::kExtends, QStringLiteral("remove"), QStringLiteral("继承上级权限")},
        {ChannelPermissionItemModel::kSuccess, QStringLiteral("check"), QStringLiteral("对指定角色/成员授权")},
    };
    return list;
}

QColor colourOf(int segment) {
    switch (segment) {
    case 0:
        return tokens::channel().overrideStop;
    case 2:
        return tokens::channel().overrideGrant;
    default:
        return ThemeHelper::secondaryTextColor();
    }
}

// One segment: its icon, filled in its colour while it holds the current flag.
class Segment : public TapArea {
public:
    Segment(int index, PermissionStatusButton *owner)
        : TapArea([this] { m_owner->tapSegment(m_index); }, owner), m_index(index), m_owner(owner) {
        setAccessibleName(looks()[index].flag);
        new CustomTooltip(looks()[index].tooltip, this, false, QPoint(0, 8));
    }
    bool isCurrent() const { return PermissionStatusButton::segmentOf(m_owner->flag()) == m_index; }
    void refresh() { setCursor(isCurrent() ? Qt::ArrowCursor : Qt::PointingHandCursor); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor own = colourOf(m_index);
        QColor icon = own;
        if (isCurrent()) {
            StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(2, 2, -2, -2),
                                          kPermissionStatusButtonRadius - 2, own);
            const QColor body = ThemeHelper::textTheme();
            icon = body.isValid() ? body : ThemeHelper::onAccentColor();
        }
        const QRectF box((width() - kPermissionStatusButtonIconSize) / 2.0,
                         (height() - kPermissionStatusButtonIconSize) / 2.0, kPermissionStatusButtonIconSize,
                         kPermissionStatusButtonIconSize);
        IconFont::paint(painter, box, looks()[m_index].icon, icon);
    }

private:
    int m_index;
    PermissionStatusButton *m_owner;
};

} // namespace

PermissionStatusButton::PermissionStatusButton(std::optional<QString> flag, std::function<void(QString)> onChanged,
                                               QWidget *parent)
    : QWidget(parent), m_flag(std::move(flag)), m_onChanged(std::move(onChanged)) {
    setFixedSize(kWidth, kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (int i = 0; i < 3; ++i) {
        auto *segment = new Segment(i, this);
        row->addWidget(segment);
        m_segments.append(segment);
        segment->refresh();
    }
    // Left and Right go from segment to segment; Enter or Space sets the flag of the one reached.
    new ArrowKeyGroup(this, Qt::Horizontal, [this] { return m_segments; });
}

int PermissionStatusButton::segmentOf(const std::optional<QString> &flag) {
    for (int i = 0; i < looks().size(); ++i)
        if (flag == looks()[i].flag)
            return i;
    return -1;
}

QString PermissionStatusButton::flagAt(int segment) { return looks().value(segment).flag; }

QWidget *PermissionStatusButton::segment(int index) const { return m_segments.value(index); }

void PermissionStatusButton::setFlag(std::optional<QString> flag) {
    m_flag = std::move(flag);
    for (QWidget *segment : std::as_const(m_segments)) {
        static_cast<Segment *>(segment)->refresh();
        segment->update();
    }
}

void PermissionStatusButton::tapSegment(int segment) {
    if (segment < 0 || segment >= looks().size() || segmentOf(m_flag) == segment)
        return;
    setFlag(flagAt(segment));
    m_onChanged(flagAt(segment));
}

void PermissionStatusButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, rect(), kPermissionStatusButtonRadius, ThemeHelper::dividerColor());
    const QColor line = ThemeHelper::shadeColor(0.15);
    for (int i = 1; i < m_segments.size(); ++i) {
        const int x = m_segments[i]->geometry().left() - 1;
        painter.fillRect(QRect(x, (height() - 24) / 2, 1, 24), line);
    }
}

} // namespace kivo
