#include "views/load_error_line.h"

#include "controls/text_button.h"
#include "style/app_style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kivo {

LoadErrorLine::LoadErrorLine(const QString &text, std::function<void()> onRetry, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadErrorLine"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 8, 4);
    row->setSpacing(8);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("loadErrorText"));
    m_label->setTextFormat(Qt::PlainText);
    AppStyle::setTextRole(m_label, AppStyle::TextRole::error);
    row->addWidget(m_label);
    m_retry = new TextButton(QStringLiteral("重试"), TextButton::Tone::primary, this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    connect(m_retry, &TextButton::clicked, this, [retry = std::move(onRetry)] {
        if (retry)
            retry();
    });
    // "重试" right after the text it answers, however wide the area.
    row->addWidget(m_retry);
    row->addStretch(1);
}

} // namespace kivo
