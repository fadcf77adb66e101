#include "pages/chat/widgets/emoji_picker.h"

#include "controls/key_press.h"
#include "style/style_painter.h"
#include "theme/app_theme.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "tooltips/custom_tooltip.h"
#include "views/busy_spinner.h"
#include "views/vertical_scroll_area.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace kivo {

namespace {

constexpr int kItemSize = 42;
constexpr int kEmojiPickerGap = 1;
constexpr int kAreaHeight = 190;
// The always-visible scrollbar of the pages: thinner than the application's.
const QString kScrollBarSheet = QStringLiteral(
    "QScrollBar:vertical { width: 6px; } QScrollBar::handle:vertical { border-radius: 3px; min-height: 24px; }");

// A category tab: its name, in the primary colour with an underline when selected.
class CategoryTab : public QAbstractButton {
public:
    CategoryTab(const QString &name, QWidget *parent) : QAbstractButton(parent) {
        setText(name);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(14);
        setFont(f);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, 40}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color =
            isChecked() ? ThemeHelper::primaryColor() : ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.6);
        p.setPen(color);
        p.drawText(rect(), Qt::AlignCenter, text());
        if (isChecked())
            StylePainter::fillRoundedRect(p, QRectF(8, height() - 2, width() - 16, 2), 1, color);
    }
};

// One emoji: 42 × 42, corners of 8, highlighted on hover and press.
class EmojiItem : public QAbstractButton {
public:
    EmojiItem(const EmojiPicker::Entry &entry, QWidget *parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("emojiItem"));
        setText(entry.emoji);
        setFixedSize(kItemSize, kItemSize);
        setFont(EmojiPicker::emojiFont(24));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        new CustomTooltip(entry.name, this, false, QPoint(0, 16));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            StylePainter::fillRoundedRect(p, rect(), 8, ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.1));
        else if (underMouse())
            StylePainter::fillRoundedRect(p, rect(), 8, ThemeHelper::backgroundColor());
        p.setPen(ThemeHelper::textColor());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Lays its items out in rows, left to right, each row centred.
class CentredFlowLayout : public QLayout {
public:
    explicit CentredFlowLayout(QWidget *parent) : QLayout(parent) {}
    ~CentredFlowLayout() override {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override {
        const QMargins m = contentsMargins();
        return QSize(kItemSize + m.left() + m.right(), kItemSize + m.top() + m.bottom());
    }
    void setGeometry(const QRect &rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    int perRow(int width) const { return std::max(1, (width + kEmojiPickerGap) / (kItemSize + kEmojiPickerGap)); }
    int arrange(const QRect &rect, bool apply) const {
        const QRect area = rect.marginsRemoved(contentsMargins());
        const int columns = perRow(area.width());
        const int rows = (int(m_items.size()) + columns - 1) / columns;
        if (apply) {
            for (int i = 0; i < m_items.size(); ++i) {
                const int row = i / columns;
                const int inRow = std::min(columns, int(m_items.size()) - row * columns);
                const int rowWidth = inRow * (kItemSize + kEmojiPickerGap) - kEmojiPickerGap;
                const int left = area.left() + (area.width() - rowWidth) / 2;
                m_items[i]->setGeometry(QRect(left + (i % columns) * (kItemSize + kEmojiPickerGap),
                                              area.top() + row * (kItemSize + kEmojiPickerGap), kItemSize, kItemSize));
            }
        }
        const QMargins m = contentsMargins();
        return (rows > 0 ? rows * (kItemSize + kEmojiPickerGap) - kEmojiPickerGap : 0) + m.top() + m.bottom();
    }
    QList<QLayoutItem *> m_items;
};

} // namespace

const QStringList &EmojiPicker::categories() {
    static const QStringList names = {QStringLiteral("常用"), QStringLiteral("表情"), QStringLiteral("动物"),
                                      QStringLiteral("食物"), QStringLiteral("活动"), QStringLiteral("旅行"),
                                      QStringLiteral("物品"), QStringLiteral("符号")};
    return names;
}

QFont EmojiPicker::emojiFont(int pixelSize) {
    QFont f;
    QStringList families = AppTheme::fontFamilies();
    families.prepend(QStringLiteral("Noto Color Emoji"));
    f.setFamilies(families);
    f.setPixelSize(pixelSize);
    return f;
}

EmojiPicker::EmojiPicker(std::function<void(const QString &)> onEmojiSelected, int width, QWidget *parent,
                         const QString &assetPath)
    : QWidget(parent), m_onEmojiSelected(std::move(onEmojiSelected)), m_assetPath(assetPath) {
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(0);

    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(0);
    auto *group = new QButtonGroup(this);
    for (const QString &name : categories()) {
        auto *tab = new CategoryTab(name, this);
        group->addButton(tab, int(m_tabs.size()));
        tabRow->addWidget(tab);
        m_tabs.append(tab);
    }
    tabRow->addStretch(1);
    column->addLayout(tabRow);

    m_pages = new QStackedWidget(this);
    m_pages->setFixedHeight(kAreaHeight);
    auto *spinnerPage = new QWidget(m_pages);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new BusySpinner(24, 2.5, std::nullopt, spinnerPage), 0, Qt::AlignCenter);
    m_pages->addWidget(spinnerPage);
    for (int i = 0; i < categories().size(); ++i)
        m_pages->addWidget(new QWidget(m_pages)); // built when first shown
    column->addWidget(m_pages);

    connect(group, &QButtonGroup::idClicked, this, &EmojiPicker::setCurrentCategory);
    m_tabs.first()->setChecked(true);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] { update(); });

    QTimer::singleShot(0, this, &EmojiPicker::loadEmojiData);
}

int EmojiPicker::currentCategory() const {
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->isChecked())
            return i;
    }
    return 0;
}

void EmojiPicker::setCurrentCategory(int index) {
    if (index < 0 || index >= m_tabs.size())
        return;
    m_tabs[index]->setChecked(true);
    if (m_loading)
        return;
    if (!m_built.contains(index)) {
        QWidget *placeholder = m_pages->widget(index + 1);
        QWidget *page = buildEmojiGrid(categories()[index]);
        m_pages->insertWidget(index + 1, page);
        m_pages->removeWidget(placeholder);
        placeholder->deleteLater();
        m_built.insert(index, page);
    }
    m_pages->setCurrentIndex(index + 1);
}

QList<QAbstractButton *> EmojiPicker::emojiButtons(int category) {
    if (m_loading)
        return {};
    if (!m_built.contains(category)) {
        const int current = currentCategory();
        setCurrentCategory(category);
        setCurrentCategory(current);
    }
    return m_built.value(category)->findChildren<QAbstractButton *>();
}

void EmojiPicker::loadEmojiData() {
    try {
        QFile file(m_assetPath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot open " + m_assetPath.toStdString());
        QJsonParseError parseError;
        const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (!json.isObject())
            throw std::runtime_error(parseError.errorString().toStdString());
        QHash<QString, QList<Entry>> data;
        const QJsonObject object = json.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isArray())
                continue;
            QList<Entry> entries;
            for (const QJsonValue &item : it.value().toArray()) {
                const QJsonObject entry = item.toObject();
                if (!entry.value(QStringLiteral("emoji")).isString() || !entry.value(QStringLiteral("name")).isString())
                    throw std::runtime_error("an entry of " + it.key().toStdString() + " lacks emoji or name");
                entries.append(
                    {entry.value(QStringLiteral("emoji")).toString(), entry.value(QStringLiteral("name")).toString()});
            }
            data.insert(it.key(), entries);
        }
        m_data = data;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("加载表情数据失败: ") + QString::fromUtf8(e.what());
        return;
    }
    m_loading = false;
    setCurrentCategory(currentCategory());
}

QWidget *EmojiPicker::buildEmojiGrid(const QString &category) {
    auto *scroll = verticalScrollArea();
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setStyleSheet(kScrollBarSheet);
    scroll->viewport()->setAutoFillBackground(false);
    auto *grid = new QWidget;
    grid->setAutoFillBackground(false);
    auto *flow = new CentredFlowLayout(grid);
    flow->setContentsMargins(0, 8, 0, 8);
    // Up and Down go a row up or down, as the member sees the grid; the scroll area would take them otherwise.
    auto *keys = ArrowKeyGroup::grid(grid, [grid] {
        QList<QWidget *> items;
        for (QAbstractButton *item : grid->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
            items.append(item);
        return items;
    });
    for (const Entry &entry : m_data.value(category)) {
        auto *item = new EmojiItem(entry, grid);
        const QString emoji = entry.emoji;
        connect(item, &QAbstractButton::clicked, this, [this, emoji] {
            if (m_onEmojiSelected)
                m_onEmojiSelected(emoji);
        });
        flow->addWidget(item);
        keys->watch(item);
    }
    scroll->setWidget(grid);
    return scroll;
}

void EmojiPicker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ThemeHelper::cardColor());
}

} // namespace kivo
