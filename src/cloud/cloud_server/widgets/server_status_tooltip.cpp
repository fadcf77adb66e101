#include "cloud_server/widgets/server_status_tooltip.h"

#include "cloud_server/widgets/server_state_chip.h"
#include "popups/popup_overlay.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/server_status_colors.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLabel *legendExplanation(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("statusExplanation"));
    label->setWordWrap(true);
    label->setFont(pixelFont(label->font(), tokens::type().caption, false));
    return label;
}

} // namespace

QString ServerStatusTooltip::heading() { return QStringLiteral("服务器运行状态说明:"); }

QList<ServerStatusTooltip::Row> ServerStatusTooltip::rows() {
    const ServerStatusColors &c = tokens::serverStatus();
    return {
        {QStringLiteral("运行中"), c.running, QStringLiteral("服务器正常运行中，只有在本状态时游戏才可以正常连接")},
        {QStringLiteral("已停止"), c.stopped, QStringLiteral("服务器已停止运行")},
        {QStringLiteral("停止中"), c.stopped,
         QStringLiteral("服务器正在停止中，停止中的服务器可能正在保存存档，强行停止可能会回档")},
        {QStringLiteral("启动中"), c.pending,
         QStringLiteral("服务器正在启动中，启动时长和服务器配置、游戏包大小有关，请耐心等待")},
        {QStringLiteral("安装中"), c.installing,
         QStringLiteral("服务器正在安装游戏服务端，安装时长和服务器配置、游戏包大小有关，请耐心等待")},
        {QStringLiteral("回档中"), c.pending, QStringLiteral("服务器正在恢复备份数据")},
        {QStringLiteral("已过期"), c.stopped, QStringLiteral("服务器已过期，需要续费")},
        {QStringLiteral("正在连接"), c.unknown, QStringLiteral("柯沃客户端正在与您的服务器建立连接")},
        {QStringLiteral("无法连接，我们正在修复中"), c.stopped,
         QStringLiteral("服务器停机维护，黑客攻击，或者服务器故障会出现此状态，请联系我们客服人员处理")},
    };
}

ServerStatusTooltip::ServerStatusTooltip(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("serverStatusTooltip"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(space.l, space.m, space.l, space.l);
    column->setSpacing(space.s);

    auto *title = new QLabel(heading(), this);
    title->setObjectName(QStringLiteral("statusLegendHeading"));
    title->setFont(pixelFont(title->font(), tokens::type().label, true));
    column->addWidget(title);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("statusLegendDivider"));
    column->addWidget(divider);

    const QList<Row> all = rows();
    for (int i = 0; i < all.size(); ++i) {
        const Row &row = all.at(i);
        auto *line = new QWidget(this);
        line->setObjectName(QStringLiteral("statusLegendRow"));
        auto *chip = new ServerStateChip(row.label, row.color, 0, line);
        QLabel *text = legendExplanation(row.explanation, line);
        // The last label is long: its explanation goes under it instead of beside it.
        QBoxLayout *layout = i + 1 == all.size() ? static_cast<QBoxLayout *>(new QVBoxLayout(line))
                                                 : static_cast<QBoxLayout *>(new QHBoxLayout(line));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(space.s);
        layout->addWidget(chip, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(text, 1);
        column->addWidget(line);
    }
    setFixedWidth(kWidth);
}

QSize ServerStatusTooltip::sizeHint() const {
    // Wrapped explanations: the height follows the fixed width.
    return {kWidth, layout()->hasHeightForWidth() ? layout()->heightForWidth(kWidth) : layout()->sizeHint().height()};
}

PopupOverlay *ServerStatusTooltip::attachTo(QWidget *chip, PopupDirection direction, QPoint offset, QWidget *parent) {
    PopupOverlayOptions options;
    options.direction = direction;
    options.offset = offset;
    options.hoverMode = true;
    options.contentBuilder = [](const std::function<void()> &) -> QWidget * { return new ServerStatusTooltip; };
    return new PopupOverlay(chip, nullptr, std::move(options), parent);
}

} // namespace kivo
