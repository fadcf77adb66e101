#include "pages/channel/widgets/join_channel/select_channel_template_page.h"

#include "controls/app_button.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "images/game_picture.h"
#include "pages/channel/widgets/join_channel/channel_template_skeleton.h"
#include "pages/channel/widgets/join_channel/join_channel_parts.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/channel_colors.h"
#include "tooltips/plain_tool_tip.h"
#include "utils/shown_text.h"
#include "views/vertical_scroll_area.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 56;
constexpr int kWrapColumns = 2;

// One template: its picture and its name; tinted and bordered in the primary colour when chosen.
class TemplateButton : public TapArea {
public:
    TemplateButton(const ChannelTemplate &t, bool selected, ImageLoader *images, std::function<void()> onTap,
                   QWidget *parent)
        : TapArea(std::move(onTap), parent), m_name(t.name), m_selected(selected) {
        setObjectName(QStringLiteral("templateButton_") + t.id);
        setFixedSize(kButtonWidth, kButtonHeight);
        setCursor(Qt::PointingHandCursor);
        setToolTip(plainToolTip(t.name));
        if (images)
            m_picture.load(*images, t.icon, QSize(36, 36), this);
    }
    void setSelected(bool selected) {
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ThemeHelper::primaryColor();
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QColor border = m_selected    ? primary
                              : isHovered() ? ThemeHelper::withOpacity(primary, 0.5)
                                            : ThemeHelper::dividerColor();
        p.setPen(QPen(border, m_selected ? 2 : 1));
        p.setBrush(m_selected ? ThemeHelper::withOpacity(primary, 0.1) : ThemeHelper::backgroundColor());
        p.drawRoundedRect(box, 8, 8);
        const QRectF icon(box.left() + 10, box.center().y() - 18, 36, 36);
        m_picture.paint(p, icon, 6, ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.5),
                        ThemeHelper::secondaryTextColor());
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(m_selected);
        p.setFont(f);
        p.setPen(m_selected ? primary : ThemeHelper::textColor());
        const QRectF text(icon.right() + 10, box.top(), box.right() - icon.right() - 18, box.height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   ShownText::elided(QFontMetrics(f), m_name, Qt::ElideRight, int(text.width())));
    }

private:
    QString m_name;
    bool m_selected;
    GamePicture m_picture;
};

// One channel of the structure preview; the background colour fills it under the pointer.
class BasicTemplateItem : public TapArea {
public:
    BasicTemplateItem(const QString &icon, const QString &name, QWidget *parent)
        : TapArea({}, parent), m_icon(icon), m_name(name) {
        setFixedHeight(32);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::backgroundColor());
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        IconFont::paint(p, QRectF(8, 8, 16, 16), m_icon, ThemeHelper::secondaryTextColor());
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(ThemeHelper::textColor());
        p.drawText(QRectF(32, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, m_name);
    }

private:
    QString m_icon;
    QString m_name;
};

QLabel *heading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(15);
    f.setBold(true);
    label->setFont(f);
    return label;
}

QScrollArea *scrolling(QWidget *content, QWidget *parent) {
    auto *area = verticalScrollArea(parent);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

struct TemplateRole {
    QString name;
    QColor color;
    QString description;
};

QList<TemplateRole> templateRoles() {
    const TemplateRoleColors &c = tokens::channel().templateRoles;
    return {
        {QStringLiteral("管理员"), c.admin, QStringLiteral("管理员拥有管理频道所需的一切权限，除了删除频道，都可以")},
        {QStringLiteral("文字频道管理员"), c.textAdmin,
         QStringLiteral("授予对文字频道进行修改的相关管理权限，可对文字频道内的相关内容进行管理")},
        {QStringLiteral("语音频道管理员"), c.voiceAdmin,
         QStringLiteral("授予对语音频道进行修改的相关管理权限，可对语音频道内的相关内容进行管理")}};
}

} // namespace

SelectChannelTemplatePage::SelectChannelTemplatePage(Actions actions, ImageLoader *images, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_images(images) {
    setObjectName(QStringLiteral("selectChannelTemplatePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(join_channel::titleRow(QStringLiteral("模板快速部署"), m_actions.close, this));
    column->addSpacing(16);
    m_bodyHolder = new QVBoxLayout;
    column->addLayout(m_bodyHolder, 1);
    column->addSpacing(16);
    column->addWidget(join_channel::divider(this));
    column->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *back = new TextButton(QStringLiteral("上一步"), TextButton::Tone::secondary, this);
    connect(back, &TextButton::clicked, this, [this] {
        if (m_actions.back)
            m_actions.back();
    });
    AppButtonOptions options;
    options.text = QStringLiteral("选择");
    m_select = new AppButton(options, this);
    m_select->setObjectName(QStringLiteral("templateSelectButton"));
    m_select->setOnPressed([this] {
        if (m_selectedId && m_actions.changeState)
            m_actions.changeState(ChannelDialogState::create);
    });
    buttons->addWidget(back);
    buttons->addSpacing(8);
    buttons->addWidget(m_select);
    column->addLayout(buttons);
    rebuild();
}

void SelectChannelTemplatePage::setData(QList<ChannelTemplate> templates, std::optional<QString> selectedId,
                                        bool loading, std::optional<QString> error) {
    const bool onlySelection = !loading && !m_loading && error == m_error && !m_templates.isEmpty() &&
                               templates.size() == m_templates.size() && m_body && !m_skeleton;
    m_templates = std::move(templates);
    m_selectedId = std::move(selectedId);
    m_loading = loading;
    m_error = std::move(error);
    if (!onlySelection) {
        rebuild();
        return;
    }
    // A new choice keeps the template list where it is scrolled and redraws only the preview.
    for (QWidget *button : std::as_const(m_buttons))
        static_cast<TemplateButton *>(button)->setSelected(
            m_selectedId && button->objectName() == QStringLiteral("templateButton_") + *m_selectedId);
    m_select->setButtonDisabled(!m_selectedId);
    if (m_selectedId == m_lastSeenSelectedId)
        return;
    m_lastSeenSelectedId = m_selectedId;
    QScrollArea *old = m_previewScroll;
    QWidget *right = buildRightColumn();
    if (old) {
        delete old->parentWidget()->layout()->replaceWidget(old, right);
        old->deleteLater();
    }
    // The new preview starts at its top; an old one scrolled down glides back there.
    QScrollBar *bar = m_previewScroll->verticalScrollBar();
    const int from = old ? old->verticalScrollBar()->value() : 0;
    QTimer::singleShot(0, m_previewScroll, [bar, from] {
        bar->setValue(from);
        auto *glide = new QPropertyAnimation(bar, "value", bar);
        glide->setDuration(300);
        glide->setEasingCurve(QEasingCurve::OutCubic);
        glide->setEndValue(0);
        glide->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

const ChannelTemplate *SelectChannelTemplatePage::shownTemplate() const {
    if (m_templates.isEmpty())
        return nullptr;
    for (const auto &t : m_templates)
        if (m_selectedId && t.id == *m_selectedId)
            return &t;
    return &m_templates.first();
}

void SelectChannelTemplatePage::rebuild() {
    if (m_body) {
        m_bodyHolder->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = nullptr;
    m_skeleton = nullptr;
    m_retry = nullptr;
    m_buttons.clear();
    m_previewLines.clear();
    m_previewScroll = nullptr;
    m_lastSeenSelectedId = m_selectedId;
    m_select->setButtonDisabled(!m_selectedId);

    if (m_loading) {
        m_skeleton = new ChannelTemplateSkeleton(this);
        m_body = m_skeleton;
    } else if (m_error) {
        // A failed load says so and can be asked again, instead of a step that cannot go on.
        auto *box = new QWidget(this);
        auto *column = new QVBoxLayout(box);
        column->addStretch();
        auto *text = new QLabel(*m_error, box);
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("templateLoadError"));
        text->setAlignment(Qt::AlignCenter);
        AppStyle::setTextRole(text, AppStyle::TextRole::error);
        column->addWidget(text);
        column->addSpacing(12);
        AppButtonOptions options;
        options.text = QStringLiteral("重试");
        options.onPressed = [this] {
            if (m_actions.retry)
                m_actions.retry();
        };
        m_retry = new AppButton(options, box);
        m_retry->setObjectName(QStringLiteral("templateRetryButton"));
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
        column->addStretch();
        box->setMinimumHeight(360);
        m_body = box;
    } else {
        auto *body = new QWidget(this);
        auto *row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        row->addWidget(buildLeftColumn(), 1);
        row->addWidget(join_channel::divider(body, Qt::Vertical));
        row->addWidget(buildRightColumn(), 1);
        body->setMinimumHeight(360);
        m_body = body;
    }
    m_bodyHolder->addWidget(m_body);
}

QWidget *SelectChannelTemplatePage::buildLeftColumn() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    auto *intro = new QLabel(QStringLiteral("频道相当于一个支持多个功能的\"房间\"，你可以在这与朋友们一起开黑，"
                                            "邀请你的小伙伴加入，一起玩耍吧。"),
                             content);
    intro->setWordWrap(true);
    AppStyle::setTextRole(intro, AppStyle::TextRole::secondary);
    column->addWidget(intro);
    auto makeButton = [this, content](const ChannelTemplate &t) {
        const QString id = t.id;
        auto *button = new TemplateButton(
            t, m_selectedId && *m_selectedId == id, m_images,
            [this, id] {
                if (m_actions.select)
                    m_actions.select(id);
            },
            content);
        m_buttons.append(button);
        return button;
    };
    if (!m_templates.isEmpty())
        column->addWidget(makeButton(m_templates.first()));
    column->addWidget(heading(QStringLiteral("选择模板"), content));
    auto *wrap = new QGridLayout;
    wrap->setSpacing(12);
    for (int i = 1; i < m_templates.size(); ++i)
        wrap->addWidget(makeButton(m_templates.at(i)), (i - 1) / kWrapColumns, (i - 1) % kWrapColumns, Qt::AlignLeft);
    column->addLayout(wrap);
    column->addStretch();
    return scrolling(content, this);
}

QWidget *SelectChannelTemplatePage::buildRightColumn() {
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    column->addWidget(heading(QStringLiteral("基础模板"), content));
    m_previewLines.clear();
    if (const ChannelTemplate *shown = shownTemplate()) {
        auto *box = new QFrame(content);
        box->setObjectName(QStringLiteral("templatePreviewBox"));
        box->setStyleSheet(QStringLiteral("#templatePreviewBox { border: 1px solid %1; border-radius: 8px; }")
                               .arg(cssColor(ThemeHelper::dividerColor())));
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(8, 8, 8, 8);
        lines->setSpacing(2);
        for (const auto &group : shown->channelTemplateGroups) {
            auto *name = new QLabel(group.name, box);
            name->setTextFormat(Qt::PlainText);
            AppStyle::setTextRole(name, AppStyle::TextRole::secondary);
            lines->addWidget(name);
            m_previewLines.append(group.name);
            for (const auto &son : group.channelTemplateSons) {
                const QString icon = son.isText() ? QStringLiteral("tag") : QStringLiteral("mic");
                lines->addWidget(new BasicTemplateItem(icon, son.name, box));
                m_previewLines.append((son.isText() ? QStringLiteral("# ") : QStringLiteral("🎤 ")) + son.name);
            }
        }
        column->addWidget(box);
    }
    column->addWidget(heading(QStringLiteral("模板角色"), content));
    for (const TemplateRole &role : templateRoles()) {
        auto *tag = new QLabel(role.name, content);
        tag->setTextFormat(Qt::PlainText);
        tag->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 2px 8px; }")
                               .arg(cssColor(role.color), cssColor(ThemeHelper::onAccentColor())));
        column->addWidget(tag, 0, Qt::AlignLeft);
        auto *description = new QLabel(role.description, content);
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        AppStyle::setTextRole(description, AppStyle::TextRole::secondary);
        column->addWidget(description);
    }
    column->addStretch();
    m_previewScroll = scrolling(content, this);
    m_previewScroll->setObjectName(QStringLiteral("templatePreviewScroll"));
    return m_previewScroll;
}

} // namespace kivo
