#pragma once

#include "dialogs/image_picker_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "models/channel/channel_template.h"
#include "pages/channel/widgets/join_channel/channel_dialog_state.h"
#include "utils/task_scope.h"

#include <optional>

class QVBoxLayout;

namespace kivo {

class ApiService;
class ChannelProvider;
class ImageLoader;
class Navigator;
class SelectChannelTemplatePage;

// The create-or-join dialog: the choice, the template step, the join page and the create page.
// Closes with true only after a server was created; a join leaves it open over the joined server.
class JoinChannelDialog : public OverlayDialog {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ChannelProvider &channels;
        Navigator *navigator = nullptr; // none: a join does not open the server
        ImageLoader *images = nullptr;
        ImagePickerDialog::Source pictures;
    };

    JoinChannelDialog(QWidget *context, Services services);

    ChannelDialogState state() const { return m_state; }
    void setState(ChannelDialogState state);

    const QList<ChannelTemplate> &templates() const { return m_templates; }
    std::optional<QString> selectedTemplateId() const { return m_selectedTemplateId; }
    bool isLoadingTemplates() const { return m_loadingTemplates; }
    std::optional<QString> templateError() const { return m_templateError; }
    // The page of the current step.
    QWidget *page() const { return m_page; }

private:
    QWidget *buildInitial();
    void loadTemplatesIfNeeded();
    QCoro::Task<void> loadTemplates();
    void selectTemplate(const QString &id);
    void refreshTemplatePage();

    Services m_services;
    ChannelDialogState m_state = ChannelDialogState::initial;
    QList<ChannelTemplate> m_templates;
    bool m_loadingTemplates = false;
    std::optional<QString> m_selectedTemplateId;
    std::optional<QString> m_templateError;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_page = nullptr;
    SelectChannelTemplatePage *m_templatePage = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
