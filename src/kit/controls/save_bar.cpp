#include "controls/save_bar.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "style/app_style.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/shadow_styles.h"
#include "theme/tokens/spacing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kivo {

namespace {
constexpr int kShadow = 12; // room around the card for its shadow
constexpr int kBottomMargin = 14;
constexpr int kSaveButtonHeight = 30;
} // namespace

SaveBar::SaveBar(QWidget *parent, const QString &message) : QWidget(parent) {
    setObjectName(QStringLiteral("saveBar"));
    auto *row = new QHBoxLayout(this);
    const Spacing &space = tokens::spacing();
    row->setContentsMargins(kShadow + space.l, kShadow + space.l, kShadow + space.l, kShadow + space.l);
    row->setSpacing(0);
    m_message = new QLabel(message, this);
    QFont f = m_message->font();
    f.setBold(true);
    m_message->setFont(f);
    AppStyle::setTextRole(m_message, AppStyle::TextRole::error);
    row->addWidget(m_message);
    row->addStretch(1);
    m_reset = new TextButton(QStringLiteral("重置"), TextButton::Tone::primary, this);
    m_reset->setPadding(QMargins(space.l, space.m, space.l, space.m));
    connect(m_reset, &TextButton::clicked, this, &SaveBar::resetRequested);
    row->addWidget(m_reset);
    row->addSpacing(space.s);
    m_save = new AppButton(
        {.height = kSaveButtonHeight, .onPressed = [this] { emit saveRequested(); }, .text = QStringLiteral("保存")},
        this);
    row->addWidget(m_save);
    if (parent)
        parent->installEventFilter(this);
    hide();
}

void SaveBar::setBarVisible(bool visible) {
    m_visible = visible;
    if (visible) {
        place();
        raise();
    }
    setVisible(visible);
}

void SaveBar::setSaving(bool saving) { m_save->setLoading(saving); }

void SaveBar::setMessage(const QString &message) { m_message->setText(message); }

QSize SaveBar::sizeHint() const { return m_visible ? QWidget::sizeHint() : QSize(0, 0); }

QRect SaveBar::barRect() const { return rect().adjusted(kShadow, kShadow, -kShadow, -kShadow); }

void SaveBar::place() {
    QWidget *stack = parentWidget();
    if (!stack)
        return;
    const int height = layout()->sizeHint().height();
    const int side = tokens::spacing().xxl;
    const QRect bar(side, stack->height() - kBottomMargin - (height - 2 * kShadow), stack->width() - 2 * side,
                    height - 2 * kShadow);
    setGeometry(bar.adjusted(-kShadow, -kShadow, kShadow, kShadow));
}

bool SaveBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_visible)
        place();
    return QWidget::eventFilter(watched, event);
}

void SaveBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRectF bar = barRect();
    // Black at alpha 26, blur 10, spread 1.
    const qreal radius = tokens::radius().large;
    StylePainter::drawShadow(p, bar.adjusted(-1, -1, 1, 1), radius, tokens::shadow().bar);
    StylePainter::fillRoundedRect(p, bar, radius, ThemeHelper::cardColor(), ThemeHelper::dividerColor());
}

} // namespace kivo
