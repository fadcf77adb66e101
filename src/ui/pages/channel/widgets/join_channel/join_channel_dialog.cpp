#include "pages/channel/widgets/join_channel/join_channel_dialog.h"

#include "api/channel/channel_template_api.h"
#include "controls/tap_area.h"
#include "pages/channel/widgets/join_channel/create_channel_page.h"
#include "pages/channel/widgets/join_channel/join_channel_page.h"
#include "pages/channel/widgets/join_channel/join_channel_parts.h"
#include "pages/channel/widgets/join_channel/select_channel_template_page.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

// A choice of the first step: a 4:3 picture darkened towards the bottom with the title and the
// description at its lower left; it grows a little under the pointer.
class ChannelOption : public TapArea {
public:
    ChannelOption(const QString &picture, QString title, QString description, std::function<void()> onTap,
                  QWidget *parent)
        : TapArea(std::move(onTap), parent), m_picture(picture), m_title(std::move(title)),
          m_description(std::move(description)), m_grow(new QVariantAnimation(this)) {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(240, 180);
        m_grow->setDuration(200);
        m_grow->setStartValue(1.0);
        m_grow->setEndValue(1.05);
        connect(m_grow, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    void enterEvent(QEnterEvent *event) override {
        TapArea::enterEvent(event);
        m_grow->setDirection(QAbstractAnimation::Forward);
        m_grow->start();
    }
    void leaveEvent(QEvent *event) override {
        TapArea::leaveEvent(event);
        m_grow->setDirection(QAbstractAnimation::Backward);
        m_grow->start();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn inside the grown size so the card never leaves its place.
        const qreal scale = m_grow->currentValue().isValid() ? m_grow->currentValue().toReal() : 1.0;
        const QRectF full = QRectF(rect());
        const QSizeF size = full.size() / 1.05 * scale;
        const QRectF box(full.center().x() - size.width() / 2, full.center().y() - size.height() / 2, size.width(),
                         size.height());
        QPainterPath clip;
        clip.addRoundedRect(box, 10, 10);
        p.setClipPath(clip);
        const QColor primary = ThemeHelper::primaryColor();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The pictures are 4:3 like the card, so they fill it without cropping.
        if (m_picture.isNull())
            p.fillRect(box, ThemeHelper::backgroundColor());
        else
            p.drawImage(box, m_picture);
        QLinearGradient shade(box.topLeft(), box.bottomLeft());
        shade.setColorAt(0.4, ThemeHelper::shadeColor(0));
        shade.setColorAt(1, ThemeHelper::shadeColor(0.55));
        p.fillRect(box, shade);
        QFont f = font();
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(primary);
        p.drawText(QRectF(box.left() + 14, box.bottom() - 74, box.width() - 28, 26), Qt::AlignLeft | Qt::AlignVCenter,
                   m_title);
        f.setPixelSize(12);
        f.setBold(false);
        p.setFont(f);
        p.setPen(ThemeHelper::onPictureTextColor());
        p.drawText(QRectF(box.left() + 14, box.bottom() - 46, box.width() - 28, 40), Qt::AlignLeft | Qt::TextWordWrap,
                   m_description);
    }

private:
    QImage m_picture;
    QString m_title;
    QString m_description;
    QVariantAnimation *m_grow;
};

} // namespace

JoinChannelDialog::JoinChannelDialog(QWidget *context, Services services)
    : OverlayDialog(context), m_services(std::move(services)) {
    setObjectName(QStringLiteral("JoinChannelDialog"));
    setBarrierDismissible(true);
    m_column = new QVBoxLayout(panel());
    m_column->setContentsMargins(24, 16, 16, 24);
    setState(ChannelDialogState::initial);
}

QWidget *JoinChannelDialog::buildInitial() {
    auto *page = new QWidget(panel());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(join_channel::titleRow(
        QStringLiteral("选择加入或创建服务器"), [this] { close(); }, page));
    column->addSpacing(20);
    auto *options = new QHBoxLayout;
    options->setSpacing(16);
    auto *create = new ChannelOption(
        QStringLiteral(":/assets/images/channel/create_channel.jpg"), QStringLiteral("创建"),
        QStringLiteral("创建一个新的服务器并邀请小伙伴加入"), [this] { setState(ChannelDialogState::selectTemplate); },
        page);
    create->setObjectName(QStringLiteral("channelOptionCreate"));
    auto *join = new ChannelOption(
        QStringLiteral(":/assets/images/channel/join_channel.jpg"), QStringLiteral("加入"),
        QStringLiteral("输入您好友提供的链接加入您的小伙伴服务器"), [this] { setState(ChannelDialogState::join); },
        page);
    join->setObjectName(QStringLiteral("channelOptionJoin"));
    options->addWidget(create);
    options->addWidget(join);
    column->addLayout(options);
    return page;
}

void JoinChannelDialog::setState(ChannelDialogState state) {
    m_state = state;
    if (m_page) {
        m_column->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_templatePage = nullptr;
    auto closeDialog = [this] { close(); };
    switch (state) {
    case ChannelDialogState::initial:
        m_page = buildInitial();
        break;
    case ChannelDialogState::selectTemplate: {
        SelectChannelTemplatePage::Actions actions;
        actions.back = [this] { setState(ChannelDialogState::initial); };
        actions.close = closeDialog;
        actions.changeState = [this](ChannelDialogState next) { setState(next); };
        actions.select = [this](QString id) { selectTemplate(id); };
        actions.retry = [this] {
            m_templateError.reset();
            loadTemplatesIfNeeded();
            refreshTemplatePage();
        };
        m_templatePage = new SelectChannelTemplatePage(std::move(actions), m_services.images, panel());
        m_templatePage->setMinimumWidth(720);
        m_page = m_templatePage;
        refreshTemplatePage();
        loadTemplatesIfNeeded();
        break;
    }
    case ChannelDialogState::join:
        m_page = new JoinChannelPage(
            {m_services.api, m_services.channels, m_services.navigator},
            [this] { setState(ChannelDialogState::initial); }, closeDialog, panel());
        m_page->setMinimumWidth(520);
        break;
    case ChannelDialogState::create:
        m_page = new CreateChannelPage(
            {m_services.api, m_services.images, m_services.pictures}, m_selectedTemplateId.value_or(QString()),
            [this] { setState(ChannelDialogState::selectTemplate); }, closeDialog, [this] { close(true); }, panel());
        m_page->setMinimumWidth(520);
        break;
    }
    m_column->addWidget(m_page);
    // As tall as the step needs, never more than most of the window.
    if (const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr)
        panel()->setMaximumHeight(int(window->height() * 0.8));
    panel()->adjustSize();
    relayout();
}

void JoinChannelDialog::loadTemplatesIfNeeded() {
    if (m_state != ChannelDialogState::selectTemplate || m_loadingTemplates || !m_templates.isEmpty() ||
        m_templateError)
        return;
    m_loadingTemplates = true;
    m_templateError.reset();
    refreshTemplatePage();
    m_tasks.start(loadTemplates());
}

QCoro::Task<void> JoinChannelDialog::loadTemplates() {
    ChannelTemplateApi api(m_services.api);
    std::optional<QList<ChannelTemplate>> loaded;
    try {
        auto loading = api.getTemplateList();
        loaded = co_await m_tasks.guard(std::move(loading));
    } catch (...) {
    }
    if (isClosing())
        co_return;
    m_loadingTemplates = false;
    if (loaded) {
        m_templates = *loaded;
        if (!m_templates.isEmpty() && !m_selectedTemplateId)
            m_selectedTemplateId = m_templates.first().id;
    } else {
        m_templateError = QStringLiteral("加载模板失败");
    }
    refreshTemplatePage();
}

void JoinChannelDialog::selectTemplate(const QString &id) {
    m_selectedTemplateId = id;
    refreshTemplatePage();
}

void JoinChannelDialog::refreshTemplatePage() {
    if (m_templatePage)
        m_templatePage->setData(m_templates, m_selectedTemplateId, m_loadingTemplates, m_templateError);
}

} // namespace kivo
