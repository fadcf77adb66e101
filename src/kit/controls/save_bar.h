#pragma once

#include <QWidget>

class QLabel;

namespace kivo {

class AppButton;
class TextButton;

// The floating bar of settings pages that warns of unsaved changes. It lies over the bottom edge of
// its parent (the page's stack), 24 px in from the sides and 14 px up, and takes no space when hidden.
class SaveBar : public QWidget {
    Q_OBJECT
public:
    explicit SaveBar(QWidget *parent, const QString &message = QStringLiteral("注意！你尚未保存更改！"));

    void setBarVisible(bool visible);
    bool isBarVisible() const { return m_visible; }
    void setSaving(bool saving);
    void setMessage(const QString &message);

    QLabel *messageLabel() const { return m_message; }
    TextButton *resetButton() const { return m_reset; }
    AppButton *saveButton() const { return m_save; }
    // The bar's card inside the widget (the rest is room for its shadow).
    QRect barRect() const;

    QSize sizeHint() const override;

signals:
    void resetRequested();
    void saveRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_message = nullptr;
    TextButton *m_reset = nullptr;
    AppButton *m_save = nullptr;
    bool m_visible = false;
};

} // namespace kivo
