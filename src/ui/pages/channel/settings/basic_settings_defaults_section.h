#pragma once

#include "models/channel/channel_son.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace kivo {

class DropdownField;

// The basic settings' "频道默认设定": the default text channel, the welcome channel and the default notice.
class BasicSettingsDefaultsSection : public QWidget {
public:
    static inline const QString kNoticeAll = QStringLiteral("all");

    struct Callbacks {
        std::function<void(const QString &id)> defaultChannel;
        std::function<void(const QString &id)> welcomeChannel;
        std::function<void(const QString &value)> notice;
    };

    BasicSettingsDefaultsSection(Callbacks callbacks, QWidget *parent);

    // The text channels both channel fields offer.
    void setChannels(const QList<ChannelSonListItem> &channels);

    DropdownField *defaultChannelField() const { return m_defaultChannel; }
    DropdownField *welcomeChannelField() const { return m_welcomeChannel; }
    DropdownField *noticeField() const { return m_notice; }

private:
    DropdownField *m_defaultChannel = nullptr;
    DropdownField *m_welcomeChannel = nullptr;
    DropdownField *m_notice = nullptr;
};

} // namespace kivo
