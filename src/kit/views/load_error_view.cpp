#include "views/load_error_view.h"

#include "controls/app_button.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/type_scale.h"
#include "views/themed_icon.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

LoadErrorView::LoadErrorView(const QString &text, std::function<void()> onRetry, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadErrorView"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addStretch(1);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("loadErrorText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(pixelFont(m_label->font(), tokens::type().title, false));
    m_label->setAlignment(Qt::AlignCenter);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    AppButtonOptions options;
    options.text = QStringLiteral("重试");
    options.onPressed = std::move(onRetry);
    options.padding = QMargins(24, 8, 24, 8);
    m_retry = new AppButton(options, this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void LoadErrorView::setText(const QString &text) { m_label->setText(text); }

void LoadErrorView::showErrorIcon(int size) {
    if (m_icon)
        return;
    m_icon = new ThemedIcon(QStringLiteral("error_outline"), size, &ThemeHelper::errorColor, this);
    m_icon->setObjectName(QStringLiteral("loadErrorIcon"));
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(m_label), m_icon, 0, Qt::AlignHCenter);
}

} // namespace kivo
