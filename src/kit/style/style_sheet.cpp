#include "style/style_sheet.h"

#include "theme/theme_data.h"
#include "theme/theme_helper.h"
#include "theme/theme_tokens.h"

#include <QHash>

namespace kivo {

namespace {
// Written with @names so the sheet reads as CSS; each name is filled from the theme (colours, radii, spacing).
const char *const kTemplate = R"(
QWidget { color: @text; }
QMainWindow, QDialog, QWidget[surface="page"] { background-color: @background; }
QDialog { background-color: @dialog; }
QWidget[surface="card"] { background-color: @card; border-radius: @radiusLarge; }
QWidget[surface="transparent"] { background: transparent; }

QLabel { background: transparent; }
QLabel[textRole="secondary"] { color: @secondaryText; }
QLabel[textRole="primary"] { color: @primary; }
QLabel[textRole="error"] { color: @error; }
QLabel[textRole="onAccent"] { color: @onAccent; }
QLabel[textRole="onAccentMuted"] { color: @onAccentMuted; }
QLabel[textRole="updateScreen"] { color: @updateScreenText; }
QLabel[textRole="updateScreenMuted"] { color: @updateScreenMuted; }
QLabel[textRole="roomOpen"] { color: @roomOpen; }
QLabel[textRole="roomClosed"] { color: @roomClosed; }
QLabel:disabled { color: @disabled; }

QToolTip { background-color: @card; color: @text; border: 1px solid @border; border-radius: @radiusSmall; padding: @spaceXs @spaceS; }

QPushButton, QToolButton { background-color: @card; color: @text; border: 1px solid @border; border-radius: @radiusMedium; padding: 6px @spaceL; }
QToolButton { padding: @spaceXs; }
QPushButton:hover, QToolButton:hover { background-color: @hover; }
QPushButton:pressed, QToolButton:pressed, QToolButton:checked { background-color: @highlight; }
QPushButton:disabled, QToolButton:disabled { color: @disabled; border-color: @dividerGeneral; }
QPushButton[buttonRole="primary"] { background-color: @primary; color: #ffffff; border: none; }
QPushButton[buttonRole="primary"]:hover { background-color: @primaryHover; }
QPushButton[buttonRole="primary"]:pressed { background-color: @primaryPressed; }
QPushButton[buttonRole="primary"]:disabled { background-color: @primaryDisabled; color: @onPrimaryDisabled; }
QPushButton[buttonRole="danger"] { background-color: @error; color: #ffffff; border: none; }
QPushButton[buttonRole="danger"]:hover { background-color: @errorHover; }
QPushButton[buttonRole="text"], QToolButton[buttonRole="text"] { background: transparent; border: none; color: @text; }
QPushButton[buttonRole="text"]:hover, QToolButton[buttonRole="text"]:hover { background-color: @hover; }
QPushButton[buttonRole="text"]:disabled { color: @disabled; }

QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {
    background-color: @card; color: @text; border: 1px solid @border; border-radius: @radiusMedium;
    padding: 5px @spaceS; selection-background-color: @primary; selection-color: #ffffff;
}
QTextEdit, QPlainTextEdit { padding: @spaceXs; }
QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QAbstractSpinBox:hover, QComboBox:hover { border-color: @secondaryText; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border-color: @primary; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled { color: @disabled; border-color: @dividerGeneral; }
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"] { border-color: @error; }
QLineEdit[passwordBullets="true"] { lineedit-password-character: 8226; }
QTextEdit[surface="transparent"] { background: transparent; border: none; padding: 0; }
QComboBox QAbstractItemView { background-color: @card; border: 1px solid @divider; selection-background-color: @highlight; selection-color: @text; outline: 0; }

QCheckBox, QRadioButton { background: transparent; spacing: @spaceS; }
QCheckBox:disabled, QRadioButton:disabled { color: @disabled; }

QAbstractItemView { background-color: @card; alternate-background-color: @background; border: none; outline: 0; selection-background-color: @highlight; selection-color: @text; }
QAbstractItemView::item { padding: @spaceXs 6px; border: none; }
QAbstractItemView::item:hover { background-color: @hover; }
QAbstractItemView::item:selected { background-color: @highlight; color: @text; }
QHeaderView { background-color: @card; border: none; }
QHeaderView::section { background-color: @card; color: @secondaryText; border: none; border-bottom: 1px solid @divider; padding: 6px @spaceS; }
QTableView { gridline-color: @divider; }
QTableCornerButton::section { background-color: @card; border: none; }

QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }
QScrollBar::handle:vertical { background-color: @divider; border-radius: 4px; min-height: 24px; }
QScrollBar::handle:horizontal { background-color: @divider; border-radius: 4px; min-width: 24px; }
QScrollBar::handle:hover { background-color: @secondaryText; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QMenu { background-color: @card; color: @text; border: 1px solid @divider; border-radius: @radiusMedium; padding: @spaceXs; }
QMenu::item { padding: 6px @spaceXxl 6px @spaceM; border-radius: @radiusSmall; background: transparent; }
QMenu::item:selected { background-color: @hover; }
QMenu::item:disabled { color: @disabled; }
QMenu::separator { height: 1px; background-color: @divider; margin: @spaceXs @spaceS; }
QMenuBar { background-color: @card; }
QMenuBar::item:selected { background-color: @hover; }

QTabWidget::pane { border: none; }
QTabBar::tab { background: transparent; color: @secondaryText; padding: @spaceS @spaceL; border: none; border-radius: @radiusMedium; }
QTabBar::tab:hover { background-color: @hover; color: @text; }
QTabBar::tab:selected { background-color: @highlight; color: @text; }

QProgressBar { background-color: @progressTrack; border: none; border-radius: 3px; color: @text; text-align: center; }
QProgressBar::chunk { background-color: @primary; border-radius: 3px; }

QSlider::groove:horizontal { height: 4px; background-color: @progressTrack; border-radius: 2px; }
QSlider::handle:horizontal { width: 14px; margin: -5px 0; border-radius: 7px; background-color: @primary; }
QSlider::sub-page:horizontal { background-color: @primary; border-radius: 2px; }

QFrame[frameShape="4"], QFrame[frameShape="5"], QFrame[frameShape="HLine"], QFrame[frameShape="VLine"] { background-color: @divider; border: none; }
QFrame[frameShape="4"], QFrame[frameShape="HLine"] { max-height: 1px; }
QFrame[frameShape="5"], QFrame[frameShape="VLine"] { max-width: 1px; }
QSplitter::handle { background-color: @divider; }
)";

QString css(const QColor &c) { return cssColor(c); }
QString px(qreal pixels) { return QString::number(pixels) + QStringLiteral("px"); }
} // namespace

QString StyleSheet::choiceIndicators(const QColor &selected, const QColor &idle) {
    // The tick picture is white, the colour on the primary fill.
    return QStringLiteral(
               "QRadioButton::indicator { width: 14px; height: 14px; border: 2px solid %2; border-radius: 9px; }"
               "QRadioButton::indicator:checked { border-color: %1; background: qradialgradient(cx:0.5, "
               "cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %1, stop:0.5 %1, stop:0.6 transparent); }"
               "QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid %2; border-radius: 3px; }"
               "QCheckBox::indicator:checked { border-color: %1; background: %1;"
               " image: url(:/assets/images/svg/checkbox_tick.svg); }")
        .arg(css(selected), css(idle));
}

QString StyleSheet::build(const ThemeData &t) {
    const QColor primary = t.colorScheme.primary;
    const QColor disabled = t.disabledColor;
    const ThemeTokens &k = *t.tokens;
    const QHash<QString, QString> values{
        {QStringLiteral("text"), css(t.colorScheme.onSurface)},
        {QStringLiteral("secondaryText"), css(ThemeHelper::secondaryTextColor(t))},
        {QStringLiteral("background"), css(t.scaffoldBackgroundColor)},
        {QStringLiteral("card"), css(t.cardColor)},
        {QStringLiteral("dialog"), css(t.dialogBackground)},
        {QStringLiteral("primary"), css(primary)},
        {QStringLiteral("primaryHover"), css(t.isDark() ? primary.lighter(115) : primary.darker(110))},
        {QStringLiteral("primaryPressed"), css(t.isDark() ? primary.darker(110) : primary.darker(125))},
        {QStringLiteral("primaryDisabled"), css(ThemeHelper::withOpacity(primary, 0.4))},
        {QStringLiteral("onPrimaryDisabled"), css(ThemeHelper::withOpacity(Qt::white, 0.7))},
        {QStringLiteral("error"), css(t.colorScheme.error)},
        {QStringLiteral("onAccent"), css(k.onAccent.text)},
        {QStringLiteral("onAccentMuted"), css(k.onAccent.mutedText)},
        {QStringLiteral("updateScreenText"), css(k.updateScreen.text)},
        {QStringLiteral("updateScreenMuted"), css(k.updateScreen.secondaryText)},
        {QStringLiteral("roomOpen"), css(k.room.open)},
        {QStringLiteral("roomClosed"), css(k.room.closed)},
        {QStringLiteral("errorHover"), css(t.colorScheme.error.darker(110))},
        {QStringLiteral("hover"), css(t.hoverColor)},
        {QStringLiteral("highlight"), css(t.highlightColor)},
        {QStringLiteral("disabled"), css(disabled)},
        {QStringLiteral("border"), css(ThemeHelper::borderColor(t))},
        {QStringLiteral("divider"), css(t.dividerThemeColor)},
        {QStringLiteral("dividerGeneral"), css(ThemeHelper::dividerColor(t))},
        {QStringLiteral("progressTrack"), css(ThemeHelper::progressBackgroundColor(t))},
        {QStringLiteral("radiusSmall"), px(k.radius.small)},
        {QStringLiteral("radiusMedium"), px(k.radius.medium)},
        {QStringLiteral("radiusLarge"), px(k.radius.large)},
        {QStringLiteral("spaceXxs"), px(k.spacing.xxs)},
        {QStringLiteral("spaceXs"), px(k.spacing.xs)},
        {QStringLiteral("spaceS"), px(k.spacing.s)},
        {QStringLiteral("spaceM"), px(k.spacing.m)},
        {QStringLiteral("spaceL"), px(k.spacing.l)},
        {QStringLiteral("spaceXl"), px(k.spacing.xl)},
        {QStringLiteral("spaceXxl"), px(k.spacing.xxl)},
        {QStringLiteral("spaceXxxl"), px(k.spacing.xxxl)},
    };
    // A plain scan rather than a regular expression: this runs before the first screen, where compiling one
    // pages in the expression engine for nothing else.
    const QString sheet = QString::fromUtf8(kTemplate);
    const auto isNameChar = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    QString out;
    out.reserve(sheet.size() * 2);
    qsizetype last = 0;
    for (qsizetype at = sheet.indexOf(QLatin1Char('@')); at >= 0; at = sheet.indexOf(QLatin1Char('@'), last)) {
        qsizetype end = at + 1;
        while (end < sheet.size() && isNameChar(sheet.at(end)))
            ++end;
        if (end == at + 1) { // a lone @ is text
            out += QStringView(sheet).mid(last, end - last);
            last = end;
            continue;
        }
        out += QStringView(sheet).mid(last, at - last);
        const auto value = values.constFind(sheet.mid(at + 1, end - at - 1));
        Q_ASSERT_X(value != values.constEnd(), "StyleSheet", "unknown name");
        out += value != values.constEnd() ? *value : QStringLiteral("transparent");
        last = end;
    }
    out += QStringView(sheet).mid(last);
    return out;
}

} // namespace kivo
