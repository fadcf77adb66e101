#include "pages/channel/settings/basic_settings_page.h"
#include "services/picture_upload.h"

#include "api/channel/channel_api.h"
#include "api/channel/channel_son_api.h"
#include "controls/app_text_field.h"
#include "controls/dropdown_field.h"
#include "controls/save_bar.h"
#include "dialogs/image_picker_dialog.h"
#include "pages/channel/settings/basic_settings_card_form.h"
#include "pages/channel/settings/basic_settings_defaults_section.h"
#include "pages/channel/settings/basic_settings_public_section.h"
#include "pages/channel/settings/settings_form_parts.h"
#include "pages/channel/settings/widgets/basic_settings_skeleton.h"
#include "pages/channel/widgets/channel_preview_card.h"
#include "toasts/toaster.h"
#include "views/load_error_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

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
    BasicSettingsCardForm::Callbacks form;
    form.pickIcon = [this] { m_tasks.start(pickPicture(true)); };
    form.pickCover = [this] { m_tasks.start(pickPicture(false)); };
    form.chooseColor = [this](const QString &presetId) { chooseColor(presetId); };
    m_form = new BasicSettingsCardForm(m_services.images, std::move(form), content);
    rebuildIntroEditor();
    top->addWidget(m_form, 7);
    auto *previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(12);
    previewColumn->addWidget(SettingsFormParts::heading(QStringLiteral("预览"), content));
    m_preview = new ChannelPreviewCard(&m_services.images, 328, content);
    previewColumn->addWidget(m_preview);
    previewColumn->addStretch();
    top->addLayout(previewColumn, 3);
    column->addLayout(top);
    m_public = new BasicSettingsPublicSection([this](bool isPublic) { setPublic(isPublic); },
                                              [this] { copyInviteId(); }, content);
    column->addWidget(m_public);
    BasicSettingsDefaultsSection::Callbacks defaults;
    defaults.defaultChannel = [this](const QString &id) { chooseDefaultChannel(id); };
    defaults.welcomeChannel = [this](const QString &id) { chooseWelcomeChannel(id); };
    defaults.notice = [this](const QString &value) { chooseNotice(value); };
    m_defaults = new BasicSettingsDefaultsSection(std::move(defaults), content);
    column->addWidget(m_defaults);
    column->addStretch();
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { m_tasks.start(load()); }, m_stack);
    m_error->setObjectName(QStringLiteral("basicSettingsError"));
    m_stack->addWidget(m_error);

    m_saveBar = new SaveBar(this);
    connect(m_saveBar, &SaveBar::saveRequested, this, &BasicSettingsPage::save);
    connect(m_saveBar, &SaveBar::resetRequested, this, &BasicSettingsPage::reset);
    connect(nameField(), &QLineEdit::textChanged, this, [this] {
        updatePreview();
        updateChanged();
    });

    showRecord();
    m_tasks.start(load());
}

AppTextField *BasicSettingsPage::nameField() const { return m_form->nameField(); }

RichTextEditor *BasicSettingsPage::introductionEditor() const { return m_form->introductionEditor(); }

QAbstractButton *BasicSettingsPage::publicSwitch() const { return m_public->publicSwitch(); }

QLabel *BasicSettingsPage::inviteIdLabel() const { return m_public->inviteIdLabel(); }

DropdownField *BasicSettingsPage::defaultChannelField() const { return m_defaults->defaultChannelField(); }

DropdownField *BasicSettingsPage::welcomeChannelField() const { return m_defaults->welcomeChannelField(); }

DropdownField *BasicSettingsPage::noticeField() const { return m_defaults->noticeField(); }

QWidget *BasicSettingsPage::iconTile() const { return m_form->iconTile(); }

QWidget *BasicSettingsPage::coverTile() const { return m_form->coverTile(); }

QList<ColorPresetItem *> BasicSettingsPage::swatches() const { return m_form->swatches(); }

QCoro::Task<void> BasicSettingsPage::load() {
    m_state.setLoading(true);
    m_stack->setCurrentIndex(0);
    ChannelApi channels(m_services.api);
    ChannelSonApi sons(m_services.api);
    auto infoTask = channels.getChannelInfo(m_channelId);
    auto listTask = sons.getChannelSonList(m_channelId);
    std::optional<ChannelInfo> info;
    QList<ChannelSonListItem> list;
    // Both run at once. The REST client has shown a failure; the page then offers another try instead of a form,
    // and the default channels need the list as much as the card needs the record.
    bool failed = false;
    try {
        info = co_await m_tasks.guard(std::move(infoTask));
    } catch (const std::exception &) {
        failed = true;
    }
    try {
        list = co_await m_tasks.guard(std::move(listTask));
    } catch (const std::exception &) {
        failed = true;
    }
    m_state.setLoading(false);
    m_loadFailed = failed || !info;
    if (m_loadFailed) {
        m_saveBar->setBarVisible(false);
        m_stack->setCurrentWidget(m_error);
        co_return;
    }
    m_state.takeLoaded(std::move(info), std::move(list));
    showRecord();
    rebuildIntroEditor();
    rebuildSwatches();
    m_stack->setCurrentIndex(1);
    updateChanged();
}

void BasicSettingsPage::showRecord() {
    const std::optional<ChannelInfo> &record = m_state.record();
    {
        const QSignalBlocker blocker(nameField());
        nameField()->setText(m_state.stored().name);
    }
    m_form->setIcon(record ? record->iconPreview.value_or(QString()) : QString());
    m_form->setCover(record ? record->backgroundPreview.value_or(QString()) : QString());
    m_public->setPublic(m_state.isPublic());
    m_public->setInviteId(record ? record->inviteId.value_or(QString()) : QString());
    m_defaults->setChannels(m_state.textChannels());
    defaultChannelField()->setValue(m_state.defaultChannel());
    welcomeChannelField()->setValue(m_state.welcomeChannel());
    noticeField()->setValue(record ? record->defaultNotice.value_or(BasicSettingsDefaultsSection::kNoticeAll)
                                   : BasicSettingsDefaultsSection::kNoticeAll);
    updatePreview();
}

void BasicSettingsPage::rebuildIntroEditor() {
    QPointer self(this);
    const QString baseline = m_form->showIntroduction(m_state.currentIntro(), [self](const QString &json) {
        if (!self)
            return;
        self->m_state.takeIntro(json);
        self->updatePreview();
        self->updateChanged();
    });
    m_state.setIntroBaseline(baseline);
}

void BasicSettingsPage::rebuildSwatches() {
    const std::optional<ChannelInfo> &record = m_state.record();
    m_form->showSwatches(record ? record->colorPresets : QList<ColorPreset>(), m_state.colorId());
}

void BasicSettingsPage::updatePreview() {
    ChannelPreviewCard::Content content;
    content.name = nameField()->text();
    if (const std::optional<ChannelInfo> &record = m_state.record()) {
        content.icon = record->iconPreview.value_or(QString());
        content.cover = record->backgroundPreview.value_or(QString());
        content.level = record->level;
        for (const auto &badge : record->channelBadges.value_or(QList<QJsonObject>())) {
            try {
                content.badges.append(ChannelBadge::fromJson(badge));
            } catch (const std::exception &) {
                // A badge the card cannot read is left out; the rest still show.
            }
        }
        content.introduction = record->introduce.value_or(QString());
        content.colors = record->backgroundColor.value_or(QStringList());
        content.fontColor = record->backgroundFontColor.value_or(QString());
    }
    m_preview->setContent(content);
}

void BasicSettingsPage::updateChanged() {
    if (m_loadFailed)
        return;
    if (m_state.updateChanged(nameField()->text()))
        m_saveBar->setBarVisible(m_state.isChanged());
}

void BasicSettingsPage::chooseColor(const QString &presetId) {
    if (!m_state.chooseColor(presetId))
        return;
    m_form->ringSwatch(presetId);
    updatePreview();
    updateChanged();
}

QCoro::Task<void> BasicSettingsPage::pickPicture(bool icon) {
    QPointer self(this);
    ImagePickerDialog::Source source{serverPictureUpload(m_services.api, m_services.toasts), {}, &m_services.toasts};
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
    co_await m_tasks.guard(ImagePickerDialog::show(this, source, onSelected, title, ratio, false, icon));
}

void BasicSettingsPage::takeIcon(const QJsonObject &selection) {
    // The save sends where the picture is kept; the page shows its preview address.
    const QString preview = selection.value(QStringLiteral("previewPath")).toString();
    m_state.takeIcon(preview, selection.value(QStringLiteral("savePath")).toString());
    m_form->setIcon(preview);
    updatePreview();
    updateChanged();
}

void BasicSettingsPage::takeCover(const QJsonObject &selection) {
    const QString preview = selection.value(QStringLiteral("previewPath")).toString();
    m_state.takeCover(preview, selection.value(QStringLiteral("savePath")).toString());
    m_form->setCover(preview);
    updatePreview();
    updateChanged();
}

void BasicSettingsPage::setSaving(bool saving) {
    m_state.setSaving(saving);
    m_saveBar->setSaving(saving);
}

void BasicSettingsPage::save() {
    if (m_state.isSaving() || m_state.isLoading() || !m_state.record())
        return;
    // A blank name would leave the server nameless in every list.
    if (nameField()->text().trimmed().isEmpty()) {
        m_services.toasts.showError(QStringLiteral("服务器名称不能为空"));
        return;
    }
    setSaving(true);
    m_tasks.start(runSave(nameField()->text()));
}

QCoro::Task<void> BasicSettingsPage::runSave(QString name) {
    const QString icon = m_state.currentIcon();
    const QString cover = m_state.currentCover();
    const QString intro = m_state.currentIntro();
    const std::optional<QString> colorId = m_state.colorId();
    bool failed = false;
    try {
        // The page says the save failed; the request layer stays quiet.
        ChannelApi channels(m_services.api.quiet());
        co_await m_tasks.guard(channels.updateChannelInfo(m_channelId, name, icon, cover, intro, colorId));
    } catch (const std::exception &) {
        failed = true;
    }
    setSaving(false);
    if (failed) {
        m_services.toasts.showError(QStringLiteral("保存失败，请重试"));
        co_return;
    }
    m_state.markSaved(name, icon, cover, intro, colorId);
    // The list is not reloaded: the views that show the server's name take the new one from here.
    m_services.channels.renameServer(m_channelId, name);
    rebuildIntroEditor();
    updateChanged();
    m_services.toasts.showSuccess(QStringLiteral("服务器设置已保存"));
}

void BasicSettingsPage::reset() {
    m_state.reset();
    showRecord();
    rebuildIntroEditor();
    m_form->ringSwatch(m_state.stored().backgroundColorId);
    updateChanged();
}

void BasicSettingsPage::copyInviteId() {
    const std::optional<ChannelInfo> &record = m_state.record();
    QApplication::clipboard()->setText(record ? record->inviteId.value_or(QString()) : QString());
    m_services.toasts.showSuccess(QStringLiteral("频道ID已复制到剪贴板"));
}

QCoro::Task<void> BasicSettingsPage::sendImmediate(Immediate which, std::function<QCoro::Task<void>(ChannelApi &)> send,
                                                   std::function<void()> undo) {
    const quint64 ticket = m_immediate[which].next();
    ChannelApi channels(m_services.api);
    try {
        auto running = send(channels);
        co_await m_tasks.guard(std::move(running));
    } catch (const std::exception &) {
        // The server kept its value (the REST client has said why): show that one again, unless a
        // later choice of the same control is on its way.
        if (m_immediate[which].isCurrent(ticket))
            undo();
    }
}

void BasicSettingsPage::setPublic(bool isPublic) {
    // Without the record there is nothing to change.
    if (!m_state.record())
        return;
    const bool before = m_state.isPublic();
    m_state.setPublic(isPublic);
    m_public->setPublic(m_state.record() ? isPublic : before);
    const QString id = m_channelId;
    m_tasks.start(sendImmediate(
        publicSetting, [id, isPublic](ChannelApi &channels) { return channels.updateChannelIsPublic(id, isPublic); },
        [this, before] {
            m_state.setPublic(before);
            m_public->setPublic(before);
        }));
}

void BasicSettingsPage::chooseDefaultChannel(const QString &value) {
    if (!m_state.record())
        return;
    const QString before = m_state.defaultChannel();
    m_state.setDefaultChannel(value);
    defaultChannelField()->setValue(m_state.record() ? value : before);
    const QString id = m_channelId;
    m_tasks.start(sendImmediate(
        defaultChannelSetting, [id, value](ChannelApi &channels) { return channels.updateDefaultChannel(id, value); },
        [this, before] {
            m_state.setDefaultChannel(before);
            defaultChannelField()->setValue(before);
        }));
}

void BasicSettingsPage::chooseWelcomeChannel(const QString &value) {
    if (!m_state.record())
        return;
    const QString before = m_state.welcomeChannel();
    m_state.setWelcomeChannel(value);
    welcomeChannelField()->setValue(m_state.record() ? value : before);
    const QString id = m_channelId;
    m_tasks.start(sendImmediate(
        welcomeSetting, [id, value](ChannelApi &channels) { return channels.updateDefaultWelcomeChannel(id, value); },
        [this, before] {
            m_state.setWelcomeChannel(before);
            welcomeChannelField()->setValue(before);
        }));
}

void BasicSettingsPage::chooseNotice(const QString &value) {
    if (!m_state.record())
        return;
    const std::optional<QString> before = m_state.defaultNotice();
    m_state.setDefaultNotice(value);
    noticeField()->setValue(m_state.record() ? value : before.value_or(BasicSettingsDefaultsSection::kNoticeAll));
    const QString id = m_channelId;
    m_tasks.start(sendImmediate(
        noticeSetting, [id, value](ChannelApi &channels) { return channels.updateDefaultNotice(id, value); },
        [this, before] {
            m_state.setDefaultNotice(before);
            noticeField()->setValue(before.value_or(BasicSettingsDefaultsSection::kNoticeAll));
        }));
}

} // namespace kivo
