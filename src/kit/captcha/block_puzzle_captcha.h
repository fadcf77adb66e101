#pragma once

#include "api/captcha/captcha_api.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

class QTimer;
class QVariantAnimation;

namespace kivo {

// The slider puzzle before an SMS code is sent: the user drags the piece into the picture's gap; on
// release the position goes to the server, and an accepted check hands the puzzle's token on.
class BlockPuzzleCaptcha : public QWidget {
    Q_OBJECT
public:
    enum class HandleIcon { arrow, tick, cross };

    struct Timings {
        int checkDelayMs = 200;    // after the handle is released
        int animationMs = 1500;    // the pass or fail line
        int reverseDelayMs = 1000; // the line runs back this long after it started
    };

    static constexpr double kImageWidth = 400;
    static constexpr double kImageHeight = 200;
    static constexpr double kPieceWidth = 60;
    static constexpr double kHandleSize = 45;
    static constexpr double kHandleTravel = kImageWidth - kHandleSize; // 355
    static constexpr double kPieceTravel = kImageWidth - kPieceWidth;  // 340

    explicit BlockPuzzleCaptcha(CaptchaApi &api, QWidget *parent = nullptr);
    ~BlockPuzzleCaptcha() override;

    void setTimings(const Timings &timings);

    // Drops the current puzzle and fetches a new one.
    void loadCaptcha();

    // The handle's position on its track for a piece position x.
    static double calculateMappedPosition(double pieceX);
    // The filled part of the track gets its rounded right end only in the last 5 % of the travel.
    static bool fillHasRoundedEnd(double handlePosition) { return handlePosition >= kHandleTravel * 0.95; }

    const QString &token() const { return m_token; }
    double pieceX() const { return m_pieceX; }
    double handlePosition() const { return calculateMappedPosition(m_pieceX); }
    bool isLocked() const { return m_locked; }
    bool isPassed() const { return m_passed; }
    // The puzzle did not load: the picture says so with "重试" rather than loading on.
    bool isLoadFailed() const { return m_loadFailed; }
    bool isResultVisible() const { return m_resultVisible; }
    bool isResultSuccess() const { return m_resultSuccess; }
    double resultProgress() const { return m_offset; }
    QColor handleColor() const { return m_handleColor; }
    HandleIcon handleIcon() const { return m_handleIcon; }
    const QImage &backgroundImage() const { return m_background; }
    const QImage &pieceImage() const { return m_piece; }

    // Pointer positions in this widget's coordinates, as the track reports them.
    void dragStart(double pointerX);
    void dragUpdate(double pointerX);
    void dragEnd();

signals:
    // An accepted check, with the solved puzzle's token; the result line has run back by now.
    void succeeded(const QString &token);
    // The close button.
    void closeRequested();

private:
    QCoro::Task<void> runLoad();
    QCoro::Task<void> checkCaptcha(QString token, double x);
    void applyPuzzle(const QString &original, const QString &jigsaw, const QString &token);
    void useMockData();
    void checkFail();
    void checkSuccess(const QString &token);
    void showResult(bool success);
    void updateSliderColorIcon();
    void setPieceX(double x);
    void onAnimationFinished();

    CaptchaApi m_api; // a copy: the dialog may outlive whoever opened it
    Timings m_timings;
    RequestGeneration m_generation;

    QString m_originalBase64;
    QString m_jigsawBase64;
    QString m_token;
    QImage m_background;
    QImage m_piece;

    QColor m_handleColor; // set by loadCaptcha() before the first paint
    HandleIcon m_handleIcon = HandleIcon::arrow;
    double m_dragAnchor = 0;
    double m_pieceX = 0;
    bool m_dragging = false;
    bool m_locked = false;
    bool m_passed = false;
    bool m_loadFailed = false;
    bool m_resultVisible = false;
    bool m_resultSuccess = false;
    double m_offset = 0;
    QString m_solvedToken;

    QTimer *m_checkTimer = nullptr;
    QTimer *m_reverseTimer = nullptr;
    QVariantAnimation *m_animation = nullptr;
    QWidget *m_picture = nullptr;
    QWidget *m_slider = nullptr;
    TaskScope m_tasks;
};

// Opens the captcha as a dialog over the window of `context`; returns at once. `onSuccess` runs at
// most once, with the solved token, just before the dialog closes itself. `onClosed` runs when the
// dialog goes away, with whether it was passed.
BlockPuzzleCaptcha *showBlockPuzzleCaptcha(QWidget *context, std::function<void(const QString &token)> onSuccess,
                                           std::function<void(bool passed)> onClosed, CaptchaApi &api);

} // namespace kivo
