#include "controls/number_input.h"

#include "controls/tap_area.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace kivo {

namespace {

// Digits only: anything else typed or pasted is dropped, so "a1b2" becomes "12".
class DigitsOnly : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override {
        QString digits;
        int removedBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (input[i].isDigit() && input[i].unicode() < 128)
                digits.append(input[i]);
            else if (i < pos)
                ++removedBeforeCursor;
        }
        input = digits;
        pos -= removedBeforeCursor;
        return Acceptable;
    }
};

// The minus and plus squares: primary wash and icon under the pointer, grey icon when disabled.
class StepButton : public TapArea {
public:
    StepButton(QString icon, std::function<void()> onTap, QWidget *parent)
        : TapArea(
              [this, onTap = std::move(onTap)] {
                  if (m_enabled)
                      onTap();
              },
              parent),
          m_icon(std::move(icon)) {
        setFixedSize(tokens::sizes().stepButton, tokens::sizes().stepButton);
        setAccessibleName(m_icon);
        // Like a spin box's arrows: the field is the stop, not the squares beside it.
        setFocusPolicy(Qt::NoFocus);
    }
    void setStepEnabled(bool enabled) {
        m_enabled = enabled;
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
        update();
    }
    bool isStepEnabled() const { return m_enabled; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QColor icon = ThemeHelper::textColor();
        if (!m_enabled) {
            icon = ThemeHelper::disabledColor();
        } else if (isHovered()) {
            StylePainter::fillRoundedRect(p, rect(), tokens::radius().small,
                                          ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.1));
            icon = ThemeHelper::primaryColor();
        }
        const qreal side = tokens::sizes().icon;
        IconFont::paint(p, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), m_icon, icon);
    }

private:
    QString m_icon;
    bool m_enabled = true;
};

class NumberInputDivider : public QWidget {
public:
    explicit NumberInputDivider(QWidget *parent) : QWidget(parent) { setFixedSize(1, tokens::sizes().stepButton); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeHelper::dividerColor()); }
};

class NumberInputBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        StylePainter::fillRoundedRect(p, rect(), tokens::radius().small, ThemeHelper::cardColor(),
                                      ThemeHelper::dividerColor());
    }
};
} // namespace

NumberInput::NumberInput(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::spacing().s);

    m_box = new NumberInputBox(this);
    m_box->setFixedSize(m_options.width, m_options.height);
    auto *inner = new QHBoxLayout(m_box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    m_minus = new StepButton(
        QStringLiteral("remove"), [this] { report(clamp(qint64(m_options.value) - m_options.step)); }, m_box);
    m_plus = new StepButton(
        QStringLiteral("add"), [this] { report(clamp(qint64(m_options.value) + m_options.step)); }, m_box);
    m_field = new QLineEdit(m_box);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setValidator(new DigitsOnly(m_field));
    m_field->setReadOnly(m_options.readOnly);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px; }"));
    QFont f = m_field->font();
    f.setPixelSize(tokens::type().body);
    m_field->setFont(f);
    m_field->setText(QString::number(m_options.value));
    connect(m_field, &QLineEdit::textEdited, this, &NumberInput::onEdited);
    connect(m_field, &QLineEdit::returnPressed, this, &NumberInput::commit);
    m_field->installEventFilter(this);
    // The field is the stop, as a spin box's: Up and Down in it are the squares' keys.
    m_minus->setFocusProxy(m_field);
    m_plus->setFocusProxy(m_field);
    inner->addWidget(m_minus);
    inner->addWidget(new NumberInputDivider(m_box));
    inner->addWidget(m_field, 1);
    inner->addWidget(new NumberInputDivider(m_box));
    inner->addWidget(m_plus);
    row->addWidget(m_box);

    m_unit = new QLabel(m_options.unit, this);
    m_unit->setTextFormat(Qt::PlainText); // units come from the server
    QFont uf = m_unit->font();
    uf.setPixelSize(tokens::type().body);
    m_unit->setFont(uf);
    row->addWidget(m_unit);
    row->addStretch(1);
    updateButtons();
}

void NumberInput::setValue(int value) {
    const bool differs = value != m_options.value;
    m_options.value = value;
    // A text the member is typing that already means this value ("007") stays as typed.
    if (differs && typedNumber() != value)
        m_field->setText(QString::number(value));
    updateButtons();
}

std::optional<int> NumberInput::typedNumber() const {
    bool ok = false;
    const int number = m_field->text().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

int NumberInput::clamp(long long value) const {
    long long v = std::max<long long>(value, m_options.min);
    if (m_options.max)
        v = std::min<long long>(v, *m_options.max);
    return static_cast<int>(v);
}

void NumberInput::updateButtons() {
    const bool editable = !m_options.readOnly;
    static_cast<StepButton *>(m_minus)->setStepEnabled(editable &&
                                                       qint64(m_options.value) - m_options.step >= m_options.min);
    static_cast<StepButton *>(m_plus)->setStepEnabled(
        editable && (!m_options.max || qint64(m_options.value) + m_options.step <= *m_options.max));
}

void NumberInput::report(int value) { emit changed(value); }

void NumberInput::showTextLater(const QString &text) {
    // After the current edit has settled, as the field would otherwise undo it.
    QTimer::singleShot(0, m_field, [field = QPointer(m_field), text] {
        if (!field)
            return;
        field->setText(text);
        field->setCursorPosition(static_cast<int>(text.size()));
    });
}

void NumberInput::onEdited(const QString &text) {
    // On the way to the number meant the field may be empty or hold one out of range ("0" of "07"): that text
    // stays as typed, and only a number in range is reported until the edit ends.
    if (text.isEmpty())
        return;
    const std::optional<int> number = typedNumber();
    if (!number) {
        showTextLater(QString::number(m_options.value));
        return;
    }
    if (clamp(*number) == *number && *number != m_options.value)
        report(*number);
}

void NumberInput::commit() {
    if (m_options.readOnly)
        return;
    const QString text = m_field->text();
    const std::optional<int> number = typedNumber();
    const int value = text.isEmpty() ? m_options.min : (number ? clamp(*number) : m_options.value);
    if (value != m_options.value)
        report(value);
    if (m_field->text() != QString::number(value))
        m_field->setText(QString::number(value));
}

bool NumberInput::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_field && event->type() == QEvent::FocusOut)
        commit();
    if (watched == m_field && event->type() == QEvent::KeyPress && !m_options.readOnly) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            // What was typed settles first, as Enter settles it; the step goes from there.
            commit();
            const int sign = key->key() == Qt::Key_Up ? 1 : -1;
            const int stepped = clamp(qint64(m_options.value) + sign * qint64(m_options.step));
            if (stepped != m_options.value)
                report(stepped);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kivo
