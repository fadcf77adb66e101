#include "pages/cloud_server/widgets/load_state_view.h"

#include "controls/app_button.h"
#include "controls/text_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

LoadStateView::LoadStateView(QWidget *placeholder, QWidget *content, Options options, QWidget *parent)
    : QWidget(parent), m_placeholder(placeholder), m_content(content) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_placeholder);

    m_error = new QWidget(this);
    auto *errorColumn = new QVBoxLayout(m_error);
    errorColumn->setContentsMargins(0, options.margin, 0, options.margin);
    errorColumn->setSpacing(options.retryGap);
    m_errorLabel = new QLabel(m_error);
    m_errorLabel->setObjectName(QStringLiteral("loadError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setProperty("textRole", QStringLiteral("error"));
    errorColumn->addWidget(m_errorLabel);
    const std::function<void()> retry = options.onRetry;
    if (options.retryLook == RetryLook::text) {
        auto *button = new TextButton(QStringLiteral("重试"), TextButton::Tone::primary, m_error);
        connect(button, &TextButton::clicked, this, [retry] {
            if (retry)
                retry();
        });
        m_retry = button;
    } else {
        AppButtonOptions look;
        look.text = QStringLiteral("重试");
        look.onPressed = [retry] {
            if (retry)
                retry();
        };
        m_retry = new AppButton(look, m_error);
    }
    m_retry->setObjectName(QStringLiteral("loadRetry"));
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addWidget(m_error);

    m_empty = new QWidget(this);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, options.margin, 0, options.margin);
    m_emptyLabel = new QLabel(options.emptyText, m_empty);
    m_emptyLabel->setObjectName(QStringLiteral("loadEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setProperty("textRole", QStringLiteral("secondary"));
    emptyColumn->addWidget(m_emptyLabel);
    column->addWidget(m_empty);

    m_content->setParent(this);
    column->addWidget(m_content);
    apply();
}

void LoadStateView::showLoading() {
    m_state = State::loading;
    apply();
}

void LoadStateView::showError(const QString &text) {
    m_errorLabel->setText(text);
    m_state = State::error;
    apply();
}

void LoadStateView::showEmpty() {
    m_state = State::empty;
    apply();
}

void LoadStateView::showContent() {
    m_state = State::content;
    apply();
}

void LoadStateView::apply() {
    m_placeholder->setVisible(m_state == State::loading);
    m_error->setVisible(m_state == State::error);
    m_empty->setVisible(m_state == State::empty);
    m_content->setVisible(m_state == State::content);
}

} // namespace kivo
