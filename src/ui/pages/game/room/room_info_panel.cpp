#include "pages/game/room/room_info_panel.h"

#include "controls/app_button.h"
#include "controls/copy_label.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/room_colors.h"
#include "tooltips/custom_tooltip.h"
#include "utils/network_utils.h"
#include "views/busy_spinner.h"
#include "views/user_avatar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kivo {

namespace {

// The game's rounded card.
class InfoGameCard : public QWidget {
public:
    explicit InfoGameCard(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tokens::radius().large,
                                      ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.6),
                                      ThemeHelper::dividerColor());
    }
};

// "label: value" in one row.
QHBoxLayout *infoRow(const QString &label, QLabel *value, QWidget *parent) {
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *name = new QLabel(label + QStringLiteral(": "), parent);
    name->setFont(pixelFont(parent->font(), 14, false));
    AppStyle::setTextRole(name, AppStyle::TextRole::secondary);
    value->setFont(pixelFont(parent->font(), 14, false));
    row->addWidget(name);
    row->addWidget(value, 1);
    return row;
}

AppButton *button(const QString &text, const QString &icon, std::function<void()> onPressed, QWidget *parent) {
    AppButtonOptions options;
    options.text = text;
    options.icon = icon;
    options.onPressed = std::move(onPressed);
    // Two of them share the panel's 280 pixels: tight enough that "房间信息修改" keeps its last characters.
    options.padding = QMargins(8, 10, 8, 10);
    options.spacing = 6;
    auto *b = new AppButton(options, parent);
    return b;
}

} // namespace

RoomInfoPanel::RoomInfoPanel(Callbacks callbacks, ImageLoader *images, Toaster &toasts, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("roomInfoPanel"));
    setFixedWidth(kWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto *loading = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(32, 3, std::nullopt, loading), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);
    // Index 2, after the content: the room that did not load.
    m_failure = new QLabel(QStringLiteral("房间信息加载失败"), m_stack);
    m_failure->setObjectName(QStringLiteral("roomInfoPanelFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    AppStyle::setTextRole(m_failure, AppStyle::TextRole::secondary);

    auto *content = new QWidget(m_stack);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("房间信息"), content);
    title->setFont(pixelFont(font(), 18, true));
    column->addWidget(title);
    m_gameName = new QLabel(content);
    m_gameName->setTextFormat(Qt::PlainText);
    m_gameName->setObjectName(QStringLiteral("gameName"));
    column->addLayout(infoRow(QStringLiteral("游戏名称"), m_gameName, content));
    m_roomNo = new CopyLabel(QString(), QStringLiteral("房间号码已复制到剪贴板"), toasts, content);
    m_roomNo->setObjectName(QStringLiteral("roomNo"));
    column->addLayout(infoRow(QStringLiteral("房间号码"), m_roomNo, content));
    auto *nodeRow = new QWidget(content);
    m_node = new QLabel(nodeRow);
    m_node->setTextFormat(Qt::PlainText);
    m_node->setObjectName(QStringLiteral("nodeName"));
    auto *nodeLayout = infoRow(QStringLiteral("节点名称"), m_node, nodeRow);
    nodeLayout->setContentsMargins(0, 0, 0, 0);
    nodeRow->setLayout(nodeLayout);
    new CustomTooltip(QStringLiteral("房主创建房间时自动选择离房主最近的节点，转让房主不会重新选择节点"), nodeRow,
                      false, QPoint(0, 16));
    column->addWidget(nodeRow);
    column->addSpacing(10);

    auto *card = new InfoGameCard(content);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(14, 14, 14, 14);
    cardColumn->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_icon = new UserAvatar(QString(), 80, images, card);
    top->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(card);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(pixelFont(font(), 16, true));
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    m_summary = new QLabel(card);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(pixelFont(font(), 14, false));
    m_summary->setWordWrap(true);
    AppStyle::setTextRole(m_summary, AppStyle::TextRole::secondary);
    texts->addWidget(m_summary);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    cardColumn->addLayout(top);
    m_introduction = new QLabel(card);
    m_introduction->setTextFormat(Qt::PlainText);
    m_introduction->setFont(pixelFont(font(), 12, false));
    m_introduction->setWordWrap(true);
    AppStyle::setTextRole(m_introduction, AppStyle::TextRole::secondary);
    cardColumn->addWidget(m_introduction);
    m_tutorial = button(
        QStringLiteral("联机教程"), QString(), [this] { openTutorial(); }, card);
    m_tutorial->setObjectName(QStringLiteral("tutorialButton"));
    cardColumn->addWidget(m_tutorial);
    column->addWidget(card);
    column->addStretch(1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_edit = button(QStringLiteral("房间信息修改"), QStringLiteral("edit"), m_callbacks.edit, content);
    m_edit->setObjectName(QStringLiteral("editButton"));
    actions->addWidget(m_edit, 1);
    m_path = button(QStringLiteral("游戏路径设置"), QStringLiteral("folder_open"), m_callbacks.pathSettings, content);
    m_path->setObjectName(QStringLiteral("pathButton"));
    m_path->setVisible(bool(m_callbacks.pathSettings));
    actions->addWidget(m_path, 1);
    column->addLayout(actions);

    AppButtonOptions launch;
    launch.text = QStringLiteral("开始游戏");
    launch.icon = QStringLiteral("play_arrow");
    launch.height = 50;
    launch.fontSize = 16;
    launch.backgroundColor = tokens::room().open;
    launch.onPressed = m_callbacks.launch;
    m_launch = new AppButton(launch, content);
    m_launch->setObjectName(QStringLiteral("launchButton"));
    m_launch->setVisible(bool(m_callbacks.launch));
    m_launchTip = new CustomTooltip(QStringLiteral("你可以选择在柯沃内启动游戏，也可以自行在外部启动"), m_launch, false,
                                    QPoint(0, 16));
    // The tip goes above the buttons over the launch button, which it would otherwise cover.
    m_launch->installEventFilter(this);
    column->addWidget(m_launch);
    m_stack->addWidget(content);
    m_stack->addWidget(m_failure);
    setOwner(false);
    setRoom(std::nullopt);
}

bool RoomInfoPanel::isLoading() const { return m_stack->currentIndex() == 0; }

void RoomInfoPanel::showFailure() {
    if (!m_room)
        m_stack->setCurrentWidget(m_failure);
}

void RoomInfoPanel::setRoom(const std::optional<GameRoomInfo> &room) {
    m_room = room;
    m_stack->setCurrentIndex(room ? 1 : 0);
    if (!room)
        return;
    m_gameName->setText(room->gameName.value_or(QString()));
    m_roomNo->setText(room->roomNo.value_or(QString()));
    m_node->setText(room->nodeName.value_or(QString()));
    m_icon->setHeadPortrait(room->gameIcon.value_or(QString()));
    m_title->setText(room->gameName.value_or(QString()));
    m_summary->setText(room->gameSummary.value_or(QString()));
    m_introduction->setText(room->gameIntroduction.value_or(QString()));
}

void RoomInfoPanel::setOwner(bool owner) { m_edit->setVisible(owner); }

void RoomInfoPanel::openTutorial() {
    if (!m_room || !m_room->gameTutorialAddress)
        return;
    const QUrl url(*m_room->gameTutorialAddress);
    // Only web addresses: the address comes from the server.
    if (NetworkUtils::isOpenableLink(url) && m_callbacks.openLink)
        m_callbacks.openLink(url);
}

bool RoomInfoPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_launch && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        int top = m_launch->y();
        for (const AppButton *above : {m_edit, m_path})
            if (!above->isHidden())
                top = std::min(top, above->y());
        m_launchTip->setVerticalOffset(m_launch->height() / 2 + (m_launch->y() - top));
    }
    return QWidget::eventFilter(watched, event);
}

void RoomInfoPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, 1, height()), ThemeHelper::dividerColor());
}

} // namespace kivo
