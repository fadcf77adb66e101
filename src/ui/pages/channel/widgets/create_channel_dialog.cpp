#include "pages/channel/widgets/create_channel_dialog.h"

#include "api/channel/channel_son_group_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/close_button.h"
#include "controls/tap_area.h"
#include "controls/text_button.h"
#include "dialogs/dialog_actions.h"
#include "pages/channel/widgets/create_request.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "theme/theme_helper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

namespace {

QLabel *sectionLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(13);
    f.setBold(true);
    label->setFont(f);
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}

// One type card: its icon and label; bordered and tinted in the primary colour while selected,
// lightly tinted under the pointer.
class TypeCard : public TapArea {
public:
    TypeCard(const QString &icon, const QString &label, std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent), m_icon(icon), m_label(label) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(84);
    }
    void setLook(bool selected, bool hovered) {
        m_selected = selected;
        m_hovered = hovered;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primary = ThemeHelper::primaryColor();
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(m_selected ? primary : ThemeHelper::dividerColor(), m_selected ? 2 : 1));
        p.setBrush(m_selected  ? ThemeHelper::withOpacity(primary, 0.1)
                   : m_hovered ? ThemeHelper::hoverColor()
                               : QColor(Qt::transparent));
        p.drawRoundedRect(box, 8, 8);
        const QColor ink = m_selected ? primary : ThemeHelper::textColor();
        IconFont::paint(p, QRectF(box.center().x() - 14, box.top() + 14, 28, 28), m_icon, ink);
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(m_selected);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(box.left(), box.top() + 48, box.width(), 24), Qt::AlignCenter, m_label);
    }

private:
    QString m_icon;
    QString m_label;
    bool m_selected = false;
    bool m_hovered = false;
};

} // namespace

const QList<CreateChannelDialog::ChannelType> &CreateChannelDialog::channelTypes() {
    static const QList<ChannelType> types{
        {QStringLiteral("text"), QStringLiteral("文字频道"),
         QStringLiteral("创建一个文字频道，人们可以在这里通过文字即时聊天。")},
        {QStringLiteral("voice"), QStringLiteral("语音频道"),
         QStringLiteral("创建一个语音频道，大家可以在这里语音交流。")},
    };
    return types;
}

CreateChannelDialog::CreateChannelDialog(QWidget *context, ApiService &api, QString channelId, QString groupId,
                                         std::function<void()> onSuccess)
    : OverlayDialog(context), m_api(api), m_groups(api), m_channelId(std::move(channelId)),
      m_groupId(std::move(groupId)), m_onSuccess(std::move(onSuccess)) {
    setObjectName(QStringLiteral("createChannelDialog"));
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(0);

    auto *headerRow = new QHBoxLayout;
    m_header = new QLabel(panel());
    m_header->setObjectName(QStringLiteral("createChannelHeader"));
    QFont hf = m_header->font();
    hf.setPixelSize(18);
    hf.setBold(true);
    m_header->setFont(hf);
    headerRow->addWidget(m_header, 1);
    headerRow->addWidget(new CloseButton(
        CloseButton::dialog(), [this] { close(); }, panel()));
    column->addLayout(headerRow);
    column->addSpacing(20);

    column->addWidget(sectionLabel(QStringLiteral("频道类型"), panel()));
    column->addSpacing(10);
    auto *types = new QHBoxLayout;
    types->setSpacing(12);
    for (const auto &type : channelTypes()) {
        const QString id = type.type;
        auto *card = new TypeCard(
            id == QLatin1String("voice") ? QStringLiteral("mic_none") : QStringLiteral("chat_bubble_outline"),
            type.label, [this, id] { selectType(id); }, panel());
        card->setObjectName(QStringLiteral("createChannelType_") + id);
        card->installEventFilter(this);
        m_cards.insert(id, card);
        types->addWidget(card, 1);
    }
    column->addLayout(types);
    column->addSpacing(10);
    m_description = new QLabel(panel());
    m_description->setTextFormat(Qt::PlainText);
    m_description->setObjectName(QStringLiteral("createChannelDescription"));
    m_description->setWordWrap(true);
    m_description->setFixedWidth(DialogActions::bodyWidth() + 40);
    AppStyle::setTextRole(m_description, AppStyle::TextRole::secondary);
    column->addWidget(m_description);
    column->addSpacing(20);

    column->addWidget(sectionLabel(QStringLiteral("频道名称"), panel()));
    column->addSpacing(10);
    m_name = new AppTextField(QStringLiteral("请输入频道名称"), panel());
    m_name->setObjectName(QStringLiteral("createChannelName"));
    m_name->setFixedWidth(DialogActions::bodyWidth() + 40);
    column->addWidget(m_name);
    column->addSpacing(24);

    m_cancel = new TextButton(QStringLiteral("取消"), TextButton::Tone::secondary, panel());
    connect(m_cancel, &TextButton::clicked, this, [this] {
        if (!m_creating)
            close(false);
    });
    m_create = DialogActions::confirmButton(
        QStringLiteral("创建频道"), QStringLiteral("请稍等..."), [this] { handleCreate(); }, panel());
    column->addLayout(DialogActions::row(m_cancel, m_create));

    connect(m_name, &QLineEdit::returnPressed, this, &CreateChannelDialog::handleCreate);
    refresh();
    QTimer::singleShot(0, m_name, qOverload<>(&QWidget::setFocus));
}

QString CreateChannelDialog::headerText() const { return m_header->text(); }
QString CreateChannelDialog::descriptionText() const { return m_description->text(); }

void CreateChannelDialog::selectType(const QString &type) {
    m_selectedType = type;
    refresh();
}

void CreateChannelDialog::setHoveredType(std::optional<QString> type) {
    m_hoveredType = std::move(type);
    refresh();
}

void CreateChannelDialog::refresh() {
    for (const auto &type : channelTypes()) {
        if (type.type == m_selectedType) {
            m_header->setText(QStringLiteral("创建") + type.label);
            m_description->setText(type.description);
        }
        static_cast<TypeCard *>(m_cards.value(type.type))
            ->setLook(type.type == m_selectedType, m_hoveredType && *m_hoveredType == type.type);
    }
}

bool CreateChannelDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            if (it.value() != watched)
                continue;
            setHoveredType(event->type() == QEvent::Enter ? std::optional<QString>(it.key()) : std::nullopt);
        }
    }
    return OverlayDialog::eventFilter(watched, event);
}

void CreateChannelDialog::setCreating(bool creating) {
    m_creating = creating;
    m_create->setLoading(creating);
    m_cancel->setEnabled(!creating);
}

void CreateChannelDialog::handleCreate() {
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_creating)
        return;
    setCreating(true);
    QPointer self(this);
    // A creation once asked for is not aborted by the dialog going: the list is reloaded all the same.
    m_tasks.startOutliving(runCreateRequest(
        this, m_groups.createChannelSon(m_channelId, m_groupId, name, m_selectedType),
        [self](bool busy) { self->setCreating(busy); }, m_onSuccess));
}

} // namespace kivo
