#pragma once

#include <QPointer>
#include <QWidget>

namespace kivo {

// The shadow a raised editor casts over the content above it. A widget cannot paint outside itself,
// so this is a sibling laid just above the editor, over its other siblings, and the pointer passes
// through it.
class ChatEditShadow : public QWidget {
    Q_OBJECT
public:
    explicit ChatEditShadow(QWidget *editor);

    void setWanted(bool wanted);
    bool isWanted() const { return m_wanted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();
    // How far the shadow reaches above the editor's top edge.
    static int reach();

    QPointer<QWidget> m_editor;
    bool m_wanted = false;
};

} // namespace kivo
