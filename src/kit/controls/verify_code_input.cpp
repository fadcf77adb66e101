#include "controls/verify_code_input.h"

#include "controls/text_button.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace kivo {

VerifyCodeInput::VerifyCodeInput(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options)) {
    auto *row = new QHBoxLayout(this);
    const Spacing &space = tokens::spacing();
    row->setContentsMargins(space.m, 1, space.s, 1);
    row->setSpacing(0);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(m_options.hintText);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px; }"));
    if (!m_options.prefixIcon.isEmpty())
        m_field->addAction(IconFont::icon(m_options.prefixIcon, tokens::sizes().icon), QLineEdit::LeadingPosition);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { emit submitted(m_field->text()); });
    row->addWidget(m_field, 1);

    m_button = new TextButton(m_options.buttonText, TextButton::Tone::primary, this);
    m_button->setPadding(QMargins(space.s, space.xs, space.s, space.xs));
    m_button->setDisabledTone(TextButton::Tone::secondary);
    if (m_options.width)
        m_button->setFixedWidth(*m_options.width);
    connect(m_button, &TextButton::clicked, this, &VerifyCodeInput::requestCode);
    row->addWidget(m_button);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &VerifyCodeInput::tick);
    setFocusProxy(m_field);
}

void VerifyCodeInput::setTickIntervalMs(int ms) { m_timer->setInterval(ms); }

QSize VerifyCodeInput::sizeHint() const { return QSize(QWidget::sizeHint().width(), tokens::sizes().fieldHeight); }

void VerifyCodeInput::requestCode() {
    // Not disabled while a send is pending: the user may ask again.
    if (m_countdown >= 1 || !m_options.onSend)
        return;
    m_tasks.start(runSend(this, m_options.onSend));
}

QCoro::Task<void> VerifyCodeInput::runSend(VerifyCodeInput *self, SendCode send) {
    bool sent = false;
    try {
        auto sending = send();
        sent = co_await self->m_tasks.guard(std::move(sending));
    } catch (...) {
        sent = false;
    }
    if (sent)
        self->startCountdown();
}

void VerifyCodeInput::startCountdown() {
    m_countdown = m_options.seconds;
    showCountdown();
    m_timer->start();
}

void VerifyCodeInput::tick() {
    m_countdown = std::max(0, m_countdown - 1);
    if (m_countdown == 0)
        m_timer->stop();
    showCountdown();
}

void VerifyCodeInput::showCountdown() {
    const bool counting = m_countdown >= 1;
    m_button->setText(counting ? QString::number(m_countdown) + QLatin1Char('s') : m_options.buttonText);
    m_button->setEnabled(!counting);
    emit countdownChanged(m_countdown);
}

bool VerifyCodeInput::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void VerifyCodeInput::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QColor border = m_field->hasFocus() ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor();
    StylePainter::fillRoundedRect(p, rect(), tokens::radius().large, Qt::transparent, border);
}

} // namespace kivo
