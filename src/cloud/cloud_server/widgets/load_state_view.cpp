#include "cloud_server/widgets/load_state_view.h"

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/themed_icon.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLabel *centredStateText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *pageStateTitle(const QString &text, QWidget *parent) {
    QLabel *title = centredStateText(text, parent);
    title->setFont(pixelFont(title->font(), tokens::type().title, true));
    return title;
}

AppButton *raisedButton(const QString &text, std::function<void()> onPressed, QWidget *parent) {
    AppButtonOptions look;
    look.text = text;
    look.onPressed = [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    };
    return new AppButton(look, parent);
}

// An empty column that centres what it is given.
QVBoxLayout *pageStateColumn(QWidget *view) {
    auto *column = new QVBoxLayout(view);
    column->setSpacing(tokens::spacing().m);
    column->addStretch();
    return column;
}

} // namespace

QString LoadStateView::tooManyRecords(qsizetype count) {
    return QStringLiteral("列表过长（%1 条，最多 %2 条）").arg(count).arg(kMostRecords);
}

LoadStateView::LoadStateView(QWidget *placeholder, QWidget *content, Options options, QWidget *parent)
    : QWidget(parent), m_emptyState(options.emptyState), m_placeholder(placeholder), m_content(content) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_placeholder->setParent(this);
    m_error = new QWidget(this);
    m_empty = new QWidget(this);
    m_content->setParent(this);
    if (options.page)
        buildPageStates(*options.page, options.onRetry);
    else
        buildSectionStates(options);
    m_retry->setObjectName(QStringLiteral("loadRetry"));
    m_errorLabel->setObjectName(QStringLiteral("loadError"));
    m_emptyLabel->setObjectName(QStringLiteral("loadEmpty"));
    // A page's area gives all its height to the one state shown; the placeholder sits at the top, where the
    // list it stands for will appear.
    const int stretch = options.page ? 1 : 0;
    for (QWidget *part : {m_placeholder, m_error, m_empty, m_content})
        column->addWidget(part, stretch, part == m_placeholder ? Qt::AlignTop : Qt::Alignment());
    apply();
}

void LoadStateView::buildSectionStates(const Options &options) {
    auto *errorColumn = new QVBoxLayout(m_error);
    errorColumn->setContentsMargins(0, options.margin, 0, options.margin);
    errorColumn->setSpacing(options.retryGap);
    m_errorLabel = centredStateText(QString(), m_error);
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
        m_retry = raisedButton(QStringLiteral("重试"), retry, m_error);
    }
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);

    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, options.margin, 0, options.margin);
    m_emptyLabel = new QLabel(options.emptyText, m_empty);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setProperty("textRole", QStringLiteral("secondary"));
    emptyColumn->addWidget(m_emptyLabel);
}

void LoadStateView::buildPageStates(const PageLook &look, const std::function<void()> &retry) {
    QVBoxLayout *errorColumn = pageStateColumn(m_error);
    errorColumn->addWidget(new ThemedIcon(QStringLiteral("error_outline"), cloud_metrics::kStateIconSize,
                                          &ThemeHelper::errorColor, m_error),
                           0, Qt::AlignHCenter);
    errorColumn->addWidget(pageStateTitle(look.errorTitle, m_error));
    m_errorLabel = centredStateText(QString(), m_error);
    AppStyle::setTextRole(m_errorLabel, AppStyle::TextRole::secondary);
    errorColumn->addWidget(m_errorLabel);
    m_retry = raisedButton(QStringLiteral("重试"), retry, m_error);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();

    QVBoxLayout *emptyColumn = pageStateColumn(m_empty);
    emptyColumn->addWidget(
        new ThemedIcon(look.emptyIcon, cloud_metrics::kStateIconSize, &ThemeHelper::secondaryTextColor, m_empty), 0,
        Qt::AlignHCenter);
    emptyColumn->addWidget(pageStateTitle(look.emptyTitle, m_empty));
    m_emptyLabel = centredStateText(QString(), m_empty);
    AppStyle::setTextRole(m_emptyLabel, AppStyle::TextRole::secondary);
    emptyColumn->addWidget(m_emptyLabel);
    if (!look.emptyAction.isEmpty()) {
        m_emptyAction = raisedButton(look.emptyAction, look.onEmptyAction, m_empty);
        emptyColumn->addWidget(m_emptyAction, 0, Qt::AlignHCenter);
    }
    emptyColumn->addStretch();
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

void LoadStateView::setEmptyText(const QString &text) { m_emptyLabel->setText(text); }

void LoadStateView::setEmptyActionVisible(bool visible) {
    if (m_emptyAction)
        m_emptyAction->setVisible(visible);
}

void LoadStateView::apply() {
    m_placeholder->setVisible(m_state == State::loading);
    m_error->setVisible(m_state == State::error);
    m_empty->setVisible(m_state == State::empty);
    m_content->setVisible(m_state == State::content);
}

} // namespace kivo
