#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QStackedWidget;
class QAbstractButton;

namespace kivo {

// The panel behind the chat editor's emoji button: eight category tabs over a grid of emoji read
// from the bundled emoji list. A click on an emoji hands its text to `onEmojiSelected`.
class EmojiPicker : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString emoji;
        QString name;
    };

    static inline const QString kAssetPath = QStringLiteral(":/assets/data/emoji_data.json");

    EmojiPicker(std::function<void(const QString &)> onEmojiSelected, int width, QWidget *parent = nullptr,
                const QString &assetPath = kAssetPath);

    // The tab names in order.
    static const QStringList &categories();

    bool isLoading() const { return m_loading; }
    int currentCategory() const;
    void setCurrentCategory(int index);
    QList<QAbstractButton *> tabs() const { return m_tabs; }
    // The emoji buttons of a category's page, in order; the page is built when first shown.
    QList<QAbstractButton *> emojiButtons(int category);

    // The font emoji are drawn with: the colour emoji font before the theme's families.
    static QFont emojiFont(int pixelSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadEmojiData();
    QWidget *buildEmojiGrid(const QString &category);

    std::function<void(const QString &)> m_onEmojiSelected;
    QString m_assetPath;
    QHash<QString, QList<Entry>> m_data;
    bool m_loading = true;
    QList<QAbstractButton *> m_tabs;
    QStackedWidget *m_pages = nullptr;
    QHash<int, QWidget *> m_built; // page index -> grid
};

} // namespace kivo
