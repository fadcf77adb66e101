#include "cloud_server/server_manage/files/file_breadcrumb.h"

#include "cloud_server/server_manage/files/file_utils.h"
#include "controls/hover_icon_button.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "views/icon_glyph.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace kivo {

namespace {

// The path box: card colour, a divider-coloured border.
class PathBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ThemeHelper::dividerColor(), 1));
        p.setBrush(ThemeHelper::cardColor());
        const qreal radius = tokens::radius().medium;
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
};

QStringList partsOf(const QString &path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// The segments' row scrolls sideways instead of squeezing them; a wheel turned either way moves it across.
class SegmentScroller : public QScrollArea {
public:
    explicit SegmentScroller(QWidget *parent) : QScrollArea(parent) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The current folder, at the end, stays in sight until the user scrolls away from it.
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
            if (m_followEnd)
                horizontalScrollBar()->setValue(max);
        });
    }
    void showEnd() {
        m_followEnd = true;
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    }

protected:
    void wheelEvent(QWheelEvent *event) override {
        const auto across = [](QPoint d) { return qAbs(d.x()) > qAbs(d.y()) ? d.x() : d.y(); };
        QScrollBar *bar = horizontalScrollBar();
        // A notch is 120; it moves as far as a notch moves a list.
        const int pixels =
            !event->pixelDelta().isNull()
                ? across(event->pixelDelta())
                : across(event->angleDelta()) * QApplication::wheelScrollLines() * bar->singleStep() / 120;
        const int before = bar->value();
        bar->setValue(before - pixels);
        m_followEnd = bar->value() == bar->maximum();
        event->setAccepted(bar->value() != before);
    }

private:
    bool m_followEnd = true;
};

} // namespace

QList<FileBreadcrumb::Segment> FileBreadcrumb::segmentsOf(const QString &path) {
    QStringList parts{QStringLiteral("/")};
    if (path != QLatin1String("/")) {
        QString rest = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
        if (rest.size() > 1 && rest.endsWith(QLatin1Char('/')))
            rest.chop(1);
        if (!rest.isEmpty())
            parts += rest.split(QLatin1Char('/'));
    }
    const QStringList shown = partsOf(path);
    QList<Segment> out;
    for (int i = 0; i < parts.size(); ++i) {
        Segment segment;
        segment.folder = i == 0 ? QStringLiteral("/")
                                : QStringLiteral("/") + parts.mid(1, i).join(QLatin1Char('/')) + QStringLiteral("/");
        segment.label = i == 0 ? QStringLiteral("根目录") : FileUtils::displayName(parts[i]);
        segment.isCurrent = segment.folder == path;
        if (!segment.isCurrent) {
            const QStringList target = partsOf(segment.folder);
            int common = 0;
            while (common < shown.size() && common < target.size() && shown[common] == target[common])
                ++common;
            segment.relativePath = QStringLiteral("../").repeated(qMax(0, int(shown.size()) - common));
        }
        out.append(segment);
    }
    return out;
}

FileBreadcrumb::FileBreadcrumb(FileBreadcrumbActions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("fileBreadcrumb"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::spacing().s, tokens::spacing().xs, tokens::spacing().s, tokens::spacing().xs);
    row->setSpacing(tokens::spacing().xs);
    const auto add = [&](const QString &icon, const QString &label, const std::function<void()> &action) {
        auto *button = new HoverIconButton(icon, label, action, this);
        button->setObjectName(label);
        m_buttons.append(button);
        row->addWidget(button);
    };
    add(QStringLiteral("arrow_back"), QStringLiteral("后退"), m_actions.onBack);
    add(QStringLiteral("arrow_forward"), QStringLiteral("前进"), m_actions.onForward);
    add(QStringLiteral("arrow_upward"), QStringLiteral("上级目录"), m_actions.onUp);
    add(QStringLiteral("home"), QStringLiteral("主目录"), m_actions.onHome);
    add(QStringLiteral("refresh"), QStringLiteral("刷新"), m_actions.onRefresh);
    auto *box = new PathBox(this);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(tokens::spacing().xs, tokens::spacing().xxs, tokens::spacing().xs,
                               tokens::spacing().xxs);
    m_scroll = new SegmentScroller(box);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    boxRow->addWidget(m_scroll);
    row->addWidget(box, 1);
    setPath(QStringLiteral("/"));
}

void FileBreadcrumb::setPath(const QString &path) {
    if (m_row && path == m_path)
        return;
    m_path = path;
    m_segments.clear();
    m_chevrons = 0;
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::spacing().xxs);
    const QList<Segment> segments = segmentsOf(path);
    for (int i = 0; i < segments.size(); ++i) {
        const Segment &s = segments[i];
        if (i > 0) {
            row->addWidget(new IconGlyph(
                QStringLiteral("chevron_right"), 16, [] { return ThemeHelper::secondaryTextColor(); }, inner));
            ++m_chevrons;
        }
        const QString folder = s.folder;
        auto *segment = new HoverableBreadcrumbSegment(
            s.label, s.folder, s.relativePath, s.isCurrent,
            [this, folder] {
                if (m_actions.onNavigate)
                    m_actions.onNavigate(folder);
            },
            m_actions.onFilesDropped, inner);
        m_segments.append(segment);
        row->addWidget(segment);
    }
    row->addStretch(1);
    m_row = inner;
    m_scroll->setWidget(inner); // deletes the previous row
    static_cast<SegmentScroller *>(m_scroll)->showEnd();
}

QWidget *FileBreadcrumb::button(const QString &label) const {
    for (QWidget *button : m_buttons)
        if (button->objectName() == label)
            return button;
    return nullptr;
}

void FileBreadcrumb::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ThemeHelper::backgroundColor());
    p.fillRect(QRect(0, height() - 1, width(), 1), ThemeHelper::dividerColor());
}

} // namespace kivo
