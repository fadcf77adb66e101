#include "pages/channel/settings/channel_basic_settings_page.h"

#include "api/channel/channel_son_api.h"
#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "pages/channel/settings/settings_form_parts.h"
#include "pages/channel/settings/widgets/basic_settings_skeleton.h"
#include "services/api_service.h"
#include "toasts/toaster.h"
#include "views/load_error_view.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kivo {

ChannelBasicSettingsPage::ChannelBasicSettingsPage(ApiService &api, Toaster &toasts, QString channelName,
                                                   QString channelSonId, QWidget *parent)
    : QWidget(parent), m_api(api), m_toasts(toasts), m_channelSonId(std::move(channelSonId)),
      m_storedName(std::move(channelName)) {
    setObjectName(QStringLiteral("ChannelBasicSettingsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // Stands in while loading; the settings skeleton takes its place.
    m_stack->addWidget(new BasicSettingsSkeleton(m_stack));

    auto *form = new QWidget(m_stack);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addWidget(SettingsFormParts::heading(QStringLiteral("频道基本设置"), form));
    column->addWidget(SettingsFormParts::subtitle(QStringLiteral("管理频道的基本信息和设置"), form));
    column->addSpacing(24);
    column->addWidget(SettingsFormParts::label(QStringLiteral("频道名称"), form));
    m_name = new AppTextField(QStringLiteral("请输入频道名称"), form);
    m_name->setText(m_storedName);
    column->addWidget(m_name);
    column->addSpacing(16);
    column->addWidget(SettingsFormParts::label(QStringLiteral("房间说明"), form));
    m_description = new QPlainTextEdit(form);
    m_description->setPlaceholderText(QStringLiteral("请输入房间说明"));
    // Up to four lines.
    const int lineHeight = m_description->fontMetrics().lineSpacing();
    m_description->setFixedHeight(lineHeight * 4 + 20);
    column->addWidget(m_description);
    column->addStretch();
    m_stack->addWidget(form);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { m_tasks.start(load()); }, m_stack);
    m_error->setObjectName(QStringLiteral("channelBasicSettingsError"));
    m_stack->addWidget(m_error);
    m_stack->setCurrentWidget(form);

    connect(m_name, &QLineEdit::textChanged, this, &ChannelBasicSettingsPage::updateChanged);
    connect(m_description, &QPlainTextEdit::textChanged, this, &ChannelBasicSettingsPage::updateChanged);
    m_saveBar = new SaveBar(this);
    connect(m_saveBar, &SaveBar::saveRequested, this, &ChannelBasicSettingsPage::save);
    connect(m_saveBar, &SaveBar::resetRequested, this, &ChannelBasicSettingsPage::reset);

    if (!m_channelSonId.isEmpty())
        m_tasks.start(load());
}

void ChannelBasicSettingsPage::setLoading(bool loading) {
    m_loading = loading;
    m_stack->setCurrentIndex(loading ? 0 : m_loadFailed ? 2 : 1);
}

void ChannelBasicSettingsPage::setSaving(bool saving) {
    m_saving = saving;
    m_saveBar->setSaving(saving);
}

QCoro::Task<void> ChannelBasicSettingsPage::load() {
    setLoading(true);
    std::optional<ChannelSonAssistance> record;
    try {
        ChannelSonApi sons(m_api);
        record = co_await m_tasks.guard(sons.getSonAssistance(m_channelSonId));
    } catch (const std::exception &) {
        // The REST client has shown its error; the page offers another try.
    }
    m_loadFailed = !record;
    if (m_loadFailed)
        m_saveBar->setBarVisible(false);
    if (record) {
        // The loaded values are the stored ones: a reset returns to them and a save compares with them.
        m_storedName = record->name;
        m_storedDescription = record->description.value_or(QString());
        m_name->setText(m_storedName);
        m_description->setPlainText(m_storedDescription);
    }
    setLoading(false);
    updateChanged();
}

void ChannelBasicSettingsPage::updateChanged() {
    if (m_loading || m_loadFailed)
        return;
    const bool changed = m_name->text() != m_storedName || m_description->toPlainText() != m_storedDescription;
    if (changed == m_changed)
        return;
    m_changed = changed;
    m_saveBar->setBarVisible(changed);
}

void ChannelBasicSettingsPage::save() {
    if (m_channelSonId.isEmpty() || m_saving || m_loading || m_loadFailed)
        return;
    setSaving(true);
    m_tasks.start(runSave(m_name->text(), m_description->toPlainText()));
}

QCoro::Task<void> ChannelBasicSettingsPage::runSave(QString name, QString description) {
    const QString trimmedDescription = description.trimmed();
    const std::optional<QString> sentDescription =
        trimmedDescription.isEmpty() ? std::nullopt : std::optional<QString>(trimmedDescription);
    std::optional<QString> error;
    try {
        // The page says what failed; the request layer stays quiet.
        ChannelSonApi sons(m_api.quiet());
        co_await m_tasks.guard(sons.saveSonAssistance(m_channelSonId, name.trimmed(), sentDescription));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    setSaving(false);
    if (error) {
        m_toasts.showError(QStringLiteral("保存失败: ") + *error);
        co_return;
    }
    m_storedName = name;
    m_storedDescription = description;
    updateChanged();
    m_toasts.showSuccess(QStringLiteral("保存成功"));
    emit renamed(name.trimmed());
}

void ChannelBasicSettingsPage::reset() {
    m_name->setText(m_storedName);
    m_description->setPlainText(m_storedDescription);
    updateChanged();
}

} // namespace kivo
