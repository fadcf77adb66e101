#include "cloud_server/server_manage/files/linear_loading_indicator.h"

#include "theme/theme_helper.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr int kLoadingBar = 2;
constexpr int kLoadingLine = 1;
} // namespace

LinearLoadingIndicator::LinearLoadingIndicator(QWidget *parent) : QWidget(parent) {
    setFixedHeight(kLoadingBar + kLoadingLine);
    setVisible(false);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % 100;
        update();
    });
}

void LinearLoadingIndicator::setLoading(bool loading) {
    if (loading == m_loading)
        return;
    m_loading = loading;
    setVisible(loading);
    if (loading)
        m_frames.start();
    else
        m_frames.stop();
}

void LinearLoadingIndicator::paintEvent(QPaintEvent *) {
    if (!m_loading)
        return;
    QPainter p(this);
    // A third of the width sweeping across.
    const int w = width();
    const int segment = w / 3;
    const int left = -segment + (w + segment) * m_phase / 100;
    p.fillRect(QRect(left, 0, segment, kLoadingBar), ThemeHelper::primaryColor());
    p.fillRect(QRect(0, kLoadingBar, w, kLoadingLine), ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.2));
}

} // namespace kivo
