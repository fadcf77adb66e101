#include "style/icon_font.h"

#include "theme/theme_helper.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QIconEngine>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QResource>
#include <algorithm>
#include <iterator>
#include <string_view>

namespace kivo {

namespace {
const QString kFontPath = QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf");

struct Codepoint {
    std::string_view name;
    char32_t code;
};

// Generated at configure time from the font's codepoint list, sorted by name.
constexpr Codepoint kCodepoints[] = {
#include "icon_codepoints.inc"
};
static_assert(std::is_sorted(std::begin(kCodepoints), std::end(kCodepoints),
                             [](const Codepoint &a, const Codepoint &b) { return a.name < b.name; }));

QLatin1String nameOf(const Codepoint &entry) { return QLatin1String(entry.name.data(), qsizetype(entry.name.size())); }

// Looked up on every icon paint: no allocation.
char32_t lookup(QStringView name) {
    const auto *it =
        std::lower_bound(std::begin(kCodepoints), std::end(kCodepoints), name,
                         [](const Codepoint &entry, QStringView n) { return n.compare(nameOf(entry)) > 0; });
    return it != std::end(kCodepoints) && name.compare(nameOf(*it)) == 0 ? it->code : 0;
}

QColor effectiveColor(const QColor &color) { return color.isValid() ? color : ThemeHelper::iconColor(); }

// The font's bytes, read in place where the resource is stored uncompressed (no copy of the whole font).
QByteArray fontData() {
    const QResource resource(kFontPath);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    QFile file(kFontPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Icons on screen are drawn from the font's data, never through the font database: adding a font to it empties Qt's
// font caches, so every text face the first screen had loaded would be read from its file again.
//
// One raw font per size, let go while the application still stands: a face outliving it is freed after FreeType.
QHash<int, QRawFont> *sizedRawFonts = nullptr;

QRawFont rawFont(int pixelSize) {
    if (!sizedRawFonts) {
        sizedRawFonts = new QHash<int, QRawFont>;
        qAddPostRoutine([] {
            delete sizedRawFonts;
            sizedRawFonts = nullptr;
        });
    }
    auto found = sizedRawFonts->constFind(pixelSize);
    if (found == sizedRawFonts->constEnd()) {
        // Further sizes share the first one's face: reading the font from its data again costs several times more.
        QRawFont font = sizedRawFonts->isEmpty() ? QRawFont(fontData(), pixelSize, QFont::PreferNoHinting)
                                                 : *sizedRawFonts->constBegin();
        font.setPixelSize(pixelSize);
        found = sizedRawFonts->insert(pixelSize, font);
    }
    return *found;
}

// Centred as a line of text would be: its advance across, ascent and descent down.
void drawGlyph(QPainter &painter, const QRectF &rect, const QString &text, int pixelSize) {
    const QRawFont font = rawFont(pixelSize);
    const QList<quint32> glyphs = font.isValid() ? font.glyphIndexesForString(text) : QList<quint32>();
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    const qreal advance = font.advancesForGlyphIndexes(glyphs).value(0).x();
    painter.drawGlyphRun(QPointF(rect.center().x() - advance / 2,
                                 rect.center().y() - (font.ascent() + font.descent()) / 2 + font.ascent()),
                         run);
}

// Paints the glyph at whatever size the icon is asked for; disabled icons take the theme's disabled colour.
class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QString name, QColor color, int size)
        : m_name(std::move(name)), m_color(std::move(color)), m_size(size) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        const QColor color = mode == QIcon::Disabled ? ThemeHelper::disabledColor() : effectiveColor(m_color);
        IconFont::paint(*painter, rect, m_name, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }
    QIconEngine *clone() const override { return new GlyphIconEngine(m_name, m_color, m_size); }
    QString key() const override { return QStringLiteral("kivo-glyph"); }

private:
    QString m_name;
    QColor m_color;
    int m_size;
};
} // namespace

QString IconFont::family() {
    static const QString name = [] {
        const int id = QFontDatabase::addApplicationFontFromData(fontData());
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning("icon font: %s could not be loaded", qPrintable(kFontPath));
            return QStringLiteral("Material Icons");
        }
        return families.first();
    }();
    return name;
}

QFont IconFont::font(int pixelSize) {
    QFont f(family());
    f.setPixelSize(qMax(1, pixelSize));
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

char32_t IconFont::codepoint(const QString &name) {
    if (const char32_t code = lookup(name))
        return code;
    for (const QLatin1String suffix :
         {QLatin1String("_outlined"), QLatin1String("_rounded"), QLatin1String("_sharp")}) {
        if (!name.endsWith(suffix))
            continue;
        const QString base = name.chopped(suffix.size());
        // "person_outlined" draws best as the font's own "person_outline" where it has one.
        if (suffix == QLatin1String("_outlined")) {
            if (const char32_t code = lookup(base + QStringLiteral("_outline")))
                return code;
        }
        if (const char32_t code = lookup(base))
            return code;
    }
    return 0;
}

QString IconFont::glyph(const QString &name) {
    const char32_t code = codepoint(name);
    if (code == 0)
        return {};
    return QString::fromUcs4(&code, 1);
}

void IconFont::paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color) {
    const QString text = glyph(name);
    if (text.isEmpty())
        return;
    const int pixelSize = qMax(1, qRound(qMin(rect.width(), rect.height())));
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(effectiveColor(color));
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
        drawGlyph(painter, rect, text, pixelSize);
    } else {
        // Other engines (a recording, a PDF) are handed the glyph as text: a glyph run reaches them without it.
        painter.setFont(font(pixelSize));
        painter.drawText(rect, Qt::AlignCenter, text);
    }
    painter.restore();
}

QPixmap IconFont::pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio) {
    const int device = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pm(device, device);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        paint(p, QRectF(0, 0, device, device), name, color);
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon IconFont::icon(const QString &name, int size, const QColor &color) {
    // The engine draws sharply at any size; size is the natural one it reports.
    return QIcon(new GlyphIconEngine(name, color, size));
}

} // namespace kivo
