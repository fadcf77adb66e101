#include "rich_text/rich_text_editor.h"

#include "controls/key_press.h"
#include "rich_text/delta_text_edit.h"
#include "style/icon_font.h"
#include "theme/rich_text_styles.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "tooltips/custom_tooltip.h"
#include "utils/delta/delta_text_document.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

const QString kRichTextEditorBlockquote = QStringLiteral("blockquote");

// A box in the card colour with divider-coloured borders and rounded corners on one side.
class FrameBox : public QWidget {
public:
    FrameBox(bool top, QWidget *parent) : QWidget(parent), m_top(top) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, m_top ? 0.5 : -0.5, -0.5, m_top ? 0.5 : -0.5);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(r, 6, 6);
        // Square the other side's corners.
        path.addRect(m_top ? r.adjusted(0, r.height() / 2, 0, 0) : r.adjusted(0, 0, 0, -r.height() / 2));
        painter.fillPath(path.simplified(), ThemeHelper::cardColor());
        painter.setPen(QPen(ThemeHelper::dividerColor(), 1));
        painter.drawPath(path.simplified());
    }

private:
    bool m_top;
};

} // namespace

RichTextEditor::RichTextEditor(const QString &title, const QString &hint, int height, const QString &initialContent,
                               std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent), m_initialContent(initialContent), m_onChanged(std::move(onChanged)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);

    m_title = new QLabel(title, this);
    m_title->setVisible(!title.isEmpty());
    column->addWidget(m_title);
    if (!title.isEmpty())
        column->addSpacing(8);

    m_toolbar = new FrameBox(true, this);
    m_toolbar->setFixedHeight(36);
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    const QList<std::pair<QString, QString>> attributes = {{QStringLiteral("bold"), QStringLiteral("粗体")},
                                                           {QStringLiteral("italic"), QStringLiteral("斜体")},
                                                           {QStringLiteral("underline"), QStringLiteral("下划线")},
                                                           {QStringLiteral("code"), QStringLiteral("行内代码")},
                                                           {kRichTextEditorBlockquote, QStringLiteral("引用")}};
    for (const auto &entry : attributes) {
        const QString attribute = entry.first;
        auto *button = new QToolButton(m_toolbar);
        button->setObjectName(attribute);
        // The toolbar's tooltips sit below their button.
        new CustomTooltip(entry.second, button, true, QPoint(0, 20));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        pressOnKeys(button);
        connect(button, &QToolButton::clicked, this,
                [this, attribute](bool checked) { toggleAttribute(attribute, checked); });
        row->addSpacing(2);
        row->addWidget(button);
        row->addSpacing(2);
        m_buttons.append(button);
    }
    row->addStretch(1);
    column->addWidget(m_toolbar);

    auto *area = new FrameBox(false, this);
    area->setFixedHeight(height);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(1, 0, 1, 1);
    m_editor = new DeltaTextEdit(&m_styles, area);
    m_editor->setPlaceholderText(hint);
    m_editor->document()->setDocumentMargin(12);
    areaLayout->addWidget(m_editor);
    column->addWidget(area);

    applyTheme();
    loadContent(initialContent);

    connect(m_editor, &QTextEdit::textChanged, this, &RichTextEditor::scheduleChanged);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::scheduleChanged);
    connect(m_editor, &QTextEdit::selectionChanged, this, &RichTextEditor::scheduleChanged);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::updateToolbar);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::updateToolbar);
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] {
        applyTheme();
        DeltaTextDocument::restyle(m_editor->document(), m_styles);
        update();
    });
}

void RichTextEditor::applyTheme() {
    m_styles = DeltaTextStyles::fromTheme(ThemeHelper::getQuillEditorStyles());
    static_cast<DeltaTextEdit *>(m_editor)->applyTextTheme();

    QFont titleFont = m_title->font();
    titleFont.setPixelSize(14);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, ThemeHelper::withOpacity(ThemeHelper::textColor(), 179.0 / 255));
    m_title->setPalette(titlePalette);

    static const char *const icons[] = {"format_bold", "format_italic", "format_underlined", "code", "format_quote"};
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setIcon(IconFont::icon(QString::fromLatin1(icons[i]), 16, ThemeHelper::iconColor()));
}

QToolButton *RichTextEditor::toolButton(const QString &attribute) const {
    for (auto *button : m_buttons) {
        if (button->objectName() == attribute)
            return button;
    }
    return nullptr;
}

QString RichTextEditor::documentJson() const { return DeltaTextDocument::read(m_editor->document()).toJsonText(); }

void RichTextEditor::loadContent(const QString &content) {
    const auto delta = DeltaDocument::fromJsonText(content);
    const QSignalBlocker blocker(m_editor);
    DeltaTextDocument::write(delta.value_or(DeltaDocument::emptyDocument()), m_editor->document(), m_styles);
    m_editor->document()->clearUndoRedoStacks();
    m_editor->moveCursor(QTextCursor::Start);
    updateToolbar();
}

void RichTextEditor::setInitialContent(const QString &initialContent) {
    if (initialContent == m_initialContent)
        return;
    m_initialContent = initialContent;
    QTimer::singleShot(0, this, [this, initialContent] {
        // Replaced meanwhile by a newer value: that one loads instead.
        if (initialContent != m_initialContent)
            return;
        const QTextCursor old = m_editor->textCursor();
        const int anchor = old.anchor();
        const int position = old.position();
        loadContent(initialContent);
        m_changePending = false;
        if (m_onChanged)
            m_onChanged(documentJson());
        const int length = m_editor->document()->characterCount();
        if (anchor <= length) {
            QTextCursor restored(m_editor->document());
            const int last = length - 1;
            restored.setPosition(std::min(anchor, last));
            restored.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
            m_editor->setTextCursor(restored);
        }
    });
}

void RichTextEditor::scheduleChanged() {
    // One report per change, however many signals the editor gives for it.
    if (m_changePending)
        return;
    m_changePending = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_changePending)
            return;
        m_changePending = false;
        if (m_onChanged)
            m_onChanged(documentJson());
    });
}

void RichTextEditor::toggleAttribute(const QString &attribute, bool on) {
    static_cast<DeltaTextEdit *>(m_editor)->applyAttribute(attribute,
                                                           on ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined));
    m_editor->setFocus();
    updateToolbar();
    scheduleChanged();
}

void RichTextEditor::updateToolbar() {
    const auto *editor = static_cast<DeltaTextEdit *>(m_editor);
    for (auto *button : std::as_const(m_buttons)) {
        const QJsonValue v = editor->attributeAt(button->objectName());
        button->setChecked(v.isBool() ? v.toBool() : !(v.isUndefined() || v.isNull()));
    }
}

} // namespace kivo
