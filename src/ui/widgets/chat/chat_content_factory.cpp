#include "widgets/chat/chat_content_factory.h"

#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "utils/delta/delta_document.h"
#include "utils/delta/delta_text_document.h"
#include "widgets/chat/hover_widget.h"
#include "widgets/custom/image_embed/custom_image_embed_builder.h"
#include "widgets/image_preview.h"
#include "widgets/safe_html_view.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtMath>

namespace kivo {

namespace {

const QString kText = QStringLiteral("text");
constexpr int kFontPixelSize = 14;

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
    int heightForWidth(int width) const override {
        QTextDocument *document = this->document();
        if (document->textWidth() != width)
            document->setTextWidth(width);
        return qCeil(document->size().height());
    }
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

class RichTextView : public Fitted<QTextEdit> {
public:
    RichTextView(const DeltaDocument &delta, CustomImageEmbedBuilder::Config config, QWidget *parent)
        : Fitted<QTextEdit>(parent), m_delta(delta) {
        setObjectName(QStringLiteral("chatRichText"));
        CustomImageEmbedBuilder::install(this, std::move(config));
        applyTheme();
        // A picture that finishes loading changes the height.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateGeometry(); });
    }

protected:
    void applyTheme() override {
        const RichTextStyles theme = ThemeHelper::getQuillEditorStyles();
        QFont font = theme.paragraph.font();
        font.setPixelSize(kFontPixelSize);
        document()->setDefaultFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text, ThemeHelper::textColor());
        setPalette(palette);
        const DeltaTextStyles styles = DeltaTextStyles::fromTheme(theme);
        if (document()->isEmpty())
            DeltaTextDocument::write(m_delta, document(), styles);
        else
            DeltaTextDocument::restyle(document(), styles);
        fitPictureLines();
    }

private:
    // The text's line height would pad a picture's line by the same share of the picture's height.
    void fitPictureLines() {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (!block.text().contains(QChar::ObjectReplacementCharacter))
                continue;
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
            cursor.setBlockFormat(format);
        }
    }

    DeltaDocument m_delta;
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

private:
    QString m_html;
};

QWidget *plainText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("chatPlainText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setPixelSize(kFontPixelSize);
    label->setFont(font);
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

QWidget *ChatContentFactory::buildText(const QString &text, const ChatViewContext &context, bool allowLocalPictures,
                                       QWidget *parent) {
    if (text.isEmpty())
        return nullptr;
    if (const auto delta = DeltaDocument::fromJsonText(text)) {
        CustomImageEmbedBuilder::Config config;
        config.maxWidth = kPictureMaxWidth;
        // Received pictures load only over http(s); a local file only for the member's own pending message.
        config.allowLocalFiles = allowLocalPictures;
        config.images = context.images;
        auto open = context.onOpenPicture;
        config.onTap = [open, allowLocalPictures, parent, images = context.images](const QString &address) {
            if (open)
                open(address, allowLocalPictures, parent);
            else
                ImagePreview::showImage(parent, images, address, allowLocalPictures);
        };
        return new RichTextView(*delta, std::move(config), parent);
    }
    if (text.contains(QLatin1Char('<')) && text.contains(QLatin1Char('>')))
        return new HtmlView(text, parent);
    return plainText(text, parent);
}

QWidget *ChatContentFactory::build(const ChatMessageContent &part, const ChatViewContext &context,
                                   bool allowLocalPictures, QWidget *parent) {
    QWidget *content = nullptr;
    if (part.type == kText) {
        auto *box = new QWidget(parent);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 4, 4, 4);
        if (QWidget *text = buildText(part.content, context, allowLocalPictures, box))
            layout->addWidget(text);
        content = new HoverWidget(box, kText, parent);
    } else if (part.type == QLatin1String("channel_invite") || part.type == QLatin1String("game_invite")) {
        if (context.inviteCard)
            content = context.inviteCard(part, parent);
    }
    if (!content)
        return nullptr;
    return new HoverWidget(content, part.type, parent);
}

QString ChatContentFactory::formatTime(const QDateTime &time) { return time.time().toString(QStringLiteral("HH:mm")); }

} // namespace kivo
