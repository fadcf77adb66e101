#include "images/shown_picture.h"

#include "images/image_loader.h"

#include <QEvent>
#include <QWidget>
#include <QtMath>

namespace kivo {

// The owner's device pixel ratio changes with no resize: its window moved to a screen of another density
// (every widget of the window hears of the new screen), or its screen changed density (the window repaints).
// Either way the box is looked at again in device pixels; nothing is asked when they did not change.
class ShownPicture::DensityWatch : public QObject {
public:
    DensityWatch(QWidget *owner, std::weak_ptr<State> state) : QObject(owner), m_state(std::move(state)) {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Paint)
            if (const auto state = m_state.lock())
                ask(state);
        return QObject::eventFilter(watched, event);
    }

private:
    std::weak_ptr<State> m_state;
};

// Later: the watch may be the one asking.
ShownPicture::State::~State() {
    if (watch)
        watch->deleteLater();
}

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
    if (!state.watch || state.watch->parent() != owner) {
        if (state.watch)
            state.watch->deleteLater();
        state.watch = owner ? new DensityWatch(owner, m_state) : nullptr;
    }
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
