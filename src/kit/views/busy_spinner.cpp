#include "views/busy_spinner.h"

#include "controls/app_button.h"
#include "theme/theme_helper.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

namespace {
constexpr int kSpinPeriodMs = 1000;
} // namespace

BusySpinner::BusySpinner(int size, qreal stroke, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent), m_stroke(stroke), m_color(std::move(color)) {
    setObjectName(QStringLiteral("busySpinner"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(1.0);
    m_spin->setDuration(kSpinPeriodMs);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        update();
    });
}

bool BusySpinner::isSpinning() const { return m_spin->state() == QAbstractAnimation::Running; }

void BusySpinner::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    AppButton::paintSpinner(painter, rect(), m_color.value_or(ThemeHelper::primaryColor()), m_stroke, m_phase);
}

void BusySpinner::showEvent(QShowEvent *) { m_spin->start(); }

void BusySpinner::hideEvent(QHideEvent *) { m_spin->stop(); }

} // namespace kivo
