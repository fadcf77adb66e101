#pragma once

#include "api/channel/channel_son_group_api.h"
#include "dialogs/overlay_dialog.h"
#include "utils/task_scope.h"

#include <QHash>
#include <functional>
#include <optional>

class QLabel;

namespace kivo {

class ApiService;
class AppButton;
class AppTextField;
class TextButton;

// Adds a text or voice channel to a group. Closes with true after a successful request (onSuccess has
// run), with false from "取消", without a result from the close icon or a tap outside.
class CreateChannelDialog : public OverlayDialog {
    Q_OBJECT
public:
    CreateChannelDialog(QWidget *context, ApiService &api, QString channelId, QString groupId,
                        std::function<void()> onSuccess);

    // The types in their order: type, label, description.
    struct ChannelType {
        QString type;
        QString label;
        QString description;
    };
    static const QList<ChannelType> &channelTypes();

    QString selectedType() const { return m_selectedType; }
    std::optional<QString> hoveredType() const { return m_hoveredType; }
    void selectType(const QString &type);
    void setHoveredType(std::optional<QString> type);
    QString headerText() const;
    QString descriptionText() const;
    AppTextField *nameField() const { return m_name; }
    AppButton *createButton() const { return m_create; }
    TextButton *cancelButton() const { return m_cancel; }
    QWidget *typeCard(const QString &type) const { return m_cards.value(type); }
    bool isCreating() const { return m_creating; }

    void handleCreate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCreating(bool creating);
    void refresh();

    ApiService &m_api;
    ChannelSonGroupApi m_groups;
    QString m_channelId;
    QString m_groupId;
    std::function<void()> m_onSuccess;
    QString m_selectedType = QStringLiteral("text");
    std::optional<QString> m_hoveredType;
    bool m_creating = false;
    QLabel *m_header = nullptr;
    QLabel *m_description = nullptr;
    QHash<QString, QWidget *> m_cards;
    AppTextField *m_name = nullptr;
    AppButton *m_create = nullptr;
    TextButton *m_cancel = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
