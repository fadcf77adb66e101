#include "pages/chat/widgets/hover_message_widget.h"

#include "theme/theme_helper.h"
#include "views/busy_spinner.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kivo {

namespace {
constexpr int kSpinnerSize = 12;
constexpr int kGutterRightPadding = 8;
} // namespace

HoverMessageWidget::HoverMessageWidget(QWidget *child, QDateTime time, bool loading,
                                       std::function<QString(const QDateTime &)> formatTime, QWidget *parent)
    : QWidget(parent), m_time(std::move(time)), m_loading(false), m_formatTime(std::move(formatTime)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kGutterWidth, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child, 1);
    setLoading(loading);
}

void HoverMessageWidget::setLoading(bool loading) {
    if (loading == m_loading)
        return;
    m_loading = loading;
    // The spinner exists only while it turns: a long history holds no idle spinners.
    if (loading) {
        m_spinner = new BusySpinner(kSpinnerSize, 2, std::nullopt, this);
        m_spinner->setGeometry(kGutterWidth - kGutterRightPadding - kSpinnerSize, 4, kSpinnerSize, kSpinnerSize);
        m_spinner->show();
    } else {
        delete m_spinner;
        m_spinner = nullptr;
    }
    update();
}

void HoverMessageWidget::setTime(const QDateTime &time) {
    if (time == m_time)
        return;
    m_time = time;
    if (m_hovered)
        update();
}

QSize HoverMessageWidget::sizeHint() const { return layout()->sizeHint(); }

QString HoverMessageWidget::gutterText() const {
    if (m_loading || !m_hovered || !m_formatTime)
        return {};
    return m_formatTime(m_time);
}

void HoverMessageWidget::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void HoverMessageWidget::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void HoverMessageWidget::paintEvent(QPaintEvent *) {
    const QString text = gutterText();
    if (text.isEmpty())
        return;
    QPainter painter(this);
    QFont font = this->font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(ThemeHelper::secondaryTextColor());
    // Level with the first line of the content.
    painter.drawText(QRect(0, 4, kGutterWidth - kGutterRightPadding, 16), Qt::AlignRight | Qt::AlignVCenter, text);
}

} // namespace kivo
