#include "pages/channel/settings/basic_settings_page.h"

#include "api/channel/channel_api.h"
#include "api/channel/channel_son_api.h"
#include "pages/channel/settings/settings_form_parts.h"
#include "services/image_loader.h"
#include "services/toaster.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "utils/start_detached.h"
#include "widgets/channel/channel_preview_card.h"
#include "widgets/channel_settings/basic_settings_skeleton.h"
#include "widgets/channel_settings/color_preset_item.h"
#include "widgets/dialogs/image_picker_dialog.h"
#include "widgets/form/app_text_field.h"
#include "widgets/form/dropdown_field.h"
#include "widgets/form/save_bar.h"
#include "widgets/form/text_button.h"
#include "widgets/rich_text/rich_text_editor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

const QString kNoticeAll = QStringLiteral("all");

// A picture field: the picture cropped to fill (a circle or a rounded box), a camera symbol without
// one, and a veil with its caption fading in while the pointer is over it.
class PictureTile : public QWidget {
public:
    PictureTile(ImageLoader *images, QSize size, bool circle, const QString &caption, std::function<void()> onTap,
                QWidget *parent)
        : QWidget(parent), m_images(images), m_circle(circle), m_caption(caption), m_onTap(std::move(onTap)) {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(200);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_veil = v.toReal();
            update();
        });
    }

    void setPicture(const QString &address) {
        if (address == m_address)
            return;
        m_address = address;
        m_image = QImage();
        update();
        if (address.isEmpty() || !m_images)
            return;
        m_images->fetch(QUrl(address), {}, this, [this, address](const QImage &image) {
            if (address != m_address)
                return;
            m_image = image;
            update();
        });
    }
    const QString &picture() const { return m_address; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        const qreal radius = ThemeHelper::tokens().radius.large;
        if (m_circle)
            shape.addEllipse(QRectF(rect()));
        else
            shape.addRoundedRect(QRectF(rect()), radius, radius);
        p.setClipPath(shape);
        p.fillRect(rect(), ThemeHelper::cardColor());
        if (!m_image.isNull()) {
            const QImage scaled =
                m_image.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
            p.drawImage(QRectF(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2), logical),
                        scaled);
        } else {
            IconFont::paint(p, QRectF(QPointF(width() / 2.0 - 16, height() / 2.0 - 16), QSizeF(32, 32)),
                            QStringLiteral("photo_camera"), ThemeHelper::secondaryTextColor());
        }
        if (m_veil > 0) {
            p.setOpacity(m_veil);
            p.fillRect(rect(), ThemeHelper::shadeColor(0.5));
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            p.setPen(ThemeHelper::onAccentColor());
            p.drawText(rect(), Qt::AlignCenter, m_caption);
        }
    }
    void enterEvent(QEnterEvent *) override { fadeTo(1); }
    void leaveEvent(QEvent *) override { fadeTo(0); }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    void fadeTo(qreal target) {
        m_fade->stop();
        m_fade->setStartValue(m_veil);
        m_fade->setEndValue(target);
        m_fade->start();
    }

    ImageLoader *m_images;
    bool m_circle;
    QString m_caption;
    std::function<void()> m_onTap;
    QString m_address;
    QImage m_image;
    QVariantAnimation *m_fade = nullptr;
    qreal m_veil = 0;
};

// A preset's colour text as an ARGB number; "#" is dropped so "#RRGGBB" still shows a colour.
QColor swatchColor(const QString &text) {
    QString digits = QString(text).remove(QLatin1Char('#'));
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok)
        return ThemeHelper::dividerColor();
    // Six digits carry no alpha: show them opaque rather than invisible.
    return QColor::fromRgba(static_cast<QRgb>(digits.size() <= 6 ? (value | 0xFF000000ULL) : value));
}

// An on/off switch in the primary colour.
class ToggleSwitch : public QAbstractButton {
public:
    explicit ToggleSwitch(QWidget *parent) : QAbstractButton(parent) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(44, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor());
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setBrush(ThemeHelper::onAccentColor());
        const qreal d = height() - 6;
        p.drawEllipse(QRectF(isChecked() ? width() - d - 3 : 3, 3, d, d));
    }
};

QList<DropdownItem> channelItems(const QList<ChannelSonListItem> &channels) {
    QList<DropdownItem> items;
    for (const auto &c : channels)
        items.append({c.name, c.id});
    return items;
}

} // namespace

BasicSettingsPage::BasicSettingsPage(const ChannelServices &services, QString channelId, QWidget *parent)
    : QWidget(parent), m_services(services), m_channelId(std::move(channelId)) {
    setObjectName(QStringLiteral("BasicSettingsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // Stands in while loading; the settings skeleton takes its place.
    m_stack->addWidget(new BasicSettingsSkeleton(m_stack));

    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 96);
    column->setSpacing(32);
    auto *top = new QHBoxLayout;
    top->setSpacing(32);
    top->addWidget(buildForm(content), 7);
    auto *previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(12);
    previewColumn->addWidget(SettingsFormParts::heading(QStringLiteral("预览"), content));
    m_preview = new ChannelPreviewCard(&m_services.images, 328, content);
    previewColumn->addWidget(m_preview);
    previewColumn->addStretch();
    top->addLayout(previewColumn, 3);
    column->addLayout(top);
    column->addWidget(buildPublicSection(content));
    column->addWidget(buildDefaultsSection(content));
    column->addStretch();
    scroll->setWidget(content);
    m_stack->addWidget(scroll);

    m_saveBar = new SaveBar(this);
    connect(m_saveBar, &SaveBar::saveRequested, this, &BasicSettingsPage::save);
    connect(m_saveBar, &SaveBar::resetRequested, this, &BasicSettingsPage::reset);
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        updatePreview();
        updateChanged();
    });

    showRecord();
    startDetached(load());
}

QWidget *BasicSettingsPage::buildForm(QWidget *parent) {
    auto *form = new QWidget(parent);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("服务器基本设置"), form));
    column->addSpacing(8);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器名称"), form));
    m_name = new AppTextField(QStringLiteral("请输入服务器名称"), form);
    column->addWidget(m_name);
    column->addSpacing(12);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器图标"), form));
    m_iconTile = new PictureTile(
        &m_services.images, QSize(100, 100), true, QStringLiteral("更换图标"),
        [this] { startDetached(pickPicture(true)); }, form);
    m_iconTile->setObjectName(QStringLiteral("serverIconTile"));
    column->addWidget(m_iconTile);
    column->addSpacing(12);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器封面"), form));
    m_coverTile = new PictureTile(
        &m_services.images, QSize(240, 135), false, QStringLiteral("更换封面"),
        [this] { startDetached(pickPicture(false)); }, form);
    m_coverTile->setObjectName(QStringLiteral("serverCoverTile"));
    column->addWidget(m_coverTile);
    column->addSpacing(12);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器介绍"), form));
    m_introHolder = new QVBoxLayout;
    m_introHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_introHolder);
    rebuildIntroEditor();
    column->addSpacing(12);
    column->addWidget(SettingsFormParts::label(QStringLiteral("服务器卡片渐变色"), form));
    column->addWidget(SettingsFormParts::subtitle(QStringLiteral("选择一个渐变色作为服务器卡片的背景色"), form));
    auto *grid = new QWidget(form);
    m_swatchGrid = new QGridLayout(grid);
    m_swatchGrid->setContentsMargins(0, 0, 0, 0);
    m_swatchGrid->setSpacing(8);
    m_swatchGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(grid);
    return form;
}

QWidget *BasicSettingsPage::buildPublicSection(QWidget *parent) {
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("频道ID"), section));
    auto *row = new QHBoxLayout;
    row->addWidget(SettingsFormParts::label(QStringLiteral("频道是否开启ID"), section));
    row->addStretch();
    m_publicSwitch = new ToggleSwitch(section);
    m_publicSwitch->setObjectName(QStringLiteral("publicSwitch"));
    connect(m_publicSwitch, &QAbstractButton::clicked, this, &BasicSettingsPage::setPublic);
    row->addWidget(m_publicSwitch);
    column->addLayout(row);
    column->addWidget(SettingsFormParts::subtitle(
        QStringLiteral("开启服务器ID，服务器将处于公开状态，其他用户可以通过服务器ID直接访问并加入到服务器中。"),
        section));
    auto *box = new QFrame(section);
    box->setObjectName(QStringLiteral("inviteIdBox"));
    box->setFrameShape(QFrame::StyledPanel);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 8, 8, 8);
    m_inviteId = new QLabel(box);
    m_inviteId->setTextFormat(Qt::PlainText);
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(15);
    m_inviteId->setFont(mono);
    m_inviteId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxRow->addWidget(m_inviteId, 1);
    auto *copy = new TextButton(QStringLiteral("复制"), TextButton::Tone::primary, box);
    copy->setObjectName(QStringLiteral("copyInviteId"));
    connect(copy, &TextButton::clicked, this, &BasicSettingsPage::copyInviteId);
    boxRow->addWidget(copy);
    column->addWidget(box);
    return section;
}

QWidget *BasicSettingsPage::buildDefaultsSection(QWidget *parent) {
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("频道默认设定"), section));
    const auto addRow = [&](const QString &label, const QString &explanation, DropdownField *field) {
        auto *row = new QHBoxLayout;
        row->setSpacing(24);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(SettingsFormParts::label(label, section));
        texts->addWidget(SettingsFormParts::subtitle(explanation, section));
        row->addLayout(texts, 1);
        field->setFixedWidth(280);
        row->addWidget(field, 0, Qt::AlignVCenter);
        column->addLayout(row);
    };
    m_defaultChannel = new DropdownField(QString(), {}, true, 48, section);
    m_welcomeChannel = new DropdownField(QString(), {}, true, 48, section);
    m_notice = new DropdownField(
        kNoticeAll, {{QStringLiteral("所有消息"), kNoticeAll}, {QStringLiteral("仅被@提醒"), QStringLiteral("at")}},
        true, 48, section);
    addRow(QStringLiteral("默认文字频道"), QStringLiteral("所有文字频道的邀请链接，都会进入默认文字频道"),
           m_defaultChannel);
    addRow(QStringLiteral("欢迎通知频道"), QStringLiteral("当有人加入服务器时，该频道会发送一条欢迎信息。"),
           m_welcomeChannel);
    addRow(QStringLiteral("默认通知设定"),
           QStringLiteral("这将决定新加入的没有设置过通知设定的用户，是否会收到服务器上的每一条信息的通知"), m_notice);
    connect(m_defaultChannel, &DropdownField::changed, this, &BasicSettingsPage::chooseDefaultChannel);
    connect(m_welcomeChannel, &DropdownField::changed, this, &BasicSettingsPage::chooseWelcomeChannel);
    connect(m_notice, &DropdownField::changed, this, &BasicSettingsPage::chooseNotice);
    return section;
}

QCoro::Task<void> BasicSettingsPage::load() {
    QPointer self(this);
    m_loading = true;
    m_stack->setCurrentIndex(0);
    ChannelApi channels(m_services.api);
    ChannelSonApi sons(m_services.api);
    auto infoTask = channels.getChannelInfo(m_channelId);
    auto listTask = sons.getChannelSonList(m_channelId);
    std::optional<ChannelInfo> info;
    QList<ChannelSonListItem> list;
    // Both run at once; a failure of either leaves its part empty (the REST client has shown it).
    try {
        info = co_await infoTask;
    } catch (const std::exception &) {
    }
    try {
        list = co_await listTask;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    m_textChannels = list;
    if (info) {
        m_record = info;
        m_stored = {info->name,
                    info->iconPreview,
                    info->icon.value_or(QString()),
                    info->backgroundPreview,
                    info->background.value_or(QString()),
                    info->introduce.value_or(QString()),
                    info->backgroundColorId,
                    info->backgroundColor,
                    info->backgroundFontColor};
        m_currentIcon = m_stored.icon;
        m_currentCover = m_stored.background;
        m_currentIntro = m_stored.introduce;
    }
    m_loading = false;
    showRecord();
    rebuildIntroEditor();
    rebuildSwatches();
    m_stack->setCurrentIndex(1);
    updateChanged();
}

void BasicSettingsPage::showRecord() {
    {
        const QSignalBlocker blocker(m_name);
        m_name->setText(m_stored.name);
    }
    static_cast<PictureTile *>(m_iconTile)
        ->setPicture(m_record ? m_record->iconPreview.value_or(QString()) : QString());
    static_cast<PictureTile *>(m_coverTile)
        ->setPicture(m_record ? m_record->backgroundPreview.value_or(QString()) : QString());
    m_publicSwitch->setChecked(m_record && m_record->isPublic);
    m_inviteId->setText(m_record ? m_record->inviteId.value_or(QString()) : QString());
    const auto items = channelItems(m_textChannels);
    m_defaultChannel->setItems(items);
    m_welcomeChannel->setItems(items);
    m_defaultChannel->setValue(m_record ? m_record->defaultChannel : QString());
    m_welcomeChannel->setValue(m_record ? m_record->defaultWelcomeChannel : QString());
    m_notice->setValue(m_record ? m_record->defaultNotice.value_or(kNoticeAll) : kNoticeAll);
    updatePreview();
}

void BasicSettingsPage::rebuildIntroEditor() {
    // Made anew for each stored introduction, as after a load, a save or a reset.
    if (m_intro) {
        m_intro->hide();
        m_intro->deleteLater();
    }
    QPointer self(this);
    m_intro = new RichTextEditor(QStringLiteral("介绍一下你的服务器"), QStringLiteral("在这里输入服务器介绍..."), 180,
                                 m_currentIntro, [self](const QString &json) {
                                     if (!self)
                                         return;
                                     // A cursor move reports the unchanged document in the editor's own form.
                                     self->m_currentIntro =
                                         json == self->m_introBaseline ? self->m_stored.introduce : json;
                                     if (self->m_record)
                                         self->m_record->introduce = self->m_currentIntro;
                                     self->updatePreview();
                                     self->updateChanged();
                                 });
    m_introBaseline = m_intro->documentJson();
    m_introHolder->addWidget(m_intro);
}

void BasicSettingsPage::rebuildSwatches() {
    qDeleteAll(m_swatches);
    m_swatches.clear();
    if (!m_record)
        return;
    constexpr int kPerRow = 15;
    for (const auto &preset : std::as_const(m_record->colorPresets)) {
        QList<QColor> colors;
        for (const QString &text : preset.color)
            colors.append(swatchColor(text));
        const QString id = preset.id;
        auto *swatch = new ColorPresetItem(
            colors, m_record->backgroundColorId && preset.id == *m_record->backgroundColorId,
            [this, id] { chooseColor(id); }, m_swatchGrid->parentWidget());
        swatch->setToolTip(preset.id);
        const int i = int(m_swatches.size());
        m_swatchGrid->addWidget(swatch, i / kPerRow, i % kPerRow);
        m_swatches.append(swatch);
    }
}

void BasicSettingsPage::updatePreview() {
    ChannelPreviewCard::Content content;
    content.name = m_name->text();
    if (m_record) {
        content.icon = m_record->iconPreview.value_or(QString());
        content.cover = m_record->backgroundPreview.value_or(QString());
        content.level = m_record->level;
        for (const auto &badge : m_record->channelBadges.value_or(QList<QJsonObject>())) {
            try {
                content.badges.append(ChannelBadge::fromJson(badge));
            } catch (const std::exception &) {
                // A badge the card cannot read is left out; the rest still show.
            }
        }
        content.introduction = m_record->introduce.value_or(QString());
        content.colors = m_record->backgroundColor.value_or(QStringList());
        content.fontColor = m_record->backgroundFontColor.value_or(QString());
    }
    m_preview->setContent(content);
}

void BasicSettingsPage::updateChanged() {
    if (m_loading)
        return;
    const std::optional<QString> colorId = m_record ? m_record->backgroundColorId : std::nullopt;
    const bool changed = m_name->text() != m_stored.name || m_currentIcon != m_stored.icon ||
                         m_currentCover != m_stored.background || m_currentIntro != m_stored.introduce ||
                         colorId != m_stored.backgroundColorId;
    if (changed == m_changed)
        return;
    m_changed = changed;
    m_saveBar->setBarVisible(changed);
}

void BasicSettingsPage::chooseColor(const QString &presetId) {
    if (!m_record)
        return;
    for (const auto &preset : std::as_const(m_record->colorPresets)) {
        if (preset.id != presetId)
            continue;
        m_record->backgroundColorId = preset.id;
        m_record->backgroundColor = preset.color;
        m_record->backgroundFontColor = preset.fontColor;
        // The swatches follow the presets' order.
        for (qsizetype i = 0; i < m_swatches.size() && i < m_record->colorPresets.size(); ++i)
            m_swatches[i]->setSelected(m_record->colorPresets[i].id == presetId);
        updatePreview();
        updateChanged();
        return;
    }
}

QCoro::Task<void> BasicSettingsPage::pickPicture(bool icon) {
    QPointer self(this);
    ImagePickerDialog::Source source{
        ImagePickerDialog::serverUploader(m_services.api, m_services.toasts), {}, &m_services.toasts};
    std::function<void(const QJsonObject &)> onSelected = [self, icon](const QJsonObject &selection) {
        if (!self)
            return;
        if (icon)
            self->takeIcon(selection);
        else
            self->takeCover(selection);
    };
    const QString title = icon ? QStringLiteral("选择服务器图标") : QStringLiteral("选择服务器封面");
    const double ratio = icon ? 1.0 : 16.0 / 9.0;
    co_await ImagePickerDialog::show(this, source, onSelected, title, ratio, false, icon);
}

void BasicSettingsPage::takeIcon(const QJsonObject &selection) {
    // The save sends where the picture is kept; the page shows its preview address.
    if (m_record)
        m_record->iconPreview = selection.value(QStringLiteral("previewPath")).toString();
    m_currentIcon = selection.value(QStringLiteral("savePath")).toString();
    static_cast<PictureTile *>(m_iconTile)->setPicture(selection.value(QStringLiteral("previewPath")).toString());
    updatePreview();
    updateChanged();
}

void BasicSettingsPage::takeCover(const QJsonObject &selection) {
    if (m_record)
        m_record->backgroundPreview = selection.value(QStringLiteral("previewPath")).toString();
    m_currentCover = selection.value(QStringLiteral("savePath")).toString();
    static_cast<PictureTile *>(m_coverTile)->setPicture(selection.value(QStringLiteral("previewPath")).toString());
    updatePreview();
    updateChanged();
}

void BasicSettingsPage::setSaving(bool saving) {
    m_saving = saving;
    m_saveBar->setSaving(saving);
}

void BasicSettingsPage::save() {
    if (m_saving || m_loading)
        return;
    setSaving(true);
    startDetached(runSave(m_name->text()));
}

QCoro::Task<void> BasicSettingsPage::runSave(QString name) {
    QPointer self(this);
    const QString icon = m_currentIcon;
    const QString cover = m_currentCover;
    const QString intro = m_currentIntro;
    const std::optional<QString> colorId = m_record ? m_record->backgroundColorId : std::nullopt;
    bool failed = false;
    try {
        ChannelApi channels(m_services.api);
        co_await channels.updateChannelInfo(m_channelId, name, icon, cover, intro, colorId);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!self)
        co_return;
    setSaving(false);
    if (failed) {
        m_services.toasts.showError(QStringLiteral("保存失败，请重试"));
        co_return;
    }
    // What was sent is now stored.
    m_stored.name = name;
    m_stored.icon = icon;
    m_stored.background = cover;
    m_stored.introduce = intro;
    if (m_record) {
        m_stored.iconPreview = m_record->iconPreview;
        m_stored.backgroundPreview = m_record->backgroundPreview;
        m_stored.backgroundColorId = colorId;
        m_stored.backgroundColor = m_record->backgroundColor;
        m_stored.backgroundFontColor = m_record->backgroundFontColor;
    }
    rebuildIntroEditor();
    updateChanged();
    m_services.toasts.showSuccess(QStringLiteral("服务器设置已保存"));
}

void BasicSettingsPage::reset() {
    m_currentIcon = m_stored.icon;
    m_currentCover = m_stored.background;
    m_currentIntro = m_stored.introduce;
    if (m_record) {
        m_record->iconPreview = m_stored.iconPreview;
        m_record->backgroundPreview = m_stored.backgroundPreview;
        m_record->introduce = m_stored.introduce;
        m_record->backgroundColorId = m_stored.backgroundColorId;
        m_record->backgroundColor = m_stored.backgroundColor;
        m_record->backgroundFontColor = m_stored.backgroundFontColor;
    }
    showRecord();
    rebuildIntroEditor();
    for (qsizetype i = 0; m_record && i < m_swatches.size() && i < m_record->colorPresets.size(); ++i)
        m_swatches[i]->setSelected(m_stored.backgroundColorId &&
                                   m_record->colorPresets[i].id == *m_stored.backgroundColorId);
    updateChanged();
}

void BasicSettingsPage::copyInviteId() {
    QApplication::clipboard()->setText(m_record ? m_record->inviteId.value_or(QString()) : QString());
    m_services.toasts.showSuccess(QStringLiteral("频道ID已复制到剪贴板"));
}

QCoro::Task<void> BasicSettingsPage::sendImmediate(Immediate which, std::function<QCoro::Task<void>(ChannelApi &)> send,
                                                   std::function<void()> undo) {
    QPointer self(this);
    const quint64 ticket = m_immediate[which].next();
    ChannelApi channels(m_services.api);
    try {
        auto running = send(channels);
        co_await running;
    } catch (const std::exception &) {
        // The server kept its value (the REST client has said why): show that one again, unless a
        // later choice of the same control is on its way.
        if (self && self->m_immediate[which].isCurrent(ticket))
            undo();
    }
}

void BasicSettingsPage::setPublic(bool isPublic) {
    const bool before = m_record && m_record->isPublic;
    if (m_record)
        m_record->isPublic = isPublic;
    m_publicSwitch->setChecked(m_record ? isPublic : before);
    const QString id = m_channelId;
    startDetached(sendImmediate(
        publicSetting, [id, isPublic](ChannelApi &channels) { return channels.updateChannelIsPublic(id, isPublic); },
        [this, before] {
            if (m_record)
                m_record->isPublic = before;
            m_publicSwitch->setChecked(before);
        }));
}

void BasicSettingsPage::chooseDefaultChannel(const QString &value) {
    const QString before = m_record ? m_record->defaultChannel : QString();
    if (m_record)
        m_record->defaultChannel = value;
    m_defaultChannel->setValue(m_record ? value : before);
    const QString id = m_channelId;
    startDetached(sendImmediate(
        defaultChannelSetting, [id, value](ChannelApi &channels) { return channels.updateDefaultChannel(id, value); },
        [this, before] {
            if (m_record)
                m_record->defaultChannel = before;
            m_defaultChannel->setValue(before);
        }));
}

void BasicSettingsPage::chooseWelcomeChannel(const QString &value) {
    const QString before = m_record ? m_record->defaultWelcomeChannel : QString();
    if (m_record)
        m_record->defaultWelcomeChannel = value;
    m_welcomeChannel->setValue(m_record ? value : before);
    const QString id = m_channelId;
    startDetached(sendImmediate(
        welcomeSetting, [id, value](ChannelApi &channels) { return channels.updateDefaultWelcomeChannel(id, value); },
        [this, before] {
            if (m_record)
                m_record->defaultWelcomeChannel = before;
            m_welcomeChannel->setValue(before);
        }));
}

void BasicSettingsPage::chooseNotice(const QString &value) {
    const std::optional<QString> before = m_record ? m_record->defaultNotice : std::nullopt;
    if (m_record)
        m_record->defaultNotice = value;
    m_notice->setValue(m_record ? value : before.value_or(kNoticeAll));
    const QString id = m_channelId;
    startDetached(sendImmediate(
        noticeSetting, [id, value](ChannelApi &channels) { return channels.updateDefaultNotice(id, value); },
        [this, before] {
            if (m_record)
                m_record->defaultNotice = before;
            m_notice->setValue(before.value_or(kNoticeAll));
        }));
}

} // namespace kivo
