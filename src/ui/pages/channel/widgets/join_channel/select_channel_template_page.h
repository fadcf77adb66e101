#pragma once

#include "models/channel/channel_template.h"
#include "pages/channel/widgets/join_channel/channel_dialog_state.h"

#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kivo {

class AppButton;
class ImageLoader;

// The template step: the templates as buttons at the left, the chosen one's groups and channels and
// the roles every template brings at the right; "选择" goes on once a template is chosen.
class SelectChannelTemplatePage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> back;
        std::function<void()> close;
        std::function<void(ChannelDialogState)> changeState;
        std::function<void(QString templateId)> select;
        std::function<void()> retry;
    };

    SelectChannelTemplatePage(Actions actions, ImageLoader *images, QWidget *parent = nullptr);

    // What the dialog holds; the body is rebuilt from it.
    void setData(QList<ChannelTemplate> templates, std::optional<QString> selectedId, bool loading,
                 std::optional<QString> error);

    AppButton *selectButton() const { return m_select; }
    AppButton *retryButton() const { return m_retry; }
    // The template buttons in their order: the first alone, then the wrap.
    QList<QWidget *> templateButtons() const { return m_buttons; }
    // The structure preview, one line per group or channel ("# name" for text, "🎤 name" for voice).
    QStringList previewLines() const { return m_previewLines; }
    bool isShowingSkeleton() const { return m_skeleton != nullptr; }
    QScrollArea *previewScroll() const { return m_previewScroll; }

private:
    void rebuild();
    QWidget *buildLeftColumn();
    QWidget *buildRightColumn();
    const ChannelTemplate *shownTemplate() const;

    Actions m_actions;
    ImageLoader *m_images;
    QList<ChannelTemplate> m_templates;
    std::optional<QString> m_selectedId;
    std::optional<QString> m_lastSeenSelectedId;
    bool m_loading = false;
    std::optional<QString> m_error;
    QVBoxLayout *m_bodyHolder = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_skeleton = nullptr;
    AppButton *m_select = nullptr;
    AppButton *m_retry = nullptr;
    QList<QWidget *> m_buttons;
    QStringList m_previewLines;
    QScrollArea *m_previewScroll = nullptr;
};

} // namespace kivo
