#include "pages/chat/widgets/chat_content_factory.h"

#include "pages/chat/widgets/hover_widget.h"
#include "pages/chat/widgets/video_embed_player.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "rich_text/custom_image_embed_builder.h"
#include "style/app_style.h"
#include "theme/rich_text_styles.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "utils/delta/delta_document.h"
#include "utils/delta/delta_text_document.h"
#include "utils/shown_text.h"
#include "views/image_preview.h"
#include "views/safe_html_view.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QtMath>
#include <utility>

namespace kivo {

namespace {

const QString kText = QStringLiteral("text");
constexpr int kFontPixelSize = 14;

// The height of a document laid out at this width.
int fittedHeight(QTextDocument *document, int width) {
    if (document->textWidth() != width)
        document->setTextWidth(width);
    return qCeil(document->size().height());
}

// A read-only text view that never scrolls: it is as tall as its document at the width it is given.
template <typename Base> class Fitted : public Base {
public:
    explicit Fitted(QWidget *parent) : Base(parent) {
        this->setFrameShape(QFrame::NoFrame);
        this->setReadOnly(true);
        this->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        this->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        this->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        this->viewport()->setCursor(Qt::IBeamCursor);
        // Text on the row's own background, without the field's frame and padding.
        AppStyle::setSurface(this, AppStyle::Surface::transparent);
        this->viewport()->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        this->setSizePolicy(policy);
        this->document()->setDocumentMargin(0);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return fittedHeight(this->document(), width); }
    QSize sizeHint() const override {
        const int width = this->width() > 0 ? this->width() : 400;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    virtual void applyTheme() = 0;
    void changeEvent(QEvent *event) override {
        Base::changeEvent(event);
        if (event->type() == QEvent::StyleChange && !m_theming) {
            m_theming = true;
            applyTheme();
            m_theming = false;
        }
    }

private:
    bool m_theming = false;
};

// Each bidirectional control written as its code, as the file list shows names: a message cannot reverse
// the text around it into something else.
void revealBidiControls(QTextDocument *document) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // From the end, so the positions still to change stay where they were.
        for (qsizetype at = text.size() - 1; at >= 0; --at) {
            if (!ShownText::isBidiControl(text.at(at)))
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(block.position() + int(at));
            cursor.setPosition(block.position() + int(at) + 1, QTextCursor::KeepAnchor);
            cursor.insertText(ShownText::codeOf(text.at(at)));
        }
    }
}

// The menu of a message's text at the pointer, in the window's overlay host like every context menu: copy
// what is selected (when anything is), select the whole text. `selectAll` runs only while the text lives.
void openTextMenu(QWidget *text, QPoint globalPosition, const QString &selected, std::function<void()> selectAll) {
    QPointer<QWidget> guard(text);
    ContextMenuBuilder builder = [selected, selectAll, guard](CustomContextMenu *menu) {
        QList<QWidget *> entries;
        if (!selected.isEmpty())
            entries.append(new ContextMenuEntry(
                QStringLiteral("content_copy"), QStringLiteral("复制"),
                [selected] { QGuiApplication::clipboard()->setText(selected); }, menu));
        entries.append(new ContextMenuEntry(
            QStringLiteral("select_all"), QStringLiteral("全选"),
            [guard, selectAll] {
                if (guard)
                    selectAll();
            },
            menu));
        return entries;
    };
    // Nothing follows the choice (each entry does its own work), so the menu is opened, not awaited.
    (new CustomContextMenu(text, builder, text->window()->mapFromGlobal(globalPosition)))->open();
}

QString selectedText(const QTextEdit *view) { return view ? view->textCursor().selection().toPlainText() : QString(); }

// The text view laid over a painted document while the pointer is over it: selection, copying and
// picture clicks. It shows the painted document itself, in the document's own font.
class SelectableText : public Fitted<QTextEdit> {
public:
    SelectableText(QTextDocument *document, QWidget *parent) : Fitted<QTextEdit>(parent) {
        setGeometry(parent->rect());
        // Laid out at its final width before it takes the document, so the document is not relaid out twice.
        const QFont font = document->defaultFont();
        show();
        setDocument(document);
        document->setDefaultFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text, ThemeHelper::textColor());
        setPalette(palette);
        // The painted text under it opens the message's menu, with or without this view.
        setContextMenuPolicy(Qt::NoContextMenu);
    }

protected:
    void applyTheme() override {}
    // The style sheet's font for text views would replace the message's font in the shared document.
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
            QAbstractScrollArea::changeEvent(event);
        else
            Fitted<QTextEdit>::changeEvent(event);
    }
};

// A Delta document painted in one light widget: a long history holds no text views. A real view is laid
// over it only while the pointer is over it (or it holds a selection).
class RichTextView : public QWidget {
public:
    RichTextView(const DeltaDocument &delta, CustomImageEmbedBuilder::Config config, QWidget *parent)
        : QWidget(parent), m_delta(delta), m_config(std::move(config)), m_document(new QTextDocument(this)) {
        setObjectName(QStringLiteral("chatRichText"));
        setCursor(Qt::IBeamCursor);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_document->setUndoRedoEnabled(false);
        m_document->setDocumentMargin(0);
        applyTheme();
    }

    // Another document in the same widget.
    void setContent(const DeltaDocument &delta, CustomImageEmbedBuilder::Config config) {
        // The old document goes with its embeds; after the view that may still show it, when one is open.
        if (m_builder)
            m_builder->setParent(m_document);
        if (m_view) {
            closeView();
            m_document->setParent(nullptr); // only the new document is this text's
            m_document->deleteLater();
        } else {
            delete m_document;
        }
        m_builder = nullptr;
        m_delta = delta;
        m_config = std::move(config);
        m_document = new QTextDocument(this);
        m_document->setUndoRedoEnabled(false);
        m_document->setDocumentMargin(0);
        applyTheme();
        updateGeometry();
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const_cast<RichTextView *>(this)->layOut(width);
        return fittedHeight(m_document, width);
    }
    // Only the height at the width it has: a guessed width would cost a layout pass of its own.
    QSize sizeHint() const override {
        const int width = this->width() > 0 ? this->width() : 400;
        return {width,
                m_builder ? qCeil(m_document->size().height()) : QFontMetrics(m_document->defaultFont()).height()};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent *event) override {
        if (m_view)
            return; // the view draws the same document
        QPainter painter(this);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.palette.setColor(QPalette::Text, ThemeHelper::textColor());
        context.clip = event->rect();
        layOut(width());
        m_document->documentLayout()->draw(&painter, context);
    }

    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        layOut(width());
        if (m_document->textWidth() != width())
            m_document->setTextWidth(width());
        if (m_view)
            m_view->setGeometry(rect());
    }

    void enterEvent(QEnterEvent *event) override {
        QWidget::enterEvent(event);
        openView();
    }

    void leaveEvent(QEvent *event) override {
        QWidget::leaveEvent(event);
        if (m_view && !m_view->textCursor().hasSelection())
            closeView();
    }

    // A press can come before any pointer entry (a touch): the view opens for what follows. The press is not
    // handed down to it: one the view ignores (a right press) comes back up here.
    void mousePressEvent(QMouseEvent *event) override {
        openView();
        QWidget::mousePressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent *event) override {
        // The view may have closed by the time the entry runs: the pointer left it for the menu.
        openTextMenu(this, event->globalPos(), selectedText(m_view), [this] {
            openView();
            m_view->selectAll();
            m_view->setFocus(Qt::OtherFocusReason);
        });
        event->accept();
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        // A selection stays until the focus goes elsewhere.
        if (watched == m_view && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && !underMouse())
            closeView();
        return false;
    }

    void changeEvent(QEvent *event) override {
        QWidget::changeEvent(event);
        // Moving into a parent also brings a style change: restyle only for a new theme.
        if (event->type() == QEvent::StyleChange && m_theme != currentTheme())
            applyTheme();
    }

private:
    // The document's layout is made once its width is known: writing and styling it before costs no pass.
    void layOut(int width) {
        if (m_builder)
            return;
        m_document->setTextWidth(width);
        // A picture that finishes loading changes the height, and so does an embed the builder measures anew.
        connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateGeometry(); });
        connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] { update(); });
        m_builder = CustomImageEmbedBuilder::install(m_document, m_config, this);
    }

    static std::pair<ThemeType, QRgb> currentTheme() {
        return {ThemeProvider::instance().themeType(), ThemeHelper::textColor().rgba()};
    }

    // The view shows while it is made, which sends enter and leave events back here before m_view is set.
    void openView() {
        if (m_view || m_opening)
            return;
        layOut(width());
        m_opening = true;
        m_view = new SelectableText(m_document, this);
        m_opening = false;
        m_view->installEventFilter(this);
        m_builder->attach(m_view);
        update();
    }

    void closeView() {
        // Hidden at once: a view waiting for deletion would still draw over the painted text. Hiding it
        // takes its focus, which comes back here: by then it is no longer the view.
        QTextEdit *view = std::exchange(m_view, nullptr);
        view->hide();
        view->deleteLater();
        update();
    }

    void applyTheme() {
        m_theme = currentTheme();
        const RichTextStyles theme = ThemeHelper::getQuillEditorStyles();
        QFont font = theme.paragraph.font();
        font.setPixelSize(kFontPixelSize);
        m_document->setDefaultFont(font);
        const DeltaTextStyles styles = DeltaTextStyles::fromTheme(theme);
        if (m_document->isEmpty()) {
            DeltaTextDocument::write(m_delta, m_document, styles);
            revealBidiControls(m_document);
        } else
            DeltaTextDocument::restyle(m_document, styles);
        fitPictureLines();
    }

    // The text's line height would pad a picture's line by the same share of the picture's height.
    void fitPictureLines() {
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            if (!block.text().contains(QChar::ObjectReplacementCharacter))
                continue;
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
            cursor.setBlockFormat(format);
        }
    }

    DeltaDocument m_delta;
    CustomImageEmbedBuilder::Config m_config;
    QTextDocument *m_document;
    CustomImageEmbedBuilder *m_builder = nullptr;
    std::pair<ThemeType, QRgb> m_theme;
    QTextEdit *m_view = nullptr;
    bool m_opening = false;
};

class HtmlView : public Fitted<SafeHtmlView> {
public:
    HtmlView(const QString &html, QWidget *parent) : Fitted<SafeHtmlView>(parent), m_html(html) {
        setObjectName(QStringLiteral("chatHtml"));
        // Selectable like any message, but its links stay text as in every safe HTML view.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        applyTheme();
    }

protected:
    // The theme's HTML styles, tightened to sit in a message row; SafeHtmlView supplies the colours.
    void applyTheme() override {
        setHtmlContent(QStringLiteral("<style>body { margin: 0; padding: 0; font-size: %1px; } "
                                      "p { margin-top: 0; margin-bottom: 0; }</style>")
                           .arg(kFontPixelSize) +
                       m_html);
        document()->setDocumentMargin(0);
        updateGeometry();
    }

    void prepareDocument(QTextDocument *document) override { revealBidiControls(document); }

    void contextMenuEvent(QContextMenuEvent *event) override {
        openTextMenu(this, event->globalPos(), selectedText(this), [this] { selectAll(); });
        event->accept();
    }

private:
    QString m_html;
};

QWidget *plainText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(ShownText::revealBidiControls(text), parent);
    label->setObjectName(QStringLiteral("chatPlainText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setPixelSize(kFontPixelSize);
    label->setFont(font);
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(label, &QLabel::customContextMenuRequested, label, [label](const QPoint &at) {
        openTextMenu(label, label->mapToGlobal(at), label->selectedText(),
                     [label] { label->setSelection(0, int(label->text().size())); });
    });
    return label;
}

} // namespace

ChatContentFactory::TextKind ChatContentFactory::textKind(const QString &text) {
    if (text.isEmpty())
        return TextKind::none;
    if (DeltaDocument::fromJsonText(text))
        return TextKind::document;
    if (text.contains(QLatin1Char('<')) && text.contains(QLatin1Char('>')))
        return TextKind::html;
    return TextKind::plain;
}

namespace {

CustomImageEmbedBuilder::Config documentConfig(const ChatViewContext &context, bool allowLocalPictures,
                                               QWidget *parent) {
    CustomImageEmbedBuilder::Config config;
    config.maxWidth = ChatContentFactory::kPictureMaxWidth;
    // Received pictures load only over http(s); a local file only for the member's own pending message.
    config.allowLocalFiles = allowLocalPictures;
    config.images = context.images;
    config.videos = VideoEmbedPlayer::factory(ChatContentFactory::kPictureMaxWidth, allowLocalPictures);
    auto open = context.onOpenPicture;
    config.onTap = [open, allowLocalPictures, parent, images = context.images](const QString &address) {
        if (open)
            open(address, allowLocalPictures, parent);
        else
            ImagePreview::showImage(parent, images, address, allowLocalPictures);
    };
    return config;
}

} // namespace

QWidget *ChatContentFactory::buildText(const QString &text, const ChatViewContext &context, bool allowLocalPictures,
                                       QWidget *parent) {
    if (text.isEmpty())
        return nullptr;
    if (const auto delta = DeltaDocument::fromJsonText(text))
        return new RichTextView(*delta, documentConfig(context, allowLocalPictures, parent), parent);
    if (text.contains(QLatin1Char('<')) && text.contains(QLatin1Char('>')))
        return new HtmlView(text, parent);
    return plainText(text, parent);
}

QWidget *ChatContentFactory::build(const ChatMessageContent &part, const ChatViewContext &context,
                                   bool allowLocalPictures, QWidget *parent) {
    QWidget *content = nullptr;
    if (part.type == kText) {
        // The inner highlight pads the text by 4 pixels itself: one widget less per message.
        content = new HoverWidget(buildText(part.content, context, allowLocalPictures, parent), kText, parent);
        content->layout()->setContentsMargins(4, 4, 4, 4);
    } else if (part.type == QLatin1String("channel_invite") || part.type == QLatin1String("game_invite")) {
        if (context.inviteCard)
            content = context.inviteCard(part, parent);
    }
    if (!content)
        return nullptr;
    return new HoverWidget(content, part.type, parent);
}

bool ChatContentFactory::rebind(QWidget *content, const ChatMessageContent &part, const ChatViewContext &context,
                                bool allowLocalPictures, QWidget *parent) {
    // Only a document's text changes in place; other kinds are made anew.
    if (part.type != kText)
        return false;
    auto *outer = qobject_cast<HoverWidget *>(content);
    auto *inner = outer ? qobject_cast<HoverWidget *>(outer->child()) : nullptr;
    auto *view = inner ? dynamic_cast<RichTextView *>(inner->child()) : nullptr;
    if (!view)
        return false;
    const auto delta = DeltaDocument::fromJsonText(part.content);
    if (!delta)
        return false;
    view->setContent(*delta, documentConfig(context, allowLocalPictures, parent));
    return true;
}

QString ChatContentFactory::formatTime(const QDateTime &time) { return time.time().toString(QStringLiteral("HH:mm")); }

} // namespace kivo
