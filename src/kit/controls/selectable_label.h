#pragma once

#include <QLabel>
#include <QString>

namespace kivo {

// A text from the server the member can select with the mouse. Its right-click menu, in the window's overlay
// host like every context menu, offers only "复制" (the selection, or the whole text when nothing is selected)
// and "全选".
class SelectableLabel : public QLabel {
    Q_OBJECT
public:
    explicit SelectableLabel(const QString &text, QWidget *parent = nullptr);

    // What "复制" puts on the clipboard.
    QString copiedText() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace kivo
