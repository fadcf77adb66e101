#include "cloud_server/server_list/server_card.h"

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/server_power_buttons.h"
#include "cloud_server/widgets/server_status_tooltip.h"
#include "images/image_loader.h"
#include "navigation/navigator.h"
#include "popups/popup_overlay.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "style/icon_font.h"
#include "style/style_painter.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"
#include "utils/file_size_formatter.h"
#include "views/elided_label.h"
#include "views/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kRightHeight = 120;
// Wide enough for the longest figure a row shows, in the label's own font, so the rows stay aligned; fixed
// in both directions, so a new figure repaints its label alone and never lays the card and the list out again.
void fixValueSize(QLabel *label) {
    const QString widest = QStringLiteral("0000.00 MB");
    label->setText(widest);
    label->setFixedSize(label->fontMetrics().horizontalAdvance(widest), label->sizeHint().height());
    label->clear();
}

QFont cardFont(QFont font, int pixelSize, QFont::Weight weight) {
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The game's picture as a thumbnail; a gamepad on a faint primary wash when there is none.
class Thumbnail : public QWidget {
public:
    Thumbnail(const QImage *picture, QWidget *parent) : QWidget(parent), m_picture(picture) {
        setObjectName(QStringLiteral("serverThumbnail"));
        setFixedSize(cloud_metrics::kServerThumbSize, cloud_metrics::kServerThumbSize);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal radius = tokens::radius().large;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius, radius);
        p.setClipPath(clip);
        if (!m_picture->isNull()) {
            const QSize scaled = m_picture->size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            p.drawImage(target, *m_picture);
            return;
        }
        p.fillRect(rect(), ThemeHelper::withOpacity(ThemeHelper::primaryColor(), 0.15));
        IconFont::paint(p, QRectF(rect()).adjusted(16, 16, -16, -16), QStringLiteral("sports_esports"),
                        ThemeHelper::primaryColor());
    }

private:
    const QImage *m_picture;
};

// The address: underlined and cut to its place, "点击复制" on hover; its taps stay here and never open the server.
class AddressTap : public TapArea {
public:
    AddressTap(std::function<void()> onTap, ElidedLabel *text, QWidget *parent) : TapArea(std::move(onTap), parent) {
        setObjectName(QStringLiteral("serverAddress"));
        setAttribute(Qt::WA_NoMousePropagation);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        text->setParent(this);
        QFont f = text->font();
        f.setUnderline(true);
        text->setFont(f);
        // The pointer belongs to the area: its tip is "点击复制", and a press copies.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        new CustomTooltip(QStringLiteral("点击复制"), this, false, QPoint(0, 16));
    }
};

QLabel *cardLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ServerCard::ServerCard(CloudServerServices services, cloud::CloudServerConstPtr server, QWidget *parent)
    : TapArea([this] { handleEnterServer(); }, parent), m_services(std::move(services)), m_server(std::move(server)) {
    setObjectName(QStringLiteral("serverCard_") + m_server->id);
    const Spacing &space = tokens::spacing();
    const TypeScale &type = tokens::type();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(cloud_metrics::kServerStripWidth + space.l, space.l, space.l, space.l);
    row->setSpacing(space.l);

    // Three fifths: the thumbnail and the name, address and expiry.
    auto *left = new QWidget(this);
    auto *leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftRow->setSpacing(space.m);
    m_thumb = new Thumbnail(&m_thumbPicture, left);
    leftRow->addWidget(m_thumb, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(space.s);
    m_name = new ElidedLabel(QString(), left);
    m_name->setObjectName(QStringLiteral("serverName"));
    m_name->setFont(cardFont(font(), type.title, type.bold));
    texts->addWidget(m_name);
    auto *addressRow = new QHBoxLayout;
    addressRow->setSpacing(0);
    auto *addressTitle = cardLabel(left);
    addressTitle->setText(QStringLiteral("地址："));
    addressRow->addWidget(addressTitle);
    m_address = new ElidedLabel(QString(), left);
    m_addressTap = new AddressTap([this] { copyAddress(); }, m_address, left);
    // As wide as the address, no wider, so the free part of the row still opens the server.
    addressRow->addWidget(m_addressTap, 1);
    addressRow->addStretch(0);
    texts->addLayout(addressRow);
    m_expiry = new QLabel(left);
    m_expiry->setObjectName(QStringLiteral("serverExpiry"));
    m_expiry->setTextFormat(Qt::RichText); // only numbers and fixed words go in
    // A rich-text label takes the press for its links; the card opens from here as from the rest of it.
    m_expiry->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_expiry);
    texts->addStretch();
    leftRow->addLayout(texts, 1);
    row->addWidget(left, 3);

    // Two fifths: the chip and the power buttons over the usage rows.
    auto *right = new QWidget(this);
    right->setFixedHeight(kRightHeight);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(space.xs);
    auto *top = new QHBoxLayout;
    top->setSpacing(space.s);
    top->addStretch();
    m_chip = cardLabel(nullptr);
    m_chip->setObjectName(QStringLiteral("serverStatusChip"));
    m_chip->setFont(cardFont(font(), type.caption, type.bold));
    m_chip->setContentsMargins(space.s, space.xxs, space.s, space.xxs);
    m_legend = ServerStatusTooltip::attachTo(m_chip, PopupDirection::bottom, QPoint(-50, 448), right);
    top->addWidget(m_legend, 0, Qt::AlignVCenter);
    m_power = new ServerPowerButtons(m_services.consoles, m_server->id, right);
    top->addWidget(m_power, 0, Qt::AlignVCenter);
    rightColumn->addLayout(top);
    rightColumn->addStretch();
    const QString icons[3] = {QStringLiteral("developer_board"), QStringLiteral("memory"), QStringLiteral("storage")};
    for (int i = 0; i < 3; ++i)
        rightColumn->addWidget(buildUsageRow(i, icons[i]), 0, Qt::AlignRight);
    row->addWidget(right, 2, Qt::AlignTop);

    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, [this] {
        m_shown.reset();
        refresh();
    });
    // A card is what makes a server of a long list worth a console.
    m_services.consoles.show(this, m_server->id);
    refresh();
}

QWidget *ServerCard::buildUsageRow(int index, const QString &icon) {
    auto *rowWidget = new QWidget(this);
    rowWidget->setObjectName(QStringLiteral("usageRow%1").arg(index));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::spacing().xs);
    row->addWidget(new IconGlyph(icon, tokens::sizes().iconSmall, &ThemeHelper::iconColor, rowWidget));
    m_usage[index] = cardLabel(rowWidget);
    fixValueSize(m_usage[index]);
    m_usage[index]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_usage[index]);
    auto *slash = cardLabel(rowWidget);
    slash->setText(QStringLiteral(" / "));
    row->addWidget(slash);
    m_limits[index] = cardLabel(rowWidget);
    fixValueSize(m_limits[index]);
    m_limits[index]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_limits[index]);
    const QString tips[3] = {QString(), QStringLiteral("内存使用量"), QStringLiteral("磁盘使用量")};
    auto *tip = new CustomTooltip(tips[index], rowWidget, false, QPoint(0, 16));
    if (index == 0)
        m_cpuTip = tip;
    m_usageRows[index] = rowWidget;
    return rowWidget;
}

void ServerCard::setServer(cloud::CloudServerConstPtr server) {
    if (!server)
        return;
    // The same record may come back from a reload with a new listing.
    if (server != m_server) {
        if (server->id != m_server->id) {
            setObjectName(QStringLiteral("serverCard_") + server->id);
            m_power->setServerId(server->id);
        }
        m_server = std::move(server);
        m_shown.reset();
        m_services.consoles.show(this, m_server->id);
    }
    refresh();
}

ServerCard::Facts ServerCard::factsOf(const cloud::CloudServer &s) {
    return {s.name,
            s.addrPort,
            s.expireDay,
            s.getDisplayStatusTitle(),
            s.displayColor().rgba(),
            s.runningStatus,
            s.cpuAbsolute,
            s.memoryBytes,
            s.diskBytes,
            s.cpu,
            s.memory,
            s.disk,
            s.nest.image};
}

void ServerCard::refresh() {
    const cloud::CloudServer &s = *m_server;
    // Console lines notify too: a card whose facts did not change does nothing.
    Facts now = factsOf(s);
    if (m_shown == now)
        return;
    const bool all = !m_shown;
    const Facts was = m_shown.value_or(Facts{});
    m_shown = std::move(now);
    const Facts &f = *m_shown;
    // Each part is set only when its own facts changed, so a statistics event touches the figures alone.
    if (all || f.name != was.name)
        m_name->setFullText(f.name);
    if (all || f.address != was.address) {
        m_address->setFullText(f.address);
        m_addressTap->setMaximumWidth(m_address->fontMetrics().horizontalAdvance(f.address) + 2);
    }
    if (all || f.expireDay != was.expireDay) {
        const QString bold = QStringLiteral("<b style=\"color:%1\">%2</b>");
        if (f.expireDay < 0)
            m_expiry->setText(QStringLiteral("已过期") +
                              bold.arg(cssColor(tokens::status().warning)).arg(-f.expireDay) + QStringLiteral("天"));
        else
            m_expiry->setText(QStringLiteral("剩余天数：") +
                              bold.arg(cssColor(ThemeHelper::secondaryColor())).arg(f.expireDay) +
                              QStringLiteral("天"));
    }
    if (all || f.title != was.title)
        m_chip->setText(f.title);
    if (all || f.colour != was.colour) {
        const QColor colour = QColor::fromRgba(f.colour);
        m_chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %1; border-radius: %3px;")
                                  .arg(cssColor(colour), cssColor(ThemeHelper::withOpacity(colour, 0.2)))
                                  .arg(tokens::radius().small));
        update(); // the strip and the border
    }
    if (all || f.runningStatus != was.runningStatus)
        m_power->setServer(s);
    if (all || f.cpuUsed != was.cpuUsed || f.memoryUsed != was.memoryUsed || f.diskUsed != was.diskUsed) {
        const QString values[3] = {cpuText(s), memoryText(s), diskText(s)};
        for (int i = 0; i < 3; ++i)
            if (m_usage[i]->text() != values[i])
                m_usage[i]->setText(values[i]);
    }
    if (all || f.cpu != was.cpu || f.memory != was.memory || f.disk != was.disk) {
        const QString limits[3] = {FileSizeFormatter::formatNumber(double(s.cpu)) + QLatin1Char('%'),
                                   FileSizeFormatter::formatMB(s.memory), FileSizeFormatter::formatMB(s.disk)};
        for (int i = 0; i < 3; ++i)
            if (m_limits[i]->text() != limits[i])
                m_limits[i]->setText(limits[i]);
        m_cpuTip->setMessage(cpuTooltip(s.cpu));
    }
    if (m_pictureUrl != f.picture) {
        loadPicture();
        update();
    }
}

void ServerCard::loadPicture() {
    m_pictureUrl = m_server->nest.image;
    m_picture = QImage();
    m_thumbPicture = QImage();
    m_pictureFailed = false;
    if (m_pictureUrl.isEmpty()) {
        m_pictureFailed = true;
        m_shownPicture.clear();
        m_shownThumb.clear();
        return;
    }
    const QUrl url(m_pictureUrl);
    m_shownPicture.show(m_services.images, url, ShownPicture::settledSize(this), this, [this](const QImage &image) {
        m_picture = image;
        m_pictureFailed = image.isNull();
        update();
    });
    m_shownThumb.show(m_services.images, url, m_thumb->size(), m_thumb, [this](const QImage &image) {
        m_thumbPicture = image;
        m_thumb->update();
    });
}

void ServerCard::resizeEvent(QResizeEvent *event) {
    TapArea::resizeEvent(event);
    m_shownPicture.resize(size());
}

std::optional<QString> ServerCard::enterPath(const cloud::CloudServer &server) {
    // A server being restored stays closed. One whose console is still on its way opens like any other: the
    // management pages show the connection's progress themselves.
    if (!server.runningStatus && server.status == QStringLiteral("restore"))
        return std::nullopt;
    const QString base = QStringLiteral("/cloud-server/manage/") + server.id;
    if (server.state == QLatin1String("expire"))
        return base + QStringLiteral("/renewal");
    return base;
}

void ServerCard::handleEnterServer() {
    if (const auto path = enterPath(*m_server))
        m_services.navigator.go(*path);
}

void ServerCard::copyAddress() {
    if (m_services.copyText && m_services.copyText(m_server->addrPort))
        m_services.toasts.showSuccess(QStringLiteral("地址已复制到剪贴板"));
}

QString ServerCard::cpuText(const cloud::CloudServer &s) {
    if (!s.cpuAbsolute || *s.cpuAbsolute <= 0)
        return QStringLiteral("--");
    return FileSizeFormatter::formatNumber(*s.cpuAbsolute) + QLatin1Char('%');
}

QString ServerCard::memoryText(const cloud::CloudServer &s) {
    return !s.memoryBytes || *s.memoryBytes < 1 ? QStringLiteral("--") : FileSizeFormatter::formatBytes(*s.memoryBytes);
}

QString ServerCard::diskText(const cloud::CloudServer &s) {
    return !s.diskBytes || *s.diskBytes < 1 ? QStringLiteral("--") : FileSizeFormatter::formatBytes(*s.diskBytes);
}

QString ServerCard::cpuTooltip(qint64 cpu) {
    return QStringLiteral("CPU使用率(") + FileSizeFormatter::formatNumber(double(cpu)) + QStringLiteral("%表示") +
           FileSizeFormatter::formatNumber(double(cpu) / 100.0) + QStringLiteral("核心)");
}

QLabel *ServerCard::nameLabel() const { return m_name; }

QLabel *ServerCard::addressLabel() const { return m_address; }

void ServerCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor colour = m_server->displayColor();
    const qreal radius = tokens::radius().large;
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    StylePainter::fillRoundedRect(p, box, radius, ThemeHelper::cardColor());
    p.save();
    p.setClipPath(outline);
    if (!m_picture.isNull()) {
        const QSize scaled = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), m_picture);
    } else {
        p.fillRect(rect(), ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.5));
    }
    QLinearGradient wash(box.left(), 0, box.right(), 0);
    wash.setColorAt(0, ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.98));
    wash.setColorAt(0.5, ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.98));
    wash.setColorAt(1, ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), 0.5));
    p.fillRect(rect(), wash);
    p.fillRect(QRectF(box.left(), box.top(), cloud_metrics::kServerStripWidth, box.height()), colour);
    p.restore();
    // The border, wider on the left where the strip runs.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1));
    p.drawPath(outline);
}

} // namespace kivo
