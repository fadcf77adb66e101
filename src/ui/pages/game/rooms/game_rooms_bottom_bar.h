#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;

namespace kivo {

class AppTextField;

// The room list's bottom bar: search, the no-password filter, join by number and create.
class GameRoomsBottomBar : public QWidget {
public:
    struct Callbacks {
        std::function<void()> search;
        std::function<void(bool on)> noPasswordToggled;
        std::function<void()> joinByNumber;
        std::function<void()> create;
    };

    GameRoomsBottomBar(Callbacks callbacks, QWidget *parent);

    AppTextField *searchField() const { return m_search; }
    QCheckBox *noPasswordBox() const { return m_noPassword; }

private:
    AppTextField *m_search = nullptr;
    QCheckBox *m_noPassword = nullptr;
};

} // namespace kivo
