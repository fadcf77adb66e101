#include "pages/game/rooms/game_rooms_bottom_bar.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "pages/game/rooms/room_form.h"
#include "style/icon_font.h"
#include "style/style_sheet.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>

namespace kivo {

GameRoomsBottomBar::GameRoomsBottomBar(Callbacks callbacks, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("roomsBottomBar"));
    auto *barRow = new QHBoxLayout(this);
    barRow->setContentsMargins(16, 12, 16, 12);
    barRow->setSpacing(12);
    m_search = new AppTextField(QStringLiteral("搜索房间号或名称"), this);
    m_search->setObjectName(QStringLiteral("roomsSearch"));
    m_search->setFixedSize(200, 32);
    QAction *magnifier = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::returnPressed, this, [search = callbacks.search] { search(); });
    barRow->addWidget(m_search);
    m_noPassword = new QCheckBox(QStringLiteral("无密码"), this);
    m_noPassword->setObjectName(QStringLiteral("roomsNoPassword"));
    connect(m_noPassword, &QCheckBox::toggled, this, [toggled = callbacks.noPasswordToggled](bool on) { toggled(on); });
    barRow->addWidget(m_noPassword);
    barRow->addStretch(1);
    AppButtonOptions joinOptions;
    joinOptions.text = QStringLiteral("加入房间");
    joinOptions.height = 32;
    joinOptions.padding = QMargins(16, 4, 16, 4);
    joinOptions.onPressed = callbacks.joinByNumber;
    auto *joinByNumber = new AppButton(joinOptions, this);
    RoomForm::followTheme(joinByNumber, [] {
        const QColor primary = ThemeHelper::primaryColor();
        return std::tuple{ThemeHelper::withOpacity(primary, 0), primary, primary};
    });
    joinByNumber->setObjectName(QStringLiteral("roomsJoinByNumber"));
    barRow->addWidget(joinByNumber);
    AppButtonOptions createOptions;
    createOptions.text = QStringLiteral("创建房间");
    createOptions.height = 32;
    createOptions.padding = QMargins(16, 4, 16, 4);
    createOptions.onPressed = callbacks.create;
    auto *create = new AppButton(createOptions, this);
    create->setObjectName(QStringLiteral("roomsCreate"));
    barRow->addWidget(create);

    // Drawn in theme colours: drawn again when the theme changes.
    auto applyTheme = [this, magnifier] {
        magnifier->setIcon(IconFont::icon(QStringLiteral("search"), 18, ThemeHelper::secondaryTextColor()));
        m_noPassword->setStyleSheet(
            StyleSheet::choiceIndicators(ThemeHelper::primaryColor(), ThemeHelper::secondaryTextColor()));
    };
    applyTheme();
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, applyTheme);
}

} // namespace kivo
