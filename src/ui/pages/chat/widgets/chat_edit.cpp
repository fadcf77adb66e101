#include "pages/chat/widgets/chat_edit.h"

#include "controls/key_press.h"
#include "dialogs/input_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/chat/widgets/chat_edit_shadow.h"
#include "pages/chat/widgets/emoji_picker.h"
#include "pages/chat/widgets/single_line_scroller.h"
#include "pages/chat/widgets/video_embed_player.h"
#include "popups/popup_overlay.h"
#include "rich_text/custom_image_embed_builder.h"
#include "rich_text/delta_text_edit.h"
#include "services/preferences.h"
#include "style/app_style.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/rich_text_styles.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "tooltips/custom_tooltip.h"
#include "utils/delta/delta_text_document.h"
#include "utils/delta/picture_address.h"

#include <QColorDialog>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kivo {

namespace {

constexpr int kExpandMs = 200;
constexpr int kEditorLineHeight = 40;
constexpr int kEmbedMaxWidth = 200;
constexpr int kButtonSize = 40;
const QString kPlaceholder = QStringLiteral("输入消息...");

// The rounded box around the editor: the theme's background with a divider-coloured border.
class InputBox : public QWidget {
public:
    InputBox(bool transparent, QWidget *parent) : QWidget(parent), m_transparent(transparent) {}
    void setRadius(qreal radius) {
        m_radius = radius;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_transparent ? ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.6)
                                          : ThemeHelper::backgroundColor();
        StylePainter::fillRoundedRect(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, fill,
                                      ThemeHelper::dividerColor());
    }

private:
    bool m_transparent;
    qreal m_radius = 20;
};

// The notice shown instead of the editor when the member may not write.
class NoticeBox : public QLabel {
public:
    NoticeBox(const QString &text, QWidget *parent) : QLabel(text, parent) {
        setContentsMargins(16, 16, 16, 16);
        setWordWrap(true);
        QFont f = font();
        f.setPixelSize(15);
        setFont(f);
        // Through the sheet's role: the app sheet's colour would override one set through the palette.
        AppStyle::setTextRole(this, AppStyle::TextRole::secondary);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        StylePainter::fillRoundedRect(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16,
                                      ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.3),
                                      ThemeHelper::dividerColor());
        p.end();
        QLabel::paintEvent(event);
    }
};

QWidget *gap(int width, QWidget *parent) {
    auto *w = new QWidget(parent);
    w->setFixedWidth(width);
    return w;
}

} // namespace

ChatEdit::ChatEdit(Options options, Preferences &preferences, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_preferences(preferences), m_tempFolder(QDir::tempPath()) {
    m_chooser = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                            QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    };
    if (!m_options.canSend) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 0, 12, 8);
        m_notice = new NoticeBox(QStringLiteral("你没有权限在此频道发送消息"), this);
        layout->addWidget(m_notice);
        for (QWidget *action : std::as_const(m_options.extraActions))
            action->hide();
        return;
    }
    buildEditor();
    setFixedHeight(kCollapsedHeight);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] {
        applyTheme();
        DeltaTextDocument::restyle(m_editor->document(), m_styles);
        update();
        if (m_shadow)
            m_shadow->update();
    });

    m_expandAnimation = new QVariantAnimation(this);
    m_expandAnimation->setDuration(kExpandMs);
    m_expandAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    m_expandAnimation->setStartValue(0.0);
    m_expandAnimation->setEndValue(1.0);
    connect(m_expandAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { onExpandTick(value.toReal()); });

    const auto save = [this] { saveDraftMessage(); };
    m_draftListeners = {connect(m_editor, &QTextEdit::textChanged, this, save),
                        connect(m_editor, &QTextEdit::cursorPositionChanged, this, save)};
    loadDraftMessage();
}

void ChatEdit::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The owner may build the editor behind a placeholder: its first frame is when it first shows.
    // The draft, if any, is in place by then, its cursor at the end.
    if (m_shownOnce || !m_editor)
        return;
    m_shownOnce = true;
    QTimer::singleShot(0, this, [this] {
        // A dialog opened meanwhile keeps the keyboard: Tab would otherwise type into the editor under it.
        const auto *host = window()->findChild<OverlayHost *>(QString(), Qt::FindDirectChildrenOnly);
        if (isVisible() && !(host && host->topModal()))
            m_editor->setFocus(Qt::OtherFocusReason);
    });
}

ChatEdit::~ChatEdit() {
    // The draft listener goes first: tearing the editor down must not store or erase a draft.
    for (const auto &connection : std::as_const(m_draftListeners))
        disconnect(connection);
    if (m_expandAnimation)
        m_expandAnimation->stop();
    // It lives beside the editor, not inside it.
    delete m_shadow;
}

QString ChatEdit::draftKey(const QString &sessionId) { return QStringLiteral("draft_message_") + sessionId; }

bool ChatEdit::isBlank(const QJsonArray &operations) {
    for (const QJsonValue &operation : operations) {
        const QJsonObject object = operation.toObject();
        if (!object.contains(QStringLiteral("insert")))
            continue;
        const QJsonValue insert = object.value(QStringLiteral("insert"));
        if (!insert.isString() || !insert.toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

QTextEdit *ChatEdit::editor() const { return m_editor; }

QJsonArray ChatEdit::operations() const {
    return m_editor ? DeltaTextDocument::read(m_editor->document()).toJson() : QJsonArray();
}

QToolButton *ChatEdit::iconButton(const QString &icon, const QString &tooltip) {
    auto *button = new QToolButton(this);
    button->setObjectName(icon);
    button->setAutoRaise(true);
    pressOnKeys(button);
    button->setCursor(Qt::PointingHandCursor);
    if (!tooltip.isEmpty())
        new CustomTooltip(tooltip, button, true, QPoint(0, 20));
    return button;
}

void ChatEdit::buildEditor() {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    m_toolbar = new QWidget(this);
    m_toolbar->setFixedHeight(32);
    m_toolbarRow = new QHBoxLayout(m_toolbar);
    m_toolbarRow->setContentsMargins(0, 0, 0, 0);
    m_toolbarRow->setSpacing(0);
    column->addWidget(m_toolbar);

    auto *bottom = new QWidget(this);
    m_collapsedRow = new QHBoxLayout(bottom);
    m_collapsedRow->setContentsMargins(0, 0, 0, 0);
    m_collapsedRow->setSpacing(0);
    column->addWidget(bottom, 1);

    m_input = new InputBox(m_options.transparent, bottom);
    auto *inputLayout = new QVBoxLayout(m_input);
    m_editor = new DeltaTextEdit(&m_styles, m_input);
    m_editor->setPlaceholderText(kPlaceholder);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setPicturePasteHandler([this](const QImage &picture) { return savePastedPicture(picture); });
    m_editor->installEventFilter(this);
    inputLayout->addWidget(m_editor);
    m_lineScroller = new SingleLineScroller(m_editor, kEditorLineHeight - 2);
    if (!m_options.transparent)
        m_shadow = new ChatEditShadow(this);
    CustomImageEmbedBuilder::install(m_editor, {.maxWidth = kEmbedMaxWidth,
                                                .allowLocalFiles = true,
                                                .images = m_options.images,
                                                .videos = VideoEmbedPlayer::factory(kEmbedMaxWidth, true)});

    m_emoji = iconButton(QStringLiteral("sentiment_satisfied_alt"), QString());
    m_emojiMenu = new PopupOverlayController(this);
    m_emojiAnchor = new PopupOverlay(
        m_emoji, nullptr,
        // The card's bottom 8 pixels above the button (the direction's own offset is 40 down).
        {.direction = PopupDirection::bottom,
         .offset = QPoint(0, -kButtonSize - 40 - 8),
         .tapOutsideToClose = true,
         .controller = m_emojiMenu,
         .contentBuilder = [this](std::function<void()>) -> QWidget * {
             return new EmojiPicker([this](const QString &emoji) { insertEmoji(emoji); }, kEmojiPickerWidth);
         }},
        this);
    // The popup opens on the anchor's click; the button inside must not swallow it. Its keys open it too.
    m_emoji->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_emoji, &QToolButton::clicked, m_emojiMenu, &PopupOverlayController::toggleOverlay);
    new CustomTooltip(QStringLiteral("表情"), m_emojiAnchor, true, QPoint(0, 20));

    m_expand = iconButton(QStringLiteral("keyboard_arrow_up"), QStringLiteral("展开"));
    m_expand->setVisible(m_options.showExpandButton);
    connect(m_expand, &QToolButton::clicked, this, &ChatEdit::toggleExpand);
    m_send = iconButton(QStringLiteral("send_outlined"), QStringLiteral("发送"));
    connect(m_send, &QToolButton::clicked, this, &ChatEdit::sendMessage);
    for (auto *button : {m_emoji, m_expand, m_send})
        button->setMinimumSize(kButtonSize, kButtonSize);

    // The expanded toolbar's own controls, in order.
    const auto addFormat = [this](const QString &attribute, const QString &icon, const QString &tooltip) {
        auto *button = iconButton(icon, tooltip);
        button->setCheckable(attribute != QLatin1String("color") && attribute != QLatin1String("background") &&
                             attribute != QLatin1String("link"));
        button->setFixedSize(28, 28);
        m_formatButtons.insert(attribute, button);
        m_formatWidgets.append(button);
        if (button->isCheckable())
            connect(button, &QToolButton::clicked, this, [this, attribute] { toggleFormat(attribute); });
        return button;
    };
    addFormat(QStringLiteral("bold"), QStringLiteral("format_bold"), QStringLiteral("粗体"));
    addFormat(QStringLiteral("italic"), QStringLiteral("format_italic"), QStringLiteral("斜体"));
    addFormat(QStringLiteral("underline"), QStringLiteral("format_underlined"), QStringLiteral("下划线"));
    addFormat(QStringLiteral("strike"), QStringLiteral("format_strikethrough"), QStringLiteral("删除线"));
    m_formatWidgets.append(gap(4, this));
    m_picture = iconButton(QStringLiteral("image"), QStringLiteral("图片"));
    m_picture->setFixedSize(28, 28);
    connect(m_picture, &QToolButton::clicked, this, &ChatEdit::choosePicture);
    m_formatWidgets.append(m_picture);
    connect(addFormat(QStringLiteral("color"), QStringLiteral("format_color_text"), QStringLiteral("文字颜色")),
            &QToolButton::clicked, this, [this] { chooseColor(QStringLiteral("color")); });
    connect(addFormat(QStringLiteral("background"), QStringLiteral("format_color_fill"), QStringLiteral("背景颜色")),
            &QToolButton::clicked, this, [this] { chooseColor(QStringLiteral("background")); });
    m_formatWidgets.append(gap(4, this));
    addFormat(QStringLiteral("code"), QStringLiteral("code"), QStringLiteral("行内代码"));
    addFormat(QStringLiteral("blockquote"), QStringLiteral("format_quote"), QStringLiteral("引用"));
    connect(addFormat(QStringLiteral("link"), QStringLiteral("link"), QStringLiteral("链接")), &QToolButton::clicked,
            this, &ChatEdit::editLink);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &ChatEdit::updateToolbar);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &ChatEdit::updateToolbar);

    arrange();
}

void ChatEdit::arrange() {
    // The shared controls move between the collapsed row and the expanded toolbar.
    QList<QWidget *> shared = m_options.extraActions;
    shared << m_emojiAnchor << m_expand << m_send << m_input;
    shared.append(m_formatWidgets);
    for (QWidget *w : std::as_const(shared)) {
        m_toolbarRow->removeWidget(w);
        m_collapsedRow->removeWidget(w);
    }
    while (QLayoutItem *item = m_toolbarRow->takeAt(0))
        delete item;
    while (QLayoutItem *item = m_collapsedRow->takeAt(0))
        delete item;

    auto *inputLayout = static_cast<QVBoxLayout *>(m_input->layout());
    if (m_expanded) {
        for (QWidget *action : std::as_const(m_options.extraActions))
            m_toolbarRow->addWidget(action);
        m_toolbarRow->addWidget(m_emojiAnchor);
        for (QWidget *w : std::as_const(m_formatWidgets)) {
            m_toolbarRow->addWidget(w);
            w->show();
        }
        m_toolbarRow->addStretch(1);
        m_toolbarRow->addWidget(m_expand);
        m_toolbarRow->addWidget(m_send);
        m_collapsedRow->addWidget(m_input);
        m_toolbar->show();
        static_cast<InputBox *>(m_input)->setRadius(8);
        inputLayout->setContentsMargins(1, 1, 1, 1);
        m_editor->document()->setDocumentMargin(8);
        m_lineScroller->setActive(false);
        inputLayout->setAlignment(m_editor, {});
        m_editor->setMinimumHeight(0);
        m_editor->setMaximumHeight(QWIDGETSIZE_MAX);
        m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_collapsedRow->setContentsMargins(0, 0, 0, 0);
    } else {
        for (QWidget *action : std::as_const(m_options.extraActions))
            m_collapsedRow->addWidget(action);
        m_collapsedRow->addWidget(m_emojiAnchor);
        m_collapsedRow->addSpacing(8);
        m_collapsedRow->addWidget(m_input, 1);
        m_collapsedRow->addSpacing(8);
        m_collapsedRow->addWidget(m_expand);
        m_collapsedRow->addWidget(m_send);
        for (QWidget *w : std::as_const(m_formatWidgets))
            w->hide();
        m_toolbar->hide();
        static_cast<InputBox *>(m_input)->setRadius(20);
        inputLayout->setContentsMargins(16, 1, 16, 1);
        // The box shows exactly the cursor's line, centred: a draft of several lines shows no slice of
        // the line above. It scrolls by keyboard and wheel, a scrollbar would not fit.
        m_editor->document()->setDocumentMargin(0);
        m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        inputLayout->setAlignment(m_editor, Qt::AlignVCenter);
    }
    m_expand->setVisible(m_options.showExpandButton);
    if (auto *tip = m_expand->findChild<CustomTooltip *>(QString(), Qt::FindDirectChildrenOnly))
        tip->setMessage(m_expanded ? QStringLiteral("收起") : QStringLiteral("展开"));
    if (m_shadow)
        m_shadow->setWanted(m_expanded);
    applyTheme();
    if (m_expanded)
        QTimer::singleShot(0, m_editor, [editor = m_editor] { editor->ensureCursorVisible(); });
    else
        m_lineScroller->setActive(true);
}

void ChatEdit::applyTheme() {
    if (!m_editor)
        return;
    m_styles = DeltaTextStyles::fromTheme(ThemeHelper::getQuillEditorStyles());
    m_editor->applyTextTheme();

    const int bigIcon = m_expanded ? 18 : 20;
    m_emoji->setIcon(IconFont::icon(m_emoji->objectName(), bigIcon));
    m_emoji->setIconSize(QSize(bigIcon, bigIcon));
    m_expand->setIcon(IconFont::icon(
        m_expanded ? QStringLiteral("keyboard_arrow_down") : QStringLiteral("keyboard_arrow_up"), bigIcon));
    m_expand->setIconSize(QSize(bigIcon, bigIcon));
    m_send->setIcon(IconFont::icon(m_send->objectName(), 20, ThemeHelper::primaryColor()));
    m_send->setIconSize(QSize(20, 20));
    for (QToolButton *button : std::as_const(m_formatButtons)) {
        button->setIcon(IconFont::icon(button->objectName(), 12));
        button->setIconSize(QSize(12, 12));
    }
    m_picture->setIcon(IconFont::icon(m_picture->objectName(), 12));
    m_picture->setIconSize(QSize(12, 12));
}

void ChatEdit::loadDraftMessage() {
    const QString text = m_preferences.string(draftKey(m_options.sessionId));
    if (text.isEmpty())
        return;
    const auto draft = DeltaDocument::fromJsonText(text);
    if (!draft) {
        qDebug().noquote() << QStringLiteral("加载草稿消息失败: ") + QStringLiteral("草稿不是有效的文档");
        return;
    }
    DeltaTextDocument::write(*draft, m_editor->document(), m_styles);
    m_editor->document()->clearUndoRedoStacks();
    // The cursor goes before the closing line break.
    QTextCursor cursor(m_editor->document());
    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
    if (!m_expanded && m_editor->document()->characterCount() > kExpandLength)
        toggleExpand();
}

void ChatEdit::saveDraftMessage() {
    const QJsonArray ops = operations();
    if (isBlank(ops))
        m_preferences.remove(draftKey(m_options.sessionId));
    else
        m_preferences.setValue(draftKey(m_options.sessionId),
                               QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact)));
}

void ChatEdit::clearDraftMessage() { m_preferences.remove(draftKey(m_options.sessionId)); }

void ChatEdit::sendMessage() {
    if (!m_editor)
        return;
    const QJsonArray ops = operations();
    if (ops.isEmpty() || isBlank(ops))
        return;
    QPointer self(this);
    if (m_options.onSendMessage)
        m_options.onSendMessage(ops);
    if (!self)
        return;
    m_editor->clear();
    m_editor->setCurrentCharFormat(QTextCharFormat());
    clearDraftMessage();
    if (m_expanded)
        toggleExpand();
}

void ChatEdit::toggleExpand() {
    if (!m_editor)
        return;
    m_expanded = !m_expanded;
    m_expandAnimation->stop();
    arrange();
    if (m_expanded) {
        onExpandTick(0);
        m_expandAnimation->setDirection(QAbstractAnimation::Forward);
        m_expandAnimation->start();
        m_editor->setFocus();
    } else {
        setFixedHeight(kCollapsedHeight);
        m_editor->clearFocus();
    }
    update();
}

void ChatEdit::onExpandTick(qreal value) {
    if (!m_expanded)
        return;
    const int full = int(window()->height() * 0.8);
    setFixedHeight(kExpandedMinHeight + int((std::max(full, kExpandedMinHeight) - kExpandedMinHeight) * value));
}

void ChatEdit::insertEmoji(const QString &emoji) {
    if (!m_editor)
        return;
    m_editor->setFocus();
    QTextCursor cursor = m_editor->textCursor();
    // Replaces the selection, whichever way it was made; the cursor ends after the emoji.
    cursor.insertText(emoji);
    m_editor->setTextCursor(cursor);
    m_emojiMenu->hideOverlay();
}

QString ChatEdit::savePastedPicture(const QImage &picture) const {
    if (picture.isNull())
        return {};
    const QString stamp =
        QDateTime::currentDateTime().toString(Qt::ISODateWithMs).replace(QLatin1Char(':'), QLatin1Char('_'));
    const QString path = QDir(m_tempFolder).filePath(QStringLiteral("image-file-") + stamp + QStringLiteral(".png"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        qDebug().noquote() << QStringLiteral("保存粘贴的图片失败: ") + file.errorString();
        return {};
    }
    return path;
}

void ChatEdit::choosePicture() {
    const QString path = m_chooser ? m_chooser(this) : QString();
    if (path.isEmpty())
        return;
    m_editor->setFocus();
    m_editor->insertEmbed(QStringLiteral("image"), path);
}

void ChatEdit::chooseColor(const QString &attribute) {
    auto *dialog = new QColorDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    connect(dialog, &QColorDialog::colorSelected, this, [this, attribute](const QColor &color) {
        // Alpha first, as the documents store colours.
        m_editor->applyAttribute(attribute, color.name(QColor::HexArgb).toUpper());
        m_editor->setFocus();
    });
    dialog->open();
}

void ChatEdit::editLink() {
    const QString current = m_editor->attributeAt(QStringLiteral("link")).toString();
    QPointer self(this);
    const auto ask = [](QPointer<ChatEdit> self, QString current) -> QCoro::Task<void> {
        InputDialogOptions options;
        options.title = QStringLiteral("链接");
        options.inputHint = QStringLiteral("https://");
        options.initialValue = current;
        options.validator = [](const QString &text) -> std::optional<QString> {
            if (text.isEmpty() || PictureAddress::isWebAddress(text))
                return std::nullopt;
            return QStringLiteral("请输入以 http:// 或 https:// 开头的链接");
        };
        auto asking = InputDialog::show(self, options);
        const std::optional<QString> link = co_await asking;
        if (!self || !link)
            co_return;
        self->m_editor->applyAttribute(QStringLiteral("link"),
                                       link->isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(*link));
        self->m_editor->setFocus();
    };
    m_tasks.start(ask(self, current));
}

void ChatEdit::toggleFormat(const QString &attribute) {
    QToolButton *button = m_formatButtons.value(attribute);
    m_editor->applyAttribute(attribute, button->isChecked() ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined));
    m_editor->setFocus();
    updateToolbar();
}

void ChatEdit::updateToolbar() {
    for (auto it = m_formatButtons.begin(); it != m_formatButtons.end(); ++it) {
        if (!it.value()->isCheckable())
            continue;
        const QJsonValue v = m_editor->attributeAt(it.key());
        it.value()->setChecked(v.isBool() && v.toBool());
    }
}

bool ChatEdit::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Collapsed, Enter sends; expanded, it starts a new line and only the button sends.
        if (enter && !m_expanded && !(key->modifiers() & Qt::ShiftModifier)) {
            sendMessage();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatEdit::paintEvent(QPaintEvent *) {
    if (!m_editor)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_options.transparent)
        StylePainter::fillRoundedRect(p, rect(), 8, ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.4));
    else
        p.fillRect(rect(), ThemeHelper::cardColor());
}

} // namespace kivo
