#include "pages/game/load_error_view.h"

#include "controls/app_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

LoadErrorView::LoadErrorView(const QString &text, std::function<void()> onRetry, QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addStretch(1);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("loadErrorText"));
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    AppButtonOptions options;
    options.text = QStringLiteral("重试");
    options.onPressed = std::move(onRetry);
    options.padding = QMargins(24, 8, 24, 8);
    m_retry = new AppButton(options, this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace kivo
