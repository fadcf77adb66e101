#pragma once

#include "utils/delta/delta_text_styles.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QTextEdit;
class QToolButton;
class QVariantAnimation;

namespace kivo {

class DeltaTextEdit;
class ImageLoader;
class PopupOverlay;
class PopupOverlayController;
class Preferences;
class SingleLineScroller;
class ChatEditShadow;

// The message input below a conversation: a rich-text editor of a Delta document with a one-line
// collapsed layout and a tall expanded one with a formatting toolbar, an unsent draft per
// conversation in the preferences, pasted and chosen pictures (local files until the owner's
// sender uploads them) and emoji. When the member may not write, a notice stands in its place.
class ChatEdit : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Receives the document's operations (picture embeds still hold local paths).
        std::function<void(const QJsonArray &operations)> onSendMessage;
        QString sessionId; // names the draft
        QList<QWidget *> extraActions;
        bool transparent = false;
        bool showExpandButton = true;
        bool canSend = true;
        // Loads web pictures pasted from other messages; without it they show as failed.
        ImageLoader *images = nullptr;
    };
    // Lets the user choose a picture file; empty when cancelled.
    using PictureChooser = std::function<QString(QWidget *parent)>;

    ChatEdit(Options options, Preferences &preferences, QWidget *parent = nullptr);
    ~ChatEdit() override;

    static QString draftKey(const QString &sessionId);
    // True when no insert has anything but white space; an embed is never blank.
    static bool isBlank(const QJsonArray &operations);

    static constexpr int kCollapsedHeight = 60;
    static constexpr int kExpandedMinHeight = 100;
    // A loaded draft longer than this (its closing line break counted) opens expanded.
    static constexpr int kExpandLength = 50;
    static constexpr int kEmojiPickerWidth = 440;

    // Later drafts are written under the new id; the document stays.
    void setSessionId(const QString &sessionId) { m_options.sessionId = sessionId; }
    void setPictureChooser(PictureChooser chooser) { m_chooser = std::move(chooser); }
    void setTemporaryFolder(const QString &folder) { m_tempFolder = folder; }

    bool isExpanded() const { return m_expanded; }
    QJsonArray operations() const;
    void sendMessage();
    void toggleExpand();
    void insertEmoji(const QString &emoji);
    // Writes a pasted picture to the temporary folder; its path, or empty when writing failed.
    QString savePastedPicture(const QImage &picture) const;

    // Null when the member may not write.
    QTextEdit *editor() const;
    QLabel *notice() const { return m_notice; }
    QToolButton *sendButton() const { return m_send; }
    QToolButton *expandButton() const { return m_expand; }
    QToolButton *emojiButton() const { return m_emoji; }
    QToolButton *pictureButton() const { return m_picture; }
    // The toolbar button writing that attribute ("bold", "color", "link", ...).
    QToolButton *formatButton(const QString &attribute) const { return m_formatButtons.value(attribute); }
    PopupOverlayController *emojiMenu() const { return m_emojiMenu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildEditor();
    QToolButton *iconButton(const QString &icon, const QString &tooltip);
    void arrange();
    void applyTheme();
    void loadDraftMessage();
    void saveDraftMessage();
    void clearDraftMessage();
    void choosePicture();
    void chooseColor(const QString &attribute);
    void editLink();
    void toggleFormat(const QString &attribute);
    void updateToolbar();
    void onExpandTick(qreal value);

    Options m_options;
    Preferences &m_preferences;
    PictureChooser m_chooser;
    QString m_tempFolder;
    DeltaTextStyles m_styles;
    bool m_expanded = false;
    bool m_shownOnce = false;

    QLabel *m_notice = nullptr;
    DeltaTextEdit *m_editor = nullptr;
    SingleLineScroller *m_lineScroller = nullptr;
    QPointer<ChatEditShadow> m_shadow;
    QWidget *m_input = nullptr; // the rounded box around the editor
    QWidget *m_toolbar = nullptr;
    QHBoxLayout *m_toolbarRow = nullptr;
    QHBoxLayout *m_collapsedRow = nullptr;
    QToolButton *m_send = nullptr;
    QToolButton *m_expand = nullptr;
    QToolButton *m_emoji = nullptr;
    QToolButton *m_picture = nullptr;
    PopupOverlay *m_emojiAnchor = nullptr;
    PopupOverlayController *m_emojiMenu = nullptr;
    QHash<QString, QToolButton *> m_formatButtons;
    QList<QWidget *> m_formatWidgets; // toolbar-only buttons and gaps, in order
    QVariantAnimation *m_expandAnimation = nullptr;
    QList<QMetaObject::Connection> m_draftListeners;
    TaskScope m_tasks;
};

} // namespace kivo
