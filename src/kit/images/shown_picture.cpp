#include "images/shown_picture.h"

#include "images/image_loader.h"

#include <QWidget>
#include <QtMath>

namespace kivo {

void ShownPicture::show(ImageLoader &images, const QUrl &url, QSize box, QWidget *owner, Done done) {
    State &state = *m_state;
    state.images = &images;
    state.url = url;
    state.owner = owner;
    state.done = std::move(done);
    state.box = box;
    state.asked = QSize();
    state.waiting = false;
    ++state.ticket;
    ask(m_state);
}

void ShownPicture::resize(QSize box) {
    m_state->box = box;
    ask(m_state);
}

void ShownPicture::clear() {
    State &state = *m_state;
    state.url = QUrl();
    state.done = nullptr;
    state.asked = QSize();
    state.waiting = false;
    ++state.ticket;
}

QSize ShownPicture::settledSize(const QWidget *widget) {
    return widget->testAttribute(Qt::WA_PendingResizeEvent) ? QSize() : widget->size();
}

QSize ShownPicture::pixels(const State &state) {
    const qreal dpr = state.owner ? state.owner->devicePixelRatioF() : 1;
    return QSize(qCeil(state.box.width() * dpr), qCeil(state.box.height() * dpr));
}

void ShownPicture::ask(const std::shared_ptr<State> &state) {
    if (!state->images || !state->owner || state->url.isEmpty() || state->box.isEmpty() || state->waiting)
        return;
    const QSize pixels = ShownPicture::pixels(*state);
    if (pixels == state->asked)
        return;
    state->asked = pixels;
    state->waiting = true;
    const quint64 ticket = ++state->ticket;
    std::weak_ptr<State> weak = state;
    state->images->fetchShown(state->url, pixels, state->owner, [weak, ticket](const QImage &image) {
        const auto current = weak.lock();
        if (!current || current->ticket != ticket)
            return;
        current->waiting = false;
        if (!image.isNull() && current->asked != ShownPicture::pixels(*current)) {
            // The box changed while this one was on its way (a view laid out after it asked): the picture
            // shown stays until one of the size the box has now comes.
            ask(current);
            return;
        }
        // A copy: the view may show another address from here.
        const Done done = current->done;
        if (done)
            done(image);
    });
}

} // namespace kivo
