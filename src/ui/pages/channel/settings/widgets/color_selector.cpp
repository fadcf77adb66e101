#include "pages/channel/settings/widgets/color_selector.h"

#include "controls/tap_area.h"
#include "pages/channel/settings/widgets/color_picker_panel.h"
#include "popups/popup_overlay.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/role_colors.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"
#include "utils/string_utils.h"

#include <QConicalGradient>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>

namespace kivo {

namespace {

constexpr int kSwatch = 60;
constexpr int kPreset = 30;
constexpr int kPillWidth = 120;
constexpr int kPillHeight = 50;
constexpr int kPopupWidth = 300;
constexpr int kPopupPadding = 16;
constexpr int kPickerWidth = kPopupWidth - 2 * kPopupPadding;
constexpr int kColorSelectorIconSize = 20;
const QString kSingleName = QStringLiteral("单色");
const QString kGradientName = QStringLiteral("渐变色");

using PaintFn = std::function<void(QPainter &, const QRectF &, bool hovered)>;

// A control drawn by its owner's state.
class Painted : public TapArea {
public:
    Painted(QSize size, PaintFn paint, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_paint(std::move(paint)) {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(rect()), isHovered());
    }

private:
    PaintFn m_paint;
};

QBrush sweepBrush(const QRectF &rect) {
    QConicalGradient sweep(rect.center(), 0);
    const QList<QColor> &colors = RoleColors::hueSweep();
    for (qsizetype i = 0; i < colors.size(); ++i)
        sweep.setColorAt(qreal(i) / (colors.size() - 1), colors[i]);
    return sweep;
}

QBrush diagonal(const QRectF &rect, const QColor &from, const QColor &to) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

void drawMarkedShape(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &fill, bool marked) {
    const qreal border = marked ? 2 : 1;
    const QRectF box = rect.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(marked ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor(), border));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, std::min(radius, box.height() / 2), std::min(radius, box.height() / 2));
}

void drawPlus(QPainter &painter, const QRectF &rect) {
    const QRectF icon(rect.center() - QPointF(kColorSelectorIconSize / 2.0, kColorSelectorIconSize / 2.0),
                      QSizeF(kColorSelectorIconSize, kColorSelectorIconSize));
    IconFont::paint(painter, icon, QStringLiteral("add"), ThemeHelper::onAccentColor());
}

QGridLayout *presetGrid(QWidget *owner) {
    auto *grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    return grid;
}

} // namespace

ColorSelector::ColorSelector(QString roleColor, QString roleColorType, QWidget *parent)
    : QWidget(parent), m_roleColor(std::move(roleColor)), m_roleColorType(std::move(roleColorType)) {
    takeColor();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    // Type buttons.
    auto *types = new QHBoxLayout;
    types->setSpacing(8);
    const auto typeButton = [this](const QString &type, const QString &name) {
        QFont font = this->font();
        font.setPixelSize(14);
        const QSize size(QFontMetrics(font).horizontalAdvance(name) + 24, QFontMetrics(font).height() + 12);
        return new Painted(
            size,
            [this, type, name, font](QPainter &painter, const QRectF &rect, bool) {
                const bool selected = m_selectedType == type;
                const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
                painter.setPen(QPen(selected ? ThemeHelper::primaryColor() : ThemeHelper::dividerColor(), 1));
                painter.setBrush(selected ? QBrush(ThemeHelper::primaryColor()) : QBrush(Qt::NoBrush));
                painter.drawRoundedRect(box, 4, 4);
                painter.setFont(font);
                painter.setPen(selected ? ThemeHelper::onAccentColor() : ThemeHelper::textColor());
                painter.drawText(rect, Qt::AlignCenter, name);
            },
            [this, type] { chooseType(type); }, this);
    };
    m_singleButton = typeButton(RoleColors::kSingle, kSingleName);
    m_gradientButton = typeButton(RoleColors::kGradient, kGradientName);
    types->addWidget(m_singleButton);
    types->addWidget(m_gradientButton);
    types->addStretch(1);
    column->addLayout(types);

    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    column->addWidget(m_divider);

    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    column->addLayout(row);

    // One colour: the default swatch and the custom swatch with its picker.
    m_singleControls = new QWidget(this);
    auto *singleRow = new QHBoxLayout(m_singleControls);
    singleRow->setContentsMargins(0, 0, 0, 0);
    singleRow->setSpacing(12);
    m_defaultSwatch = new Painted(
        QSize(kSwatch, kSwatch),
        [this](QPainter &painter, const QRectF &rect, bool) {
            drawMarkedShape(painter, rect, kSwatch, ThemeHelper::textColor(), isDefaultMarked());
        },
        [this] { chooseDefault(); }, m_singleControls);
    new CustomTooltip(QStringLiteral("默认颜色"), m_defaultSwatch, true, QPoint(0, 30));
    singleRow->addWidget(m_defaultSwatch);
    m_customSwatch = new Painted(
        QSize(kSwatch, kSwatch),
        [this](QPainter &painter, const QRectF &rect, bool) {
            const bool marked = isCustomMarked();
            QBrush fill = sweepBrush(rect);
            if (marked) {
                const auto color = StringUtils::hexToColor(m_roleColor);
                fill = color ? QBrush(*color) : QBrush(Qt::NoBrush);
            }
            drawMarkedShape(painter, rect, kSwatch, fill, marked);
            drawPlus(painter, rect);
        },
        {}, nullptr);
    // The popup opens on the anchor's click; the swatch must not swallow it.
    m_customSwatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_singlePicker = new PopupOverlay(
        m_customSwatch, nullptr,
        {.direction = PopupDirection::bottom,
         .offset = QPoint(190, 8),
         .width = kPopupWidth,
         .tapOutsideToClose = true,
         .controller = new PopupOverlayController(this),
         .contentBuilder =
             [this](std::function<void()>) { return pickerContent(m_pickerColor, &ColorSelector::pickSingle); }},
        m_singleControls);
    m_singlePicker->setCursor(Qt::PointingHandCursor);
    new CustomTooltip(QStringLiteral("自定义颜色"), m_singlePicker, true, QPoint(0, 30));
    singleRow->addWidget(m_singlePicker);
    row->addWidget(m_singleControls, 0, Qt::AlignTop);

    // Gradient: a pill whose halves open the start and end pickers.
    m_gradientControls = new Painted(
        QSize(kPillWidth, kPillHeight),
        [this](QPainter &painter, const QRectF &rect, bool) {
            const bool marked = isCustomMarked();
            QBrush fill = sweepBrush(rect);
            if (marked) {
                QLinearGradient gradient(rect.topLeft(), rect.topRight());
                gradient.setColorAt(0, m_start);
                gradient.setColorAt(1, m_end);
                fill = gradient;
            }
            drawMarkedShape(painter, rect, kPillHeight / 2.0, fill, marked);
        },
        {}, this);
    m_gradientControls->setCursor(Qt::ArrowCursor);
    auto *halves = new QHBoxLayout(m_gradientControls);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    const auto half = [this](int offsetX, const QString &tip, QColor ColorSelector::*from,
                             void (ColorSelector::*pick)(const QColor &)) {
        auto *icon = new Painted(
            QSize(kPillWidth / 2, kPillHeight),
            [](QPainter &painter, const QRectF &rect, bool) { drawPlus(painter, rect); }, {}, nullptr);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *anchor = new PopupOverlay(
            icon, nullptr,
            {.direction = PopupDirection::bottom,
             .offset = QPoint(offsetX, 8),
             .width = kPopupWidth,
             .tapOutsideToClose = true,
             .controller = new PopupOverlayController(this),
             .contentBuilder = [this, from, pick](std::function<void()>) { return pickerContent(this->*from, pick); }},
            m_gradientControls);
        anchor->setCursor(Qt::PointingHandCursor);
        new CustomTooltip(tip, anchor, true, QPoint(0, 30));
        return anchor;
    };
    m_startPicker = half(250, QStringLiteral("渐变开始色"), &ColorSelector::m_start, &ColorSelector::pickGradientStart);
    m_endPicker = half(190, QStringLiteral("渐变结束色"), &ColorSelector::m_end, &ColorSelector::pickGradientEnd);
    halves->addWidget(m_startPicker);
    halves->addWidget(m_endPicker);
    row->addWidget(m_gradientControls, 0, Qt::AlignTop);

    // The preset grids: the first half of each type's presets on the first row.
    m_singleGrid = new QWidget(this);
    m_gradientGrid = new QWidget(this);
    auto *singleGrid = presetGrid(m_singleGrid);
    const QList<QColor> &singles = RoleColors::singlePresets();
    for (qsizetype i = 0; i < singles.size(); ++i) {
        const QString text = RoleColors::text(singles[i]);
        auto *preset = new Painted(
            QSize(kPreset, kPreset),
            [this, text, color = singles[i]](QPainter &painter, const QRectF &rect, bool) {
                drawMarkedShape(painter, rect, kPreset, color, m_roleColor == text);
            },
            [this, i] { choosePreset(int(i)); }, m_singleGrid);
        const qsizetype perRow = (singles.size() + 1) / 2;
        singleGrid->addWidget(preset, int(i / perRow), int(i % perRow));
        m_singlePresets.append(preset);
    }
    auto *gradientGrid = presetGrid(m_gradientGrid);
    const auto &pairs = RoleColors::gradientPresets();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const QString text = RoleColors::text(pairs[i]);
        auto *preset = new Painted(
            QSize(kPreset, kPreset),
            [this, text, pair = pairs[i]](QPainter &painter, const QRectF &rect, bool) {
                drawMarkedShape(painter, rect, kPreset, diagonal(rect, pair.first, pair.second), m_roleColor == text);
            },
            [this, i] { choosePreset(int(i)); }, m_gradientGrid);
        const qsizetype perRow = (pairs.size() + 1) / 2;
        gradientGrid->addWidget(preset, int(i / perRow), int(i % perRow));
        m_gradientPresets.append(preset);
    }
    row->addWidget(m_singleGrid, 0, Qt::AlignTop);
    row->addWidget(m_gradientGrid, 0, Qt::AlignTop);
    row->addStretch(1);

    refresh();
}

QWidget *ColorSelector::pickerContent(const QColor &from, void (ColorSelector::*pick)(const QColor &)) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(kPopupPadding, kPopupPadding, kPopupPadding, kPopupPadding);
    auto *picker = new ColorPickerPanel(from, kPickerWidth, box);
    layout->addWidget(picker);
    connect(picker, &ColorPickerPanel::colorChanged, this, [this, pick](const QColor &color) { (this->*pick)(color); });
    return box;
}

void ColorSelector::setColor(const QString &roleColor, const QString &roleColorType) {
    if (roleColor == m_roleColor && roleColorType == m_roleColorType)
        return;
    m_roleColor = roleColor;
    m_roleColorType = roleColorType;
    takeColor();
    refresh();
}

void ColorSelector::takeColor() {
    m_selectedType = m_roleColorType;
    const QColor text = ThemeHelper::textColor();
    if (m_roleColor == RoleColors::kDefault) {
        m_pickerColor = m_start = m_end = text;
        return;
    }
    if (m_selectedType == RoleColors::kGradient) {
        const auto &first = RoleColors::gradientPresets().first();
        const QStringList parts = m_roleColor.split(QLatin1Char(','));
        if (parts.size() == 2) {
            m_start = StringUtils::hexToColor(parts[0]).value_or(first.first);
            m_end = StringUtils::hexToColor(parts[1]).value_or(first.second);
        } else {
            m_start = first.first;
            m_end = first.second;
        }
        m_pickerColor = m_start;
        return;
    }
    m_pickerColor = m_start = m_end = StringUtils::hexToColor(m_roleColor).value_or(text);
}

bool ColorSelector::showsSingleControls() const { return m_selectedType == RoleColors::kSingle; }

bool ColorSelector::isPresetColor(const QString &text) const {
    if (m_selectedType == RoleColors::kGradient) {
        for (const auto &pair : RoleColors::gradientPresets())
            if (text == RoleColors::text(pair))
                return true;
        return false;
    }
    for (const QColor &color : RoleColors::singlePresets())
        if (StringUtils::colorsEqual(text, RoleColors::text(color)))
            return true;
    return false;
}

bool ColorSelector::isCurrentGradientSelected() const {
    if (m_selectedType != RoleColors::kGradient || m_roleColor == RoleColors::kDefault)
        return false;
    for (const auto &pair : RoleColors::gradientPresets())
        if (m_roleColor == RoleColors::text(pair))
            return false;
    return true;
}

int ColorSelector::markedPreset() const {
    if (showsSingleControls()) {
        const QList<QColor> &singles = RoleColors::singlePresets();
        for (qsizetype i = 0; i < singles.size(); ++i)
            if (m_roleColor == RoleColors::text(singles[i]))
                return int(i);
        return -1;
    }
    const auto &pairs = RoleColors::gradientPresets();
    for (qsizetype i = 0; i < pairs.size(); ++i)
        if (m_roleColor == RoleColors::text(pairs[i]))
            return int(i);
    return -1;
}

bool ColorSelector::isDefaultMarked() const { return m_roleColor == RoleColors::kDefault; }

bool ColorSelector::isCustomMarked() const {
    if (!showsSingleControls())
        return isCurrentGradientSelected();
    return m_roleColor != RoleColors::kDefault && !isPresetColor(m_roleColor);
}

void ColorSelector::chooseType(const QString &type) {
    if (type == RoleColors::kSingle) {
        m_selectedType = RoleColors::kSingle;
        m_pickerColor = RoleColors::singlePresets().first();
        refresh();
        emit colorChanged(RoleColors::text(m_pickerColor), m_selectedType);
        return;
    }
    const auto &first = RoleColors::gradientPresets().first();
    m_selectedType = RoleColors::kGradient;
    m_start = first.first;
    m_end = first.second;
    refresh();
    emit colorChanged(RoleColors::text(first), m_selectedType);
}

void ColorSelector::chooseDefault() { emit colorChanged(RoleColors::kDefault, m_selectedType); }

void ColorSelector::choosePreset(int index) {
    if (showsSingleControls()) {
        m_pickerColor = RoleColors::singlePresets().value(index);
        refresh();
        emit colorChanged(RoleColors::text(m_pickerColor), m_selectedType);
        return;
    }
    const auto pair = RoleColors::gradientPresets().value(index);
    m_start = pair.first;
    m_end = pair.second;
    refresh();
    emit colorChanged(RoleColors::text(pair), m_selectedType);
}

void ColorSelector::pickSingle(const QColor &color) {
    m_pickerColor = color;
    refresh();
    emit colorChanged(RoleColors::text(color), m_selectedType);
}

void ColorSelector::pickGradientStart(const QColor &color) {
    m_start = color;
    refresh();
    emit colorChanged(RoleColors::text(std::pair(m_start, m_end)), m_selectedType);
}

void ColorSelector::pickGradientEnd(const QColor &color) {
    m_end = color;
    refresh();
    emit colorChanged(RoleColors::text(std::pair(m_start, m_end)), m_selectedType);
}

QWidget *ColorSelector::typeButton(const QString &type) const {
    return type == RoleColors::kSingle ? m_singleButton : m_gradientButton;
}

QWidget *ColorSelector::presetButton(int index) const {
    return (showsSingleControls() ? m_singlePresets : m_gradientPresets).value(index);
}

void ColorSelector::refresh() {
    const bool single = showsSingleControls();
    m_singleControls->setVisible(single);
    m_singleGrid->setVisible(single);
    m_gradientControls->setVisible(!single);
    m_gradientGrid->setVisible(!single);
    for (QWidget *widget : findChildren<QWidget *>())
        widget->update();
    update();
}

void ColorSelector::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, ThemeHelper::cardColor(),
                                  ThemeHelper::dividerColor());
    painter.fillRect(m_divider->geometry(), ThemeHelper::dividerColor());
}

} // namespace kivo
