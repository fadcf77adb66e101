// File manager views: a folder of 10,000 entries, from the listing reply to the view shown, in the grid and the
// list; then scrolled end to end in steps of one page and in wheel notches, the slowest repaint of a step. Then the
// delete confirmation with all of them selected: from "删除" to the dialog shown, and its removal.
#include "cloud_server/server_manage/files/dialogs/delete_confirmation_dialog.h"
#include "cloud_server/server_manage/files/file_grid_view.h"
#include "cloud_server/server_manage/files/file_list_model.h"
#include "cloud_server/server_manage/files/file_list_view.h"
#include "models/cloud/file_item.h"
#include "models/cloud/server_file.h"
#include "overlay/overlay_host.h"
#include "services/api_service.h"
#include "spin.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

using namespace kivo;

namespace {

constexpr int kEntries = 10000;

QByteArray listingReply() {
    QJsonArray list;
    for (int i = 0; i < kEntries; ++i)
        list.append(QJsonObject{{"type", i % 10 == 0 ? "dir" : "text"},
                                {"file_size", 1000 + i},
                                {"last_modified", 1709622240 + i},
                                {"basename", QStringLiteral("chunk-%1.txt").arg(i, 5, 10, QLatin1Char('0'))},
                                {"extension", ".txt"},
                                {"url", QJsonValue::Null}});
    return QJsonDocument(QJsonObject{{"status", 200}, {"message", "ok"}, {"body", list}})
        .toJson(QJsonDocument::Compact);
}

struct Steps {
    double worstMs = 0;
    double medianMs = 0;
    int count = 0;
};

struct Figures {
    double shownMs = 0;
    Steps page;  // a page at a time, as the scroll bar's track moves it
    Steps wheel; // a wheel notch at a time
};

// Scrolled from the top to the end in steps of `step` pixels, each step painted.
template <typename View> Steps scrollThrough(View &view, int step) {
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(0);
    view.viewport()->repaint();
    QList<double> steps;
    QElapsedTimer timer;
    while (bar->value() < bar->maximum()) {
        timer.restart();
        bar->setValue(bar->value() + step);
        view.viewport()->repaint();
        steps.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(steps.begin(), steps.end());
    Steps s;
    s.count = int(steps.size());
    s.worstMs = steps.isEmpty() ? 0 : steps.last();
    s.medianMs = steps.isEmpty() ? 0 : steps[steps.size() / 2];
    return s;
}

template <typename View> Figures measure(const QByteArray &reply) {
    Figures f;
    QWidget window;
    window.resize(1280, 800);
    FileListModel model;
    View view(model, &window);
    view.setGeometry(window.rect());
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    // What the page does with a reply: read the envelope, make the entries, hand them to the model, paint.
    const QJsonArray body = QJsonDocument::fromJson(reply).object().value(QStringLiteral("body")).toArray();
    QList<cloud::FileItem> items;
    items.reserve(body.size());
    for (const QJsonValue &value : body)
        items.append(cloud::FileItem::fromServerFile(cloud::ServerFile::fromJson(value.toObject()),
                                                     QStringLiteral("/crowded/")));
    model.setFiles(items);
    view.viewport()->repaint();
    f.shownMs = timer.nsecsElapsed() / 1e6;

    f.page = scrollThrough(view, view.verticalScrollBar()->pageStep());
    f.wheel = scrollThrough(view, QApplication::wheelScrollLines() * view.verticalScrollBar()->singleStep());
    return f;
}

struct DialogFigures {
    double shownMs = 0;
    double removedMs = 0;
};

DialogFigures measureDeleteDialog() {
    DialogFigures f;
    QWidget window;
    window.resize(1280, 800);
    OverlayHost host(&window);
    window.show();
    QCoreApplication::processEvents();
    ApiService api(QStringLiteral("http://127.0.0.1:9/api"));
    QList<cloud::DeleteEntry> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        entries.append({QStringLiteral("chunk-%1.txt").arg(i, 5, 10, QLatin1Char('0')), i % 10 == 0});

    QElapsedTimer timer;
    timer.start();
    QPointer dialog = new cloud::DeleteConfirmationDialog(&window, api, QStringLiteral("s1"),
                                                          QStringLiteral("/crowded/"), entries, {});
    dialog->open();
    if (!spin([&] { return dialog && dialog->isVisible(); }, 60000))
        return f;
    window.repaint();
    f.shownMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    delete dialog;
    QCoreApplication::processEvents();
    f.removedMs = timer.nsecsElapsed() / 1e6;
    return f;
}

void report(const char *name, const Figures &f) {
    std::printf("%s: shown %.1f ms (limit 100); %d page steps, median %.2f ms, worst %.2f ms (limit 16); "
                "%d wheel steps, median %.2f ms, worst %.2f ms (limit 16)\n",
                name, f.shownMs, f.page.count, f.page.medianMs, f.page.worstMs, f.wheel.count, f.wheel.medianMs,
                f.wheel.worstMs);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppStyle::applyTheme(ThemeProvider::instance().theme());
    const QByteArray reply = listingReply();
    // One warm-up so the icon cache and fonts are not counted against the first view.
    measure<FileGridView>(reply);
    const Figures grid = measure<FileGridView>(reply);
    const Figures list = measure<FileListView>(reply);
    measureDeleteDialog();
    const DialogFigures dialog = measureDeleteDialog();
    report("grid", grid);
    report("list", list);
    std::printf("delete dialog, %d entries: shown %.1f ms (limit 100); removed %.1f ms (limit 100)\n", kEntries,
                dialog.shownMs, dialog.removedMs);
    const auto within = [](const Figures &f) {
        return f.shownMs <= 100 && f.page.worstMs <= 16 && f.wheel.worstMs <= 16;
    };
    const bool ok =
        within(grid) && within(list) && dialog.shownMs > 0 && dialog.shownMs <= 100 && dialog.removedMs <= 100;
    return ok ? 0 : 1;
}
