#include "cloud_server/server_manage/files/file_toolbar.h"

#include "cloud_server/server_manage/files/uploading_files_list.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "controls/tap_area.h"
#include "popups/popup_overlay.h"
#include "services/cloud_server/uploading_files_notifier.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/on_accent_colors.h"
#include "theme/tokens/spacing.h"
#include "tooltips/custom_tooltip.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kivo {

namespace {

constexpr QPoint kToolTipOffset{0, 16};

// An icon button of the bar: enabled exactly while it has an action; a faint wash of the text colour when
// hovered; its label as a tooltip above it.
class ToolbarButton : public TapArea {
public:
    ToolbarButton(const QString &icon, const QString &label, std::function<QColor()> color, QWidget *parent)
        : TapArea([this] { run(); }, parent), m_icon(icon), m_color(std::move(color)),
          m_tooltip(new CustomTooltip(label, this, false, kToolTipOffset)) {
        setObjectName(label);
        setFixedSize(cloud_metrics::kActionButtonBox, cloud_metrics::kActionButtonBox);
        setAction({});
    }
    void setAction(std::function<void()> action) {
        m_action = std::move(action);
        setEnabled(bool(m_action));
        setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    void setIcon(const QString &icon, const QString &label) {
        m_icon = icon;
        m_tooltip->setMessage(label);
        update();
    }
    QString icon() const { return m_icon; }
    QString label() const { return m_tooltip->message(); }
    QColor iconColor() const {
        if (m_color)
            return m_color();
        return ThemeHelper::withOpacity(ThemeHelper::textColor(), m_action ? 1.0 : 0.5);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.1));
            p.drawRoundedRect(QRectF(rect()), tokens::radius().medium, tokens::radius().medium);
        }
        const int glyph = tokens::sizes().icon;
        const QRectF box((width() - glyph) / 2.0, (height() - glyph) / 2.0, glyph, glyph);
        IconFont::paint(p, box, m_icon, iconColor());
    }

private:
    void run() {
        if (m_action)
            m_action();
    }

    QString m_icon;
    std::function<QColor()> m_color;
    std::function<void()> m_action;
    CustomTooltip *m_tooltip;
};

// The upload list's anchor: the cloud icon in the primary colour with the number of rows in a badge. Clicks
// go on to the popup around it.
class UploadListButton : public QWidget {
public:
    UploadListButton(UploadingFilesNotifier &rows, QWidget *parent) : QWidget(parent), m_rows(rows) {
        setObjectName(QStringLiteral("uploadListButton"));
        setFixedSize(cloud_metrics::kActionButtonBox, cloud_metrics::kActionButtonBox);
        setAttribute(Qt::WA_Hover);
        connect(&rows, &UploadingFilesNotifier::changed, this, qOverload<>(&QWidget::update));
    }
    int count() const { return int(m_rows.uploadingFiles().size()); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.1));
            p.drawRoundedRect(QRectF(rect()), tokens::radius().medium, tokens::radius().medium);
        }
        const int glyph = tokens::sizes().icon;
        const QRectF box((width() - glyph) / 2.0, (height() - glyph) / 2.0, glyph, glyph);
        IconFont::paint(p, box, QStringLiteral("cloud_upload"), ThemeHelper::primaryColor());
        if (count() <= 0)
            return;
        const QFont font = pixelFont(this->font(), tokens::fileManager().rowDetailSize, true);
        const QString text = QString::number(count());
        const qreal h = QFontMetricsF(font).height();
        const qreal w = qMax(h, QFontMetricsF(font).horizontalAdvance(text) + h / 2);
        const QRectF badge(width() - w, 0, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeHelper::primaryColor());
        p.drawRoundedRect(badge, h / 2, h / 2);
        p.setPen(tokens::onAccent().text);
        p.setFont(font);
        p.drawText(badge, Qt::AlignCenter, text);
    }
    bool event(QEvent *e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(e);
    }

private:
    UploadingFilesNotifier &m_rows;
};

ToolbarButton *asButton(QWidget *widget) { return static_cast<ToolbarButton *>(widget); }

} // namespace

FileToolbar::FileToolbar(UploadingFilesNotifier &rows, CloudServerStore &servers, Toaster &toasts,
                         FileToolbarActions actions, QWidget *parent)
    : QWidget(parent), m_rows(rows) {
    setObjectName(QStringLiteral("fileToolbar"));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::spacing().s, tokens::spacing().xs, tokens::spacing().s, tokens::spacing().xs);
    row->setSpacing(tokens::spacing().xs);
    const auto add = [&](const QString &icon, const QString &label, std::function<void()> action,
                         std::function<QColor()> color = {}) {
        auto *button = new ToolbarButton(icon, label, std::move(color), this);
        button->setAction(std::move(action));
        m_buttons.append(button);
        row->addWidget(button);
        return button;
    };
    add(QStringLiteral("create_new_folder"), QStringLiteral("新建文件夹"), actions.onCreateFolder);
    add(QStringLiteral("note_add"), QStringLiteral("新建文件"), actions.onCreateFile);
    add(QStringLiteral("upload"), QStringLiteral("上传文件"), actions.onUpload);
    m_delete = add(QStringLiteral("delete_outline"), QStringLiteral("删除"), {}, [this] {
        return isDeleteEnabled() ? ThemeHelper::errorColor() : ThemeHelper::withOpacity(ThemeHelper::textColor(), 0.5);
    });
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(tokens::sizes().icon);
    row->addWidget(divider);
    add(QStringLiteral("dns"), QStringLiteral("SFTP信息"), actions.onShowFtpInfo);
    row->addStretch(1);

    m_uploadButton = new UploadListButton(rows, this);
    m_controller = new PopupOverlayController(this);
    PopupOverlayOptions options;
    options.direction = PopupDirection::bottom;
    options.offset = kPopupOffset;
    options.width = kPopupWidth;
    options.tapOutsideToClose = true;
    options.controller = m_controller;
    options.contentBuilder = [&rows, &servers, &toasts](std::function<void()>) -> QWidget * {
        return new UploadingFilesList(rows, servers, toasts);
    };
    m_popup = new PopupOverlay(m_uploadButton, nullptr, options, this);
    row->addWidget(m_popup);
    m_viewToggle = add(QStringLiteral("list"), QStringLiteral("列表视图"), actions.onToggleView);
}

void FileToolbar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ThemeHelper::cardColor());
    p.fillRect(QRect(0, height() - 1, width(), 1), ThemeHelper::dividerColor());
}

void FileToolbar::setDeleteAction(std::function<void()> onDelete) {
    asButton(m_delete)->setAction(std::move(onDelete));
}

void FileToolbar::setGridView(bool grid) {
    // The switch names the view it switches to.
    if (grid)
        asButton(m_viewToggle)->setIcon(QStringLiteral("list"), QStringLiteral("列表视图"));
    else
        asButton(m_viewToggle)->setIcon(QStringLiteral("grid_view"), QStringLiteral("网格视图"));
}

void FileToolbar::showUploadList() { m_controller->showOverlay(); }

QWidget *FileToolbar::button(const QString &label) const {
    for (QWidget *button : m_buttons)
        if (asButton(button)->label() == label)
            return button;
    return nullptr;
}

bool FileToolbar::isDeleteEnabled() const { return m_delete->isEnabled(); }
QColor FileToolbar::deleteIconColor() const { return asButton(m_delete)->iconColor(); }
bool FileToolbar::isBadgeVisible() const { return badgeCount() > 0; }
int FileToolbar::badgeCount() const { return int(m_rows.uploadingFiles().size()); }
QString FileToolbar::viewToggleIcon() const { return asButton(m_viewToggle)->icon(); }
QString FileToolbar::viewToggleTooltip() const { return asButton(m_viewToggle)->label(); }

} // namespace kivo
