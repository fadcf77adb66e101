#include "theme/role_colors.h"

#include "utils/string_utils.h"

namespace kivo {

namespace {
QColor rgb(QRgb value) { return QColor::fromRgb(value); }
} // namespace

const QList<QColor> &RoleColors::singlePresets() {
    static const QList<QColor> presets{rgb(0xE74C3C), rgb(0xE67E22), rgb(0xF1C40F), rgb(0x2ECC71), rgb(0x3498DB),
                                       rgb(0x9B59B6), rgb(0x1ABC9C), rgb(0x34495E), rgb(0xBE2EDD), rgb(0x95A5A6),
                                       rgb(0xC0392B), rgb(0xD35400), rgb(0xF39C12), rgb(0x27AE60), rgb(0x2980B9),
                                       rgb(0x8E44AD), rgb(0x16A085), rgb(0x2C3E50), rgb(0xA71DCF), rgb(0x7F8C8D)};
    return presets;
}

const QList<std::pair<QColor, QColor>> &RoleColors::gradientPresets() {
    static const QList<std::pair<QColor, QColor>> presets{
        {rgb(0xFE8C00), rgb(0xF83600)}, {rgb(0x43CEA2), rgb(0x185A9D)}, {rgb(0x30E8BF), rgb(0xFF8235)},
        {rgb(0x667EEA), rgb(0x764BA2)}, {rgb(0xFC5C7D), rgb(0x6A82FB)}, {rgb(0xFFA17F), rgb(0x00223E)},
        {rgb(0x00C9FF), rgb(0x92FE9D)}, {rgb(0xF7971E), rgb(0xFFD200)}, {rgb(0x536976), rgb(0x292E49)},
        {rgb(0xB06AB3), rgb(0x4568DC)}, {rgb(0x11998E), rgb(0x38EF7D)}, {rgb(0xFC466B), rgb(0x3F5EFB)},
        {rgb(0x00B4DB), rgb(0x0083B0)}, {rgb(0xF7971E), rgb(0xFF5858)}, {rgb(0x43C6AC), rgb(0x191654)},
        {rgb(0x4568DC), rgb(0xB06AB3)}, {rgb(0x3CA55C), rgb(0xB5AC49)}, {rgb(0xDD5E89), rgb(0xF7BB97)},
        {rgb(0x232526), rgb(0x414345)}, {rgb(0x1D4350), rgb(0xA43931)}};
    return presets;
}

const QList<QColor> &RoleColors::hueSweep() {
    static const QList<QColor> sweep{rgb(0xFF0000), rgb(0xFFFF00), rgb(0x00FF00),
                                     rgb(0x0000FF), rgb(0x800080), rgb(0xFF0000)};
    return sweep;
}

QString RoleColors::text(const QColor &color) { return StringUtils::colorToHex(color); }

QString RoleColors::text(const std::pair<QColor, QColor> &pair) {
    return StringUtils::colorToHex(pair.first) + QLatin1Char(',') + StringUtils::colorToHex(pair.second);
}

} // namespace kivo
