#pragma once

#include <QList>
#include <QPointer>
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
    ~SaveBar() override;

    void setBarVisible(bool visible);
    bool isBarVisible() const { return m_visible; }
    void setSaving(bool saving);
    void setMessage(const QString &message);

    QLabel *messageLabel() const { return m_message; }
    TextButton *resetButton() const { return m_reset; }
    AppButton *saveButton() const { return m_save; }
    // The bar's card inside the widget (the rest is room for its shadow).
    QRect barRect() const;
    // How far up from its page's bottom the bar and the gap above it reach. A scrolled page keeps that much room
    // below its last control, or the control stays under the bar however far it scrolls.
    int coveredHeight() const;

    QSize sizeHint() const override;

signals:
    void resetRequested();
    void saveRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void announce();
    void onFocusChanged(QWidget *old, QWidget *now);
    // Scrolls the page so the focused control lies above the bar rather than under it.
    void keepAbove(QWidget *control);
    // The focus leaves the bar's buttons (busy or going) for the control the member left for them.
    void giveFocusBack();

    QLabel *m_message = nullptr;
    TextButton *m_reset = nullptr;
    AppButton *m_save = nullptr;
    bool m_visible = false;
    // The shadow lies beside the bar, not in it, so the room it takes lets clicks through.
    QPointer<QWidget> m_shadow;
    // The page's control that had the focus before the bar's buttons took it.
    QPointer<QWidget> m_focusBefore;
};

// The save bars shown now; `changed` comes (queued) after one shows, hides or moves. Toasts keep clear of their
// buttons.
class ShownSaveBars : public QObject {
    Q_OBJECT
public:
    static ShownSaveBars &instance();
    QList<SaveBar *> bars() const;

signals:
    void changed();

private:
    friend class SaveBar;
    void update(SaveBar *bar, bool shown);

    QList<QPointer<SaveBar>> m_bars;
    bool m_pending = false;
};

} // namespace kivo
