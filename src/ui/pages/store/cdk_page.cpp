#include "pages/store/cdk_page.h"

#include "style/icon_font.h"
#include "theme/theme_helper.h"
#include "widgets/dialogs/overlay_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kInset = 24;
constexpr qreal kCardRadius = 16;

class CdkDialog : public OverlayDialog {
public:
    explicit CdkDialog(QWidget *context) : OverlayDialog(context) {
        setObjectName(QStringLiteral("cdkDialog"));
        setBarrierDimmed(false);
        setBarrierDismissible(true);
        setPanelDecorated(false);
        auto *layout = new QVBoxLayout(panel());
        layout->setContentsMargins(0, 0, 0, 0);
        m_card = new Card(panel());
        layout->addWidget(m_card);
        auto *cardLayout = new QVBoxLayout(m_card);
        cardLayout->setContentsMargins(24, 20, 24, 24);
        cardLayout->addWidget(new CDKPage(m_card));
    }

protected:
    QRect panelGeometry(const QSize &hint) const override {
        const QRect area = rect().adjusted(kInset, kInset, -kInset, -kInset);
        const int w = qMin(CDKPage::kMaxDialogWidth, area.width());
        const int h = qMin(hint.height(), area.height());
        return {area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h};
    }

private:
    class Card : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::cardColor());
            p.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
        }
    };
    Card *m_card = nullptr;
};

} // namespace

CDKPage::CDKPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CDKPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("CDK兑换"), this);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setBold(true);
    title->setFont(font);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("cdkCloseButton"));
    close->setIcon(IconFont::icon(QStringLiteral("close"), 20));
    close->setIconSize(QSize(20, 20));
    close->setFixedSize(44, 44);
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] {
        // Closes the dialog that holds the page, if any.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *dialog = qobject_cast<OverlayDialog *>(w)) {
                dialog->close();
                return;
            }
        }
    });
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    column->addStretch();
    setMinimumHeight(160);
}

OverlayDialog *showCdkDialog(QWidget *context) {
    auto *dialog = new CdkDialog(context);
    dialog->open();
    return dialog;
}

} // namespace kivo
