#include "theme/app_theme.h"

#include "platform/system_theme.h"
#include "theme/theme_tokens.h"

#include <QGuiApplication>
#include <QPalette>

namespace kivo {

namespace {
platform::SystemTheme *g_systemTheme = nullptr;

QColor argb(quint32 value) { return QColor::fromRgba(value); }

platform::SystemTheme &systemTheme() { return g_systemTheme ? *g_systemTheme : platform::SystemTheme::system(); }

// The platform's own window colour, taken before the application palette is replaced by a theme's.
QColor platformWindowColor() {
    static const QColor color = [] {
        if (!qGuiApp)
            return QColor(Qt::white);
        return QGuiApplication::palette().color(QPalette::Window);
    }();
    return color;
}

TextStyle baseStyle(qreal size, int weight) {
    TextStyle s;
    s.pixelSize = size;
    s.weight = weight;
    return s;
}

QColor black(qreal opacity) { return QColor(0, 0, 0, qRound(255 * opacity)); }

ThemeTokens baseTokens() {
    ThemeTokens k{};
    k.status = {argb(0xFF4CAF50), argb(0xFFFF9800), argb(0xFFF44336), argb(0xFF2196F3), argb(0xFFC62828)};
    k.onAccent = {.text = Qt::white, .mutedText = QColor(255, 255, 255, 204), .ink = Qt::black};
    k.presence = {.online = argb(0xFF3BA55C), .offline = argb(0xFF747F8D)};
    k.room.open = argb(0xFF0CD99D);
    k.room.closed = argb(0xFFD43D37);
    k.room.king = argb(0xFFFFB300);
    k.room.latency = {
        .good = argb(0xFF0CD99D), .fair = argb(0xFFFFB300), .poor = argb(0xFFD43D37), .unreachable = argb(0xFF9E9E9E)};
    k.channel.previewBanner = argb(0xFFFF9000);
    k.channel.destructive = argb(0xFFD43D37);
    k.channel.overrideStop = argb(0xFFD43D37);
    k.channel.overrideGrant = argb(0xFF0CD99D);
    k.channel.templateRoles = {argb(0xFF8B2635), argb(0xFF2D2B55), argb(0xFF1B4D3E)};
    k.shell = {.captionHover = argb(0xFF616161),
               .captionPressed = argb(0xFF424242),
               .hero = argb(0xFF0A0E1A),
               .accentBlue = argb(0xFF2196F3)};
    k.scrim.faint = QColor(128, 128, 128, 40);
    k.scrim.invite = QColor(0, 0, 0, 96);
    k.scrim.panel = black(0.45);
    k.scrim.progress = QColor(0, 0, 0, 128);
    k.scrim.dialog = QColor(0, 0, 0, 138);
    k.scrim.crop = QColor(0, 0, 0, 140);
    k.scrim.busy = QColor(0, 0, 0, 178);
    k.scrim.coachMark = black(0.8);
    k.scrim.viewer = black(0.87);
    k.scrim.store = black(0.55);
    k.shadow.toast = {black(0.1), 2, 8};
    k.shadow.popup = {QColor(0, 0, 0, 51), 2, 6};
    k.shadow.dialog = {QColor(0, 0, 0, 60), 4, 12};
    k.shadow.floating = {QColor(0, 0, 0, 40), 2, 8};
    k.shadow.bar = {QColor(0, 0, 0, 26), 0, 10};
    k.shadow.card = {QColor(0, 0, 0, 26), 4, 10};
    // Faint and narrow: the shared routine stacks its rings, so this stays a soft hover elevation.
    k.shadow.button = {QColor(0, 0, 0, 22), 1, 2};
    k.shadow.control = {QColor(0, 0, 0, 30), 1.5, 0};
    k.shadow.raised = {black(0.1), -2, 8};
    k.captcha = {.card = argb(0xFFFFFFFF),
                 .handle = argb(0xFFFFFFFF),
                 .track = argb(0xFFF2F3F5),
                 .trackBorder = argb(0xFFE0E3E8),
                 .loading = argb(0xFFF5F6F8),
                 .mutedText = argb(0xFF999999),
                 .arrow = argb(0xFF606670)};
    k.updateScreen = {.background = argb(0xFF181F2A),
                      .text = argb(0xFFFFFFFF),
                      .secondaryText = argb(0xFF8C96A8),
                      .line = QColor(255, 255, 255, 28),
                      .gradientStart = argb(0xFF5B7FFF),
                      .gradientEnd = argb(0xFF9B5BFF),
                      .closeIdle = QColor(255, 255, 255, 20),
                      .closeHover = argb(0xFFE5484D),
                      .track = QColor(255, 255, 255, 26),
                      .scrollHandle = QColor(255, 255, 255, 60)};
    k.picturePlaceholder = {.fill = argb(0xFFEEEEEE), .icon = argb(0xFF9E9E9E), .text = argb(0xFF757575)};
    k.wallet = {argb(0xFFFF6B00), Qt::black, Qt::white, argb(0xFF2196F3), argb(0xFF9C27B0)};
    k.fileManager = {.folder = argb(0xFFFFC107),
                     .picture = argb(0xFF2196F3),
                     .script = argb(0xFFF9A825),
                     .scriptLabel = argb(0xFFF57F17),
                     .shell = argb(0xFF4CAF50),
                     .jar = argb(0xFFFF9800),
                     .audio = argb(0xFF9C27B0),
                     .video = argb(0xFFF44336),
                     .zip = argb(0xFF009688),
                     .rar = argb(0xFF673AB7),
                     .sevenZ = argb(0xFF3F51B5),
                     .tarball = argb(0xFF795548),
                     .kindLabelSize = 6,
                     .jsonLabelSize = 7.2,
                     .propertiesLabelSize = 4.8,
                     .rowTextSize = 13,
                     .headerTextSize = 12,
                     .tileTextSize = 11,
                     .rowDetailSize = 10,
                     .uploadTitleSize = 14,
                     .uploadEmptySize = 13,
                     .editor = {.text = argb(0xFFF8F8F2),
                                .background = argb(0xFF282A36),
                                .keyword = argb(0xFF8BE9FD),
                                .string = argb(0xFFF1FA8C),
                                .comment = argb(0xFF6272A4),
                                .selection = argb(0xFF44475A)},
                     .editorFontSize = 14,
                     .optionTitleSize = 15,
                     .dropScrim = 0.7};
    k.serverStatus = {.running = argb(0xFF4CAF50),
                      .stopped = argb(0xFFE53935),
                      .pending = argb(0xFFFFEB3B),
                      .installing = argb(0xFFFF9800),
                      .unknown = argb(0xFF757575)};
    k.cloudShop = {.discountStart = argb(0xFFFF6B00),
                   .discountEnd = argb(0xFFFF3D00),
                   .discountGlow = argb(0x4DFF6B00),
                   .couponNote = argb(0xBBFFFFFF),
                   .pictureText = Qt::white,
                   .pictureAccent = argb(0xFFFF6B00),
                   .pictureLink = argb(0xFF2196F3),
                   .tested = argb(0xFF4CAF50),
                   .cardTitleSize = 15};
    k.serverChange = {.expired = argb(0xFFFF9800),
                      .normal = argb(0xFF4CAF50),
                      .caution = argb(0xFFFFA000),
                      .danger = argb(0xFFE53935),
                      .bannerVeil = argb(0x80000000),
                      .bannerText = Qt::white,
                      .badgeBox = argb(0xCC303030),
                      .badgeTested = argb(0xFF0CD99D),
                      .badgeUntested = argb(0xFFFF6B6B)};
    k.serverPanel = {.terminal = {.background = argb(0xFF1E1E1E),
                                  .foreground = argb(0xFFCCCCCC),
                                  .selection = argb(0xAAAEAFAD),
                                  .basic = {argb(0xFF000000), argb(0xFFCD3131), argb(0xFF0DBC79), argb(0xFFE5E510),
                                            argb(0xFF2472C8), argb(0xFFBC3FBC), argb(0xFF11A8CD), argb(0xFFE5E5E5),
                                            argb(0xFF666666), argb(0xFFF14C4C), argb(0xFF23D18B), argb(0xFFF5F543),
                                            argb(0xFF3B8EEA), argb(0xFFD670D6), argb(0xFF29B8DB), argb(0xFFFFFFFF)}},
                     .clearConsole = argb(0xFF5865F2),
                     .consoleHelp = argb(0xFF43B581),
                     .start = argb(0xFF4CAF50),
                     .restart = argb(0xFF2196F3),
                     .stop = argb(0xFFF44336),
                     .inactive = argb(0xFF9E9E9E),
                     .barTrack = argb(0xFFEEEEEE),
                     .barLow = {argb(0xFF4CAF50), argb(0xFF8BC34A)},
                     .barHigh = {argb(0xFFFF9800), argb(0xFFFFC107)},
                     .barFull = {argb(0xFFF44336), argb(0xFFFF5252)},
                     .cpuLine = {argb(0xFF2196F3), argb(0xFF00BCD4)},
                     .memoryLine = {argb(0xFF9C27B0), argb(0xFF673AB7)},
                     .upload = argb(0xFF4CAF50),
                     .download = argb(0xFFFF9800),
                     .gameChip = argb(0xFF424242),
                     .chartLabelSize = 10,
                     .badgeTextSize = 11};
    k.cloudServer = {.listSkeletonBase = argb(0xFFE0E0E0),
                     .listSkeletonHighlight = argb(0xFFF5F5F5),
                     .settingsSkeleton = argb(0xFF9E9E9E),
                     .integrationFooter = argb(0xFF2A2C31),
                     .featureAccent = argb(0xFF00BCD4),
                     .bannerTitleSize = 28,
                     .bannerSubtitleSize = 15};
    k.tutorialBanner = {.background = argb(0xFF14213D),
                        .title = Qt::white,
                        .subtitle = argb(0xFFB0B8C8),
                        .button = argb(0xFF22D3EE),
                        .buttonText = Qt::black};
    k.themeChoice = {argb(0xFF7986CB), argb(0xFFFFB74D), argb(0xFFFF6B6B), argb(0xFF81C784)};
    k.radius = {.small = 4, .medium = 6, .large = 8, .dialog = 12};
    k.spacing = {.xxs = 2, .xs = 4, .s = 8, .m = 12, .l = 16, .xl = 20, .xxl = 24, .xxxl = 32};
    k.sizes = {.iconSmall = 16,
               .icon = 20,
               .iconLarge = 24,
               .closeSmall = 24,
               .close = 28,
               .closeLarge = 44,
               .headerButton = 32,
               .stepButton = 40,
               .fieldHeight = 48,
               .dialogButtonHeight = 36,
               .dialogBodyWidth = 400,
               .toastMaxWidth = 400,
               .tooltipMinHeight = 24,
               .loadMoreWidth = 200,
               .spinnerSmall = 16,
               .spinner = 20,
               .spinnerLarge = 24,
               .spinnerStroke = 2};
    k.type = {.caption = 12,
              .label = 13,
              .body = 14,
              .title = 16,
              .dialogTitle = 18,
              .heading = 20,
              .display = 24,
              .regular = QFont::Normal,
              .medium = QFont::Medium,
              .semiBold = QFont::DemiBold,
              .bold = QFont::Bold};
    return k;
}

TextTheme baseTextTheme() {
    return {baseStyle(57, 400), baseStyle(45, 400), baseStyle(36, 400), baseStyle(32, 400), baseStyle(28, 400),
            baseStyle(24, 400), baseStyle(22, 400), baseStyle(16, 500), baseStyle(14, 500), baseStyle(16, 400),
            baseStyle(14, 400), baseStyle(12, 400), baseStyle(14, 500), baseStyle(12, 500), baseStyle(11, 500)};
}
} // namespace

void AppTheme::setSystemTheme(platform::SystemTheme *theme) { g_systemTheme = theme; }

bool AppTheme::platformIsDark() {
    // Reading the palette first pins it before any theme palette is installed.
    const QColor window = platformWindowColor();
    if (const std::optional<bool> light = systemTheme().appsUseLightTheme())
        return !*light;
    return window.lightness() < 128;
}

ThemeType AppTheme::resolve(ThemeType type) {
    if (type != ThemeType::system)
        return type;
    return platformIsDark() ? ThemeType::dark : ThemeType::light;
}

QStringList AppTheme::fontFamilies() {
    return {QStringLiteral("Alibaba PuHuiTi"),
            QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Color Emoji"),
            QStringLiteral("Microsoft YaHei"),
            QStringLiteral("Arial"),
            QStringLiteral("sans-serif")};
}

ThemeConfig AppTheme::getThemeConfig(ThemeType type) {
    switch (resolve(type)) {
    case ThemeType::light:
        return ThemeConfig::lightSet();
    case ThemeType::cartoon:
        return ThemeConfig::cartoonSet();
    case ThemeType::dark:
    case ThemeType::system:
        break;
    }
    return ThemeConfig::darkSet();
}

ThemeData AppTheme::getThemeData(ThemeType type) {
    const ThemeType resolved = resolve(type);
    const ThemeConfig c = getThemeConfig(resolved);
    const bool dark = resolved == ThemeType::dark;

    ThemeData t;
    t.type = resolved;
    t.config = c;

    ColorScheme &s = t.colorScheme;
    s.dark = dark;
    s.primary = c.primary;
    s.secondary = c.secondary;
    s.error = c.error;
    s.onPrimary = s.onSecondary = s.onSurface = s.onBackground = c.text;
    s.onError = Qt::white;
    s.surface = c.surface;
    s.background = c.background;

    t.primaryColor = c.primary;
    t.scaffoldBackgroundColor = c.background;
    t.cardColor = c.surface;
    t.hoverColor = c.hover;
    t.highlightColor = c.highlight;
    // The base themes' general divider and disabled colours: white or black at 12 % and 38 %.
    t.dividerColor = dark ? QColor::fromRgba(0x1FFFFFFF) : QColor::fromRgba(0x1F000000);
    t.disabledColor = dark ? QColor::fromRgba(0x62FFFFFF) : QColor::fromRgba(0x61000000);

    t.appBarForeground = c.text;
    t.appBarBackground = c.surface;
    t.dividerThemeColor = c.divider;
    t.dividerThickness = 1;
    t.iconColor = c.text;
    t.dialogBackground = c.surface;

    t.tooltip.background = c.surface;
    t.tooltip.radius = 4;
    t.tooltip.shadowColor = QColor(0, 0, 0, qRound(255 * (dark ? 0.45 : 0.12)));
    t.tooltip.shadowOffsetY = 2;
    t.tooltip.shadowBlur = 4;

    t.textTheme = baseTextTheme();
    const QStringList families = fontFamilies();
    t.textTheme.forEach([&](TextStyle &style) {
        style.families = families;
        style.color = c.text;
        style.lineHeight = 1.35;
        style.letterSpacing = 0.1;
    });
    t.tooltip.text = t.textTheme.bodySmall;
    ThemeTokens tokens = baseTokens();
    // The set's text colour: it stands out on the page, on cards and on the primary fill of buttons.
    tokens.focus.ring = c.text;
    t.tokens = std::make_shared<const ThemeTokens>(std::move(tokens));
    return t;
}

QList<std::pair<QString, QString>> AppTheme::getHtmlContentStyles(const ThemeData &theme) {
    const QString text = cssColor(theme.config.text);
    return {
        {QStringLiteral("body"), QStringLiteral("font-size: 14px; color: %1; margin: 0; padding: 0").arg(text)},
        {QStringLiteral("p"), QStringLiteral("margin-bottom: 16px")},
        {QStringLiteral("h1, h2, h3, h4, h5, h6"), QStringLiteral("font-weight: 700; color: %1").arg(text)},
        {QStringLiteral("a"),
         QStringLiteral("color: %1; text-decoration: none").arg(cssColor(theme.colorScheme.primary))},
        {QStringLiteral("ul, ol"), QStringLiteral("margin-left: 20px; margin-bottom: 16px")},
        {QStringLiteral("li"), QStringLiteral("margin-bottom: 8px")},
    };
}

QString AppTheme::htmlContentStyleSheet(const ThemeData &theme) {
    QString sheet;
    for (const auto &[selector, declarations] : getHtmlContentStyles(theme))
        sheet += selector + QStringLiteral(" { ") + declarations + QStringLiteral("; }\n");
    return sheet;
}

} // namespace kivo
