#include "pages/account/account_page_kit.h"

#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace kivo::account_kit {

namespace {
class Line : public QWidget {
public:
    Line(QWidget *parent, bool vertical) : QWidget(parent) {
        if (vertical)
            setFixedWidth(1);
        else
            setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), ThemeHelper::dividerColor());
    }
};
} // namespace

QLabel *pageTitle(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(label->font(), 20, true));
    return label;
}

QLabel *fieldLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(label->font(), 14, true));
    return label;
}

QLabel *secondaryLabel(const QString &text, int pixelSize, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(label->font(), pixelSize, false));
    AppStyle::setTextRole(label, AppStyle::TextRole::secondary);
    return label;
}

QWidget *dividerLine(QWidget *parent, bool vertical) { return new Line(parent, vertical); }

QScrollArea *scrollingForm(QWidget *parent, QWidget **form) {
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    *form = new QWidget(scroll);
    scroll->setWidget(*form);
    scroll->viewport()->setAutoFillBackground(false);
    (*form)->setAutoFillBackground(false);
    return scroll;
}

} // namespace kivo::account_kit
