#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace kivo {

class ImageLoader;

// A picture asked from the loader at the size its view shows it: covering the view's box in device pixels, and
// asked again when the box changes size, so a picture of any size is held and drawn no larger than it is shown.
// One ask is on its way at a time: a box that changes while it is comes next, at its latest size, and the picture
// of the size it no longer has is dropped. A window moved to a screen of another pixel density asks again too.
class ShownPicture {
public:
    using Done = std::function<void(const QImage &)>;

    // Asks for `url` covering `box` (logical pixels of `owner`, at its device pixel ratio); nothing is asked
    // while the box is empty. `done` gets each picture that arrives (a null one when it cannot be loaded)
    // unless `owner` is gone, or another address was shown or the picture cleared since.
    void show(ImageLoader &images, const QUrl &url, QSize box, QWidget *owner, Done done);
    // The owner's box changed: the address is asked again at the new size, when its device size changed.
    void resize(QSize box);
    // Nothing is shown any more; what is on its way is dropped.
    void clear();

    QUrl url() const { return m_state->url; }

    // The size `widget` has settled at, or none while it has yet to hear of its size (before it is first laid
    // out and shown): a view that asks again from its resizeEvent() then asks once, at the size it is shown.
    static QSize settledSize(const QWidget *widget);

private:
    class DensityWatch;
    struct State {
        QPointer<ImageLoader> images; // the application's, which views outlive only in tests
        QUrl url;
        QPointer<QWidget> owner;
        Done done;
        QSize box;
        QSize asked; // device pixels the address was last asked at
        quint64 ticket = 0;
        bool waiting = false;    // an ask of the current address is on its way
        QPointer<QObject> watch; // on the owner, for its device pixel ratio
        ~State();
    };
    static QSize pixels(const State &state); // the box in device pixels
    static void ask(const std::shared_ptr<State> &state);

    // Shared with the asks on their way, which find it moved on when they are out of date.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace kivo
