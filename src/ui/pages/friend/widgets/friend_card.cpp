#include "pages/friend/widgets/friend_card.h"

#include "controls/icon_button.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "tooltips/custom_tooltip.h"
#include "utils/shown_text.h"
#include "views/user_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kivo {

namespace {

// A label that elides its one line to the width it is given.
class FriendCardElidedLabel : public QLabel {
public:
    explicit FriendCardElidedLabel(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    void setFullText(const QString &text) {
        m_full = text;
        refresh();
    }
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override { return {10, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        refresh();
    }

private:
    void refresh() { setText(ShownText::elided(fontMetrics(), m_full, Qt::ElideRight, qMax(0, width()))); }
    QString m_full;
};

QWidget *iconButton(const QString &icon, bool error, const QString &tip, std::function<void()> onTap,
                    QWidget *context) {
    // A faint wash of the action's colour, stronger under the pointer.
    const auto colour = [error] { return error ? ThemeHelper::errorColor() : ThemeHelper::primaryColor(); };
    IconButton::Style style;
    style.look = IconButton::Look::disc;
    style.box = 32;
    style.glyph = 18;
    style.radius = tokens::radius().large;
    style.color = colour;
    style.fill = [colour] { return ThemeHelper::withOpacity(colour(), 0.1); };
    style.hoverFill = [colour] { return ThemeHelper::withOpacity(colour(), 0.2); };
    auto *button = new IconButton(icon, std::move(style), std::move(onTap), context);
    button->setFocusPolicy(Qt::TabFocus);
    button->setObjectName(tip);
    button->setAccessibleName(tip);
    new CustomTooltip(tip, button, false, {});
    return button;
}

} // namespace

FriendCard::FriendCard(const QString &name, const QString &status, QWidget *actions,
                       std::optional<QString> headPortrait, std::optional<bool> online, ImageLoader *images,
                       QWidget *parent)
    : QWidget(parent), m_avatar(new UserAvatar(headPortrait.value_or(QString()), 40, images, this)),
      m_name(new FriendCardElidedLabel(this)), m_status(new QLabel(status, this)) {
    setObjectName(QStringLiteral("FriendCard"));
    m_status->setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_avatar->setOnline(online);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    setName(name);
    m_status->setObjectName(QStringLiteral("friendCardStatus"));
    m_status->setProperty("textRole", "secondary");
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch();
    texts->addWidget(m_name);
    texts->addWidget(m_status);
    texts->addStretch();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    if (actions) {
        actions->setParent(this);
        row->addWidget(actions, 0, Qt::AlignVCenter);
    }
}

QString FriendCard::name() const { return m_fullName; }
QString FriendCard::status() const { return m_status->text(); }

void FriendCard::setName(const QString &name) {
    m_fullName = name;
    static_cast<FriendCardElidedLabel *>(m_name)->setFullText(name);
}
void FriendCard::setStatus(const QString &status) { m_status->setText(status); }
void FriendCard::setHeadPortrait(const std::optional<QString> &headPortrait) {
    if (m_avatar->headPortrait() != headPortrait.value_or(QString()))
        m_avatar->setHeadPortrait(headPortrait.value_or(QString()));
}
void FriendCard::setOnline(std::optional<bool> online) { m_avatar->setOnline(online); }

QColor FriendCard::hoverColor() { return ThemeHelper::withOpacity(ThemeHelper::selectedColor(), 0.35); }

void FriendCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    StylePainter::fillRoundedRect(painter, box, 8, m_hovered ? hoverColor() : ThemeHelper::cardColor());
    painter.setPen(QPen(ThemeHelper::borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 8, 8);
}

void FriendCard::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void FriendCard::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

namespace FriendCardActions {

QWidget *messageButton(QWidget *context, std::function<void()> onTap) {
    return iconButton(QStringLiteral("message_outlined"), false, QStringLiteral("发送消息"), std::move(onTap), context);
}

QWidget *deleteButton(QWidget *context, std::function<void()> onTap) {
    return iconButton(QStringLiteral("person_remove_outlined"), true, QStringLiteral("删除好友"), std::move(onTap),
                      context);
}

QWidget *createActionGroup(const QList<QWidget *> &controls) {
    auto *group = new QWidget;
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget *control : controls)
        row->addWidget(control);
    return group;
}

} // namespace FriendCardActions

} // namespace kivo
