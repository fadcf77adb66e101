#pragma once

#include "models/chat/chat_begin.h"

#include <QImage>
#include <QWidget>

class QLabel;

namespace kivo {

class ImageLoader;

// The header above the oldest message: an optional circular picture, the title and the subtitle.
class ChatBeginHeader : public QWidget {
    Q_OBJECT
public:
    // Without a loader the picture shows its fallback icon.
    ChatBeginHeader(const ChatBegin &begin, ImageLoader *imageLoader, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *picture() const { return m_picture; }

private:
    QWidget *m_picture = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
};

} // namespace kivo
