#pragma once

#include <QList>
#include <QWidget>

namespace kivo {

class ThemeProvider;

// "外观主题": the four theme choices; the mark follows the provider, whoever changes it.
class AppearanceThemePage : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceThemePage(ThemeProvider &provider, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    // The cards in the order of ThemeType's indexes.
    QWidget *card(int index) const { return m_cards.value(index); }
    void choose(int index);

private:
    void follow();

    ThemeProvider &m_provider;
    QList<QWidget *> m_cards;
    int m_selected = 0;
};

} // namespace kivo
