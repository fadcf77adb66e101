#include "cloud_server/server_manage/files/file_utils.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/file_manager_look.h"
#include "utils/shown_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace kivo {

using cloud::FileType;

QString FileUtils::iconName(FileType type) {
    switch (type) {
    case FileType::folder:
        return QStringLiteral("folder");
    case FileType::image:
        return QStringLiteral("image");
    case FileType::properties:
        return QStringLiteral("settings");
    case FileType::js:
        return QStringLiteral("code");
    case FileType::sh:
        return QStringLiteral("terminal");
    case FileType::text:
        return QStringLiteral("text_snippet");
    case FileType::jar:
        return QStringLiteral("miscellaneous_services");
    case FileType::audio:
        return QStringLiteral("audio_file");
    case FileType::video:
        return QStringLiteral("video_file");
    case FileType::zip:
    case FileType::rar:
    case FileType::sevenZ:
    case FileType::archive:
        return QStringLiteral("archive");
    case FileType::json:
    case FileType::yml:
    case FileType::unknown:
        break;
    }
    return QStringLiteral("description");
}

QColor FileUtils::iconColor(FileType type) {
    const FileManagerLook &c = tokens::fileManager();
    switch (type) {
    case FileType::folder:
        return c.folder;
    case FileType::image:
    case FileType::properties:
        return c.picture;
    case FileType::js:
        return c.script;
    case FileType::sh:
        return c.shell;
    case FileType::jar:
        return c.jar;
    case FileType::audio:
        return c.audio;
    case FileType::video:
        return c.video;
    case FileType::zip:
        return c.zip;
    case FileType::rar:
        return c.rar;
    case FileType::sevenZ:
        return c.sevenZ;
    case FileType::archive:
        return c.tarball;
    case FileType::json:
    case FileType::yml:
    case FileType::text:
    case FileType::unknown:
        break;
    }
    return ThemeHelper::textColor();
}

QString FileUtils::iconLabel(FileType type) {
    switch (type) {
    case FileType::json:
        return QStringLiteral("{...}");
    case FileType::yml:
        return QStringLiteral("YML");
    case FileType::properties:
        return QStringLiteral("PROP");
    case FileType::js:
        return QStringLiteral("JS");
    case FileType::sh:
        return QStringLiteral("SH");
    case FileType::text:
        return QStringLiteral("TXT");
    case FileType::jar:
        return QStringLiteral("JAR");
    case FileType::zip:
        return QStringLiteral("ZIP");
    case FileType::rar:
        return QStringLiteral("RAR");
    case FileType::sevenZ:
        return QStringLiteral("7Z");
    case FileType::archive:
        return QStringLiteral("TAR");
    default:
        return {};
    }
}

QString FileUtils::kindLabel(FileType type) {
    switch (type) {
    case FileType::folder:
        return QStringLiteral("文件夹");
    case FileType::image:
        return QStringLiteral("图片");
    case FileType::json:
        return QStringLiteral("JSON 文件");
    case FileType::yml:
        return QStringLiteral("YAML 文件");
    case FileType::properties:
        return QStringLiteral("属性文件");
    case FileType::js:
        return QStringLiteral("JavaScript 文件");
    case FileType::sh:
        return QStringLiteral("Shell 脚本");
    case FileType::text:
        return QStringLiteral("文本文件");
    case FileType::jar:
        return QStringLiteral("JAR 文件");
    case FileType::audio:
        return QStringLiteral("音频文件");
    case FileType::video:
        return QStringLiteral("视频文件");
    case FileType::zip:
        return QStringLiteral("ZIP 压缩文件");
    case FileType::rar:
        return QStringLiteral("RAR 压缩文件");
    case FileType::sevenZ:
        return QStringLiteral("7Z 压缩文件");
    case FileType::archive:
        return QStringLiteral("压缩文件");
    case FileType::unknown:
        break;
    }
    return QStringLiteral("未知类型");
}

QPixmap FileUtils::getFileIcon(FileType type, qreal devicePixelRatio) {
    static QHash<QString, QPixmap> cache;
    const QColor color = iconColor(type);
    const QString key = QString::number(int(type)) + QLatin1Char('|') + QString::number(color.rgba()) +
                        QLatin1Char('|') + QString::number(ThemeHelper::textColor().rgba()) + QLatin1Char('|') +
                        QString::number(devicePixelRatio);
    const auto cached = cache.constFind(key);
    if (cached != cache.cend())
        return *cached;
    QPixmap pixmap = IconFont::pixmap(iconName(type), kIconSize, color, devicePixelRatio);
    const QString label = iconLabel(type);
    if (!label.isEmpty()) {
        const FileManagerLook &look = tokens::fileManager();
        const qreal size = type == FileType::json         ? look.jsonLabelSize
                           : type == FileType::properties ? look.propertiesLabelSize
                                                          : look.kindLabelSize;
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Fractional sizes: draw ten times larger on a painter scaled down by ten.
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(qMax(1, qRound(size * 10)));
        p.setFont(font);
        p.scale(0.1, 0.1);
        const QRectF lower(0, kIconSize * 10 * 0.55, kIconSize * 10, kIconSize * 10 * 0.4);
        const int flags = Qt::AlignHCenter | Qt::AlignVCenter;
        // The glyphs are solid: the label gets a band cut out of the icon, or it would vanish into a glyph of
        // its own colour.
        const QRectF text = QFontMetricsF(font).boundingRect(lower, flags, label);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(text.adjusted(-10, 0, 10, 0).intersected(QRectF(0, 0, kIconSize * 10, kIconSize * 10)),
                   Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(type == FileType::js ? look.scriptLabel : color);
        p.drawText(lower, flags, label);
    }
    cache.insert(key, pixmap);
    return pixmap;
}

QString FileUtils::formatFileSize(qint64 bytes) {
    constexpr qint64 kLargestExactJsonNumber = qint64(1) << 53;
    if (bytes < 0 || bytes > kLargestExactJsonNumber)
        return QStringLiteral("--");
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1048576)
        return QString::number(bytes / 1024.0, 'f', 1) + QStringLiteral(" KB");
    if (bytes < 1073741824)
        return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    return QString::number(bytes / 1073741824.0, 'f', 1) + QStringLiteral(" GB");
}

QString FileUtils::formatDate(const QDateTime &time) {
    if (!time.isValid() || time.date().year() < 1900 || time.date().year() > 9999)
        return QStringLiteral("--");
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString FileUtils::displayName(const QString &name) { return ShownText::revealBidiControls(name); }

} // namespace kivo
