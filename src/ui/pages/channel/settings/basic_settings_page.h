#pragma once

#include "models/channel/channel_info.h"
#include "models/channel/channel_son.h"
#include "pages/channel/channel_services.h"
#include "pages/channel/settings/basic_settings_state.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QLabel;
class QStackedWidget;

namespace kivo {

class AppTextField;
class BasicSettingsCardForm;
class BasicSettingsDefaultsSection;
class BasicSettingsPublicSection;
class ChannelApi;
class ChannelPreviewCard;
class ColorPresetItem;
class DropdownField;
class LoadErrorView;
class RichTextEditor;
class SaveBar;

// "服务器基本设置": the server's card (name, icon, cover, introduction, card colours) edited as a copy
// and saved together, with a live preview; the public switch and the default channels and notice
// are sent the moment they change. A failed load shows the failure with "重试" and nothing to edit: a blank form
// saved would put blanks over the server's card.
class BasicSettingsPage : public QWidget {
    Q_OBJECT
public:
    BasicSettingsPage(const ChannelServices &services, QString channelId, QWidget *parent = nullptr);

    bool isLoading() const { return m_state.isLoading(); }
    bool loadFailed() const { return m_loadFailed; }
    LoadErrorView *loadError() const { return m_error; }
    bool isChanged() const { return m_state.isChanged(); }
    bool isSaving() const { return m_state.isSaving(); }
    const std::optional<ChannelInfo> &record() const { return m_state.record(); }
    const QList<ChannelSonListItem> &textChannels() const { return m_state.textChannels(); }

    AppTextField *nameField() const;
    RichTextEditor *introductionEditor() const;
    SaveBar *saveBar() const { return m_saveBar; }
    ChannelPreviewCard *previewCard() const { return m_preview; }
    QAbstractButton *publicSwitch() const;
    QLabel *inviteIdLabel() const;
    DropdownField *defaultChannelField() const;
    DropdownField *welcomeChannelField() const;
    DropdownField *noticeField() const;
    QWidget *iconTile() const;
    QWidget *coverTile() const;
    // The colour swatches in preset order.
    QList<ColorPresetItem *> swatches() const;

    void save();
    void reset();
    void chooseColor(const QString &presetId);
    // A picture the picker uploaded: {"previewPath", "savePath"}.
    void takeIcon(const QJsonObject &selection);
    void takeCover(const QJsonObject &selection);
    void copyInviteId();
    void setPublic(bool isPublic);
    void chooseDefaultChannel(const QString &id);
    void chooseWelcomeChannel(const QString &id);
    void chooseNotice(const QString &value);

private:
    enum Immediate { publicSetting, defaultChannelSetting, welcomeSetting, noticeSetting, immediateCount };

    QCoro::Task<void> load();
    QCoro::Task<void> runSave(QString name);
    QCoro::Task<void> sendImmediate(Immediate which, std::function<QCoro::Task<void>(ChannelApi &)> send,
                                    std::function<void()> undo);
    QCoro::Task<void> pickPicture(bool icon);
    void rebuildIntroEditor();
    void rebuildSwatches();
    void showRecord();
    void updatePreview();
    void updateChanged();
    void setSaving(bool saving);

    ChannelServices m_services;
    QString m_channelId;
    BasicSettingsState m_state;
    RequestGeneration m_immediate[immediateCount];

    bool m_loadFailed = false;
    QStackedWidget *m_stack = nullptr;
    LoadErrorView *m_error = nullptr;
    BasicSettingsCardForm *m_form = nullptr;
    ChannelPreviewCard *m_preview = nullptr;
    BasicSettingsPublicSection *m_public = nullptr;
    BasicSettingsDefaultsSection *m_defaults = nullptr;
    SaveBar *m_saveBar = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
