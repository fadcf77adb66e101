#pragma once

#include "images/image_loader.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QtMath>

namespace kivo::test {

// The sizes the loader hands one address's picture out at, as it hands them.
class DeliveredSizes {
public:
    DeliveredSizes(ImageLoader &images, QUrl address) {
        QObject::connect(&images, &ImageLoader::delivered, &m_context,
                         [this, address = std::move(address)](const QUrl &url, QSize size) {
                             if (url == address)
                                 m_sizes << size;
                         });
    }

    const QList<QSize> &sizes() const { return m_sizes; }

    // The sizes handed out larger than `box` (logical pixels at `dpr`) in either direction, as text; empty when
    // every one fits.
    QString beyond(QSizeF box, qreal dpr) const {
        const QSize limit(qCeil(box.width() * dpr), qCeil(box.height() * dpr));
        QStringList past;
        for (const QSize size : m_sizes)
            if (size.width() > limit.width() || size.height() > limit.height())
                past << QStringLiteral("%1x%2 past %3x%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(limit.width())
                            .arg(limit.height());
        return past.join(QStringLiteral(", "));
    }

private:
    QList<QSize> m_sizes;
    QObject m_context; // last: the connection ends before the list it fills
};

} // namespace kivo::test
