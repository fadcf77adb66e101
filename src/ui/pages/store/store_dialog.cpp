#include "pages/store/store_dialog.h"

#include "dialogs/overlay_dialog.h"
#include "theme/theme_helper.h"
#include "views/rounded_box.h"

#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kInset = 24;
constexpr qreal kCardRadius = 16;

class StoreDialog : public OverlayDialog {
public:
    StoreDialog(QWidget *context, QWidget *page, int maxWidth) : OverlayDialog(context), m_maxWidth(maxWidth) {
        setObjectName(QStringLiteral("storeDialog"));
        setBarrierDimmed(false);
        setBarrierDismissible(true);
        setPanelDecorated(false);
        auto *layout = new QVBoxLayout(panel());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *card = new RoundedBox([] { return ThemeHelper::cardColor(); }, kCardRadius, panel());
        layout->addWidget(card);
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(24, 20, 24, 24);
        page->setParent(card);
        cardLayout->addWidget(page);
    }

protected:
    QRect panelGeometry(const QSize &hint) const override {
        const QRect area = rect().adjusted(kInset, kInset, -kInset, -kInset);
        const int w = qMin(m_maxWidth, area.width());
        const int h = qMin(hint.height(), area.height());
        return {area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h};
    }

private:
    int m_maxWidth;
};

} // namespace

OverlayDialog *showStoreDialog(QWidget *context, QWidget *page, int maxWidth) {
    auto *dialog = new StoreDialog(context, page, maxWidth);
    dialog->open();
    return dialog;
}

} // namespace kivo
