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

void ShownPicture::ask(const std::shared_ptr<State> &state) {
    if (!state->images || !state->owner || state->url.isEmpty() || state->box.isEmpty() || state->waiting)
        return;
    const qreal dpr = state->owner->devicePixelRatioF();
    const QSize pixels(qCeil(state->box.width() * dpr), qCeil(state->box.height() * dpr));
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
        // A copy: the view may show another address from here.
        const Done done = current->done;
        if (done)
            done(image);
        if (current->ticket == ticket)
            ask(current); // the box changed while this one was on its way
    });
}

} // namespace kivo
