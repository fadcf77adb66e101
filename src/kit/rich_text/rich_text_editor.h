#pragma once

#include "utils/delta/delta_text_styles.h"

#include <QJsonValue>
#include <QWidget>
#include <functional>

class QLabel;
class QTextEdit;
class QToolButton;

namespace kivo {

// The form field for a formatted introduction: a small toolbar (bold, italic, underline, inline
// code, block quote) over an editor of a Delta document. It takes the stored Delta JSON text and
// reports the whole document as Delta JSON text after every change of content or selection.
class RichTextEditor : public QWidget {
    Q_OBJECT
public:
    RichTextEditor(const QString &title, const QString &hint, int height, const QString &initialContent,
                   std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);

    // The caller's new stored value: loaded after the current frame when it differs.
    void setInitialContent(const QString &initialContent);

    QTextEdit *editor() const { return m_editor; }
    QLabel *titleLabel() const { return m_title; }
    // The toolbar buttons in order: "bold", "italic", "underline", "code", "blockquote".
    QToolButton *toolButton(const QString &attribute) const;
    QString documentJson() const;

private:
    void loadContent(const QString &content);
    void scheduleChanged();
    void toggleAttribute(const QString &attribute, bool on);
    void updateToolbar();
    void applyTheme();

    QString m_initialContent;
    std::function<void(const QString &)> m_onChanged;
    QLabel *m_title = nullptr;
    QWidget *m_toolbar = nullptr;
    QTextEdit *m_editor = nullptr;
    QList<QToolButton *> m_buttons;
    DeltaTextStyles m_styles;
    bool m_changePending = false;
};

} // namespace kivo
