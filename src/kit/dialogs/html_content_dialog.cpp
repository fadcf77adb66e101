#include "dialogs/html_content_dialog.h"

#include "api/sys/sys_agreement_api.h"
#include "controls/app_button.h"
#include "controls/close_button.h"
#include "services/api_exception.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "views/ping_pong_animation.h"
#include "views/safe_html_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

constexpr int kHtmlContentDialogWidth = 800;
constexpr int kHtmlContentDialogHeight = 650;

// Placeholder bars whose divider colour pulses between 30 % and 90 % opacity, a second each way.
class SkeletonLoader : public QWidget {
public:
    explicit SkeletonLoader(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("htmlSkeleton"));
        m_controller = new PingPongAnimation(0.3, 0.9, 1000, QEasingCurve::InOutQuad, this);
        connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toReal();
            update();
        });
        m_controller->start();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ThemeHelper::withOpacity(ThemeHelper::dividerColor(), m_opacity));
        const qreal full = width() - 48;
        qreal y = 24;
        painter.drawRoundedRect(QRectF(24, y, 200, 24), 4, 4);
        y += 24 + 30;
        for (int group = 0; group < 8; ++group) {
            for (int bar = 0; bar < 3; ++bar) {
                const bool shortBar = bar == 2 && group % 2 == 1;
                painter.drawRoundedRect(QRectF(24, y, shortBar ? kHtmlContentDialogWidth * 0.7 - 48 : full, 16), 4, 4);
                y += 16 + (bar < 2 ? 12 : 24);
            }
        }
    }

private:
    QVariantAnimation *m_controller = nullptr;
    qreal m_opacity = 0.3;
};

class HeaderBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setPen(ThemeHelper::dividerColor());
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

} // namespace

HtmlContentDialog::HtmlContentDialog(QWidget *context, std::optional<QString> agreementKey,
                                     std::optional<QString> title, std::optional<QString> htmlContent,
                                     SysAgreementApi *api)
    : OverlayDialog(context), m_key(std::move(agreementKey)), m_givenTitle(std::move(title)),
      m_givenHtml(std::move(htmlContent)), m_api(api) {
    setObjectName(QStringLiteral("htmlContentDialog"));
    panel()->setFixedSize(kHtmlContentDialogWidth, kHtmlContentDialogHeight);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new HeaderBar(panel());
    auto *headerRow = new QHBoxLayout(header);
    const Spacing &space = tokens::spacing();
    headerRow->setContentsMargins(space.xxl, space.l, space.l, space.l);
    m_title = new QLabel(header);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(tokens::type().title);
    titleFont.setWeight(tokens::type().bold);
    m_title->setFont(titleFont);
    headerRow->addWidget(m_title, 1);
    m_close = new CloseButton(
        CloseButton::dialog(), [this] { close(); }, header);
    m_close->setObjectName(QStringLiteral("htmlDialogClose"));
    headerRow->addWidget(m_close);
    column->addWidget(header);

    m_body = new QStackedWidget(panel());
    m_skeleton = new SkeletonLoader(m_body);
    m_body->addWidget(m_skeleton);
    m_errorView = buildError();
    m_body->addWidget(m_errorView);
    m_html = new SafeHtmlView(m_body);
    m_html->setObjectName(QStringLiteral("htmlContent"));
    m_html->document()->setDocumentMargin(space.l);
    m_body->addWidget(m_html);
    m_empty = new QLabel(QStringLiteral("暂无内容"), m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    AppStyle::setTextRole(m_empty, AppStyle::TextRole::secondary);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);

    if (m_key || !m_givenTitle || !m_givenHtml)
        loadAgreement();
    else
        m_loading = false;
    refresh();
}

QWidget *HtmlContentDialog::buildError() {
    auto *view = new QWidget(m_body);
    auto *layout = new QVBoxLayout(view);
    layout->addStretch(1);
    auto *icon = new QLabel(view);
    icon->setPixmap(
        IconFont::pixmap(QStringLiteral("error_outline"), 48, ThemeHelper::errorColor(), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    m_errorLabel = new QLabel(view);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setObjectName(QStringLiteral("htmlError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    AppStyle::setTextRole(m_errorLabel, AppStyle::TextRole::error);
    layout->addWidget(m_errorLabel);
    AppButtonOptions options;
    options.text = QStringLiteral("重试");
    options.onPressed = [this] { loadAgreement(); };
    auto *retry = new AppButton(std::move(options), view);
    retry->setObjectName(QStringLiteral("htmlRetry"));
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return view;
}

QString HtmlContentDialog::titleText() const {
    if (m_givenTitle)
        return *m_givenTitle;
    if (m_agreement)
        return m_agreement->title;
    return QStringLiteral("加载中...");
}

void HtmlContentDialog::loadAgreement() {
    if (!m_key || !m_api)
        return;
    m_loading = true;
    m_error.reset();
    refresh();
    m_tasks.start(runLoad());
}

QCoro::Task<void> HtmlContentDialog::runLoad() {
    std::optional<Agreement> agreement;
    std::optional<QString> error;
    try {
        auto request = m_api->getAgreement(*m_key);
        agreement = co_await m_tasks.guard(std::move(request));
    } catch (const std::exception &e) {
        error = QStringLiteral("加载协议内容失败: ") + kivo::errorText(e);
    }
    if (agreement)
        m_agreement = agreement;
    m_error = error;
    m_loading = false;
    refresh();
}

void HtmlContentDialog::refresh() {
    m_title->setText(titleText());
    if (m_loading) {
        m_body->setCurrentWidget(m_skeleton);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_body->setCurrentWidget(m_errorView);
        return;
    }
    const QString content = m_givenHtml ? *m_givenHtml : (m_agreement ? m_agreement->content : QString());
    if (content.isEmpty()) {
        m_body->setCurrentWidget(m_empty);
        return;
    }
    if (m_html->htmlContent() != content || m_html->document()->isEmpty())
        m_html->setHtmlContent(content);
    m_body->setCurrentWidget(m_html);
}

QCoro::Task<void> HtmlContentDialog::show(QWidget *context, QString key, SysAgreementApi *api) {
    auto *dialog = new HtmlContentDialog(context, key, std::nullopt, std::nullopt, api);
    dialog->open();
    auto result = dialog->result();
    co_await result;
}

QCoro::Task<void> HtmlContentDialog::showContent(QWidget *context, QString title, QString html) {
    auto *dialog = new HtmlContentDialog(context, std::nullopt, title, html);
    dialog->open();
    auto result = dialog->result();
    co_await result;
}

} // namespace kivo
