#include "api/file/file_api.h"
#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/front_toaster.h"

#include "controls/app_button.h"
#include "dialogs/image_picker_dialog.h"
#include "overlay/overlay_host.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "tooltips/custom_tooltip.h"
#include "utils/start_detached.h"

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorosignal.h>

using namespace kivo;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;
using kivo::test::FakeSession;
using kivo::test::RecordingToasts;

// Holds an upload until the test lets it finish.
class UploadGate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

class TestImagePickerDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    OverlayHost *host = nullptr;
    QTemporaryDir dir;
    QList<QJsonObject> selections;
    QList<QByteArray> uploads;
    QStringList filters;
    kivo::test::FrontToaster toaster;
    ImagePickerDialog::Source source;

    QString picture(const QString &name, QSize size, const char *format = "PNG") {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = dir.filePath(name);
        image.save(path, format);
        return path;
    }

    void chooseFile(const QString &path) {
        source.chooseFile = [this, path](QWidget *, const QString &filter) {
            filters.append(filter);
            return path;
        };
    }
    void replyWith(std::optional<QJsonValue> reply) {
        source.upload = [this, reply](QByteArray bytes) -> QCoro::Task<std::optional<QJsonValue>> {
            uploads.append(bytes);
            co_return reply;
        };
    }
    void openCropper(double aspect = 1.0) {
        startDetached(ImagePickerDialog::show(
            window.get(), source, [this](const QJsonObject &o) { selections.append(o); },
            QStringLiteral("选择一张图片"), aspect, true, true));
    }
    QWidget *cropper() const { return host->findChild<QWidget *>(QStringLiteral("imageCropperDialog")); }
    AppButton *confirm() const { return cropper()->findChild<AppButton *>(QStringLiteral("confirmButton")); }
    QToolButton *rotate(const QString &tip) const {
        for (auto *b : cropper()->findChildren<QToolButton *>())
            if (auto *t = b->findChild<CustomTooltip *>(); t && t->message() == tip)
                return b;
        return nullptr;
    }

    static QCoro::Task<std::optional<QJsonValue>> uploadTo(FileApi files, QByteArray bytes) {
        co_return co_await files.uploadImageData(std::move(bytes));
    }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        host = new OverlayHost(window.get());
        window->show();
        selections.clear();
        uploads.clear();
        filters.clear();
        source.toasts = &toaster;
    }
    void cleanup() {
        window.reset();
        source = {};
    }

    void quarterTurns() {
        chooseFile(picture("a.png", {80, 60}));
        openCropper();
        QTRY_VERIFY(cropper() && cropper()->isVisible());
        auto *view = cropper()->findChild<QWidget *>(QStringLiteral("cropView"));
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(rotate(QStringLiteral("向右旋转90°")), Qt::LeftButton);
        QCOMPARE(view->property("quarterTurns").toInt(), 0);
        QTest::mouseClick(rotate(QStringLiteral("向左旋转90°")), Qt::LeftButton);
        QCOMPARE(view->property("quarterTurns").toInt(), 3);
    }

    void cropIsARectangleOfTheAspectRatio_data() {
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QSize>("cropped");
        QTest::newRow("square") << 1.0 << QSize(600, 600);
        QTest::newRow("banner") << 16.0 / 9.0 << QSize(800, 450);
    }
    void cropIsARectangleOfTheAspectRatio() {
        QFETCH(double, aspect);
        QFETCH(QSize, cropped);
        chooseFile(picture("b.png", {800, 600}));
        replyWith(QJsonValue(QJsonObject{{"savePath", "p/1.png"}, {"previewPath", "https://127.0.0.1/p/1.png"}}));
        openCropper(aspect);
        QTRY_VERIFY(cropper() && cropper()->isVisible());
        QTest::mouseClick(rotate(QStringLiteral("向右旋转90°")), Qt::LeftButton); // turns the view only
        QTest::mouseClick(confirm(), Qt::LeftButton);
        QTRY_COMPARE(selections.size(), 1);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(QImage::fromData(uploads[0]).size(), cropped);
        QCOMPARE(selections[0].value("previewPath").toString(), QStringLiteral("https://127.0.0.1/p/1.png"));
        QTRY_VERIFY(!cropper());
        QCOMPARE(filters, QStringList{QStringLiteral("图片 (*.png *.jfif *.jpeg *.pjp *.pjpeg *.jpg)")});
    }

    // The picker keeps the source it was opened with: nothing is shared between callers.
    void uploadsThroughTheSourceItWasOpenedWith() {
        chooseFile(picture("g.png", {40, 40}));
        replyWith(QJsonValue(QStringLiteral("first.png")));
        openCropper();
        QTRY_VERIFY(cropper() && cropper()->isVisible());
        int otherUploads = 0;
        source.upload = [&otherUploads](QByteArray) -> QCoro::Task<std::optional<QJsonValue>> {
            ++otherUploads;
            co_return QJsonValue(QStringLiteral("other.png"));
        };
        QTest::mouseClick(confirm(), Qt::LeftButton);
        QTRY_COMPARE(selections.size(), 1);
        QCOMPARE(selections[0].value("savePath").toString(), QStringLiteral("first.png"));
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(otherUploads, 0);
    }

    // An upload to the app's server posts the cropped picture; the picker outlives the caller's copy.
    void serverUploadPostsThePicture() {
        FakeApiServer server;
        QVERIFY(server.listen());
        server.setReply("POST", "/file/upload", FakeReply::ok(QJsonObject{{"savePath", "s/1.png"}}));
        ApiService api(server.baseUrl());
        FakeSession session;
        session.storedToken = QStringLiteral("tok");
        api.setSession(&session);
        chooseFile(picture("s.png", {40, 40}));
        source.upload = [files = FileApi(api)](QByteArray bytes) { return uploadTo(files, std::move(bytes)); };
        openCropper();
        source = {};
        QTRY_VERIFY(cropper() && cropper()->isVisible());
        QTest::mouseClick(confirm(), Qt::LeftButton);
        QTRY_COMPARE(selections.size(), 1);
        QCOMPARE(selections[0].value("savePath").toString(), QStringLiteral("s/1.png"));
        QCOMPARE(server.requestCount("/file/upload"), 1);
    }

    void singleValueReplyIsBothPaths() {
        chooseFile(picture("c.png", {40, 40}));
        replyWith(QJsonValue(QStringLiteral("a/b.png")));
        openCropper();
        QTRY_VERIFY(cropper() && cropper()->isVisible());
        QTest::mouseClick(confirm(), Qt::LeftButton);
        QTRY_COMPARE(selections.size(), 1);
        QCOMPARE(selections[0], (QJsonObject{{"savePath", "a/b.png"}, {"previewPath", "a/b.png"}}));
    }

    void failedUploadKeepsTheCropperOpen_data() {
        QTest::addColumn<int>("kind"); // 0 refused, 1 not sent, 2 request failed
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("refused") << 0 << QStringList{QStringLiteral("图片上传失败，请重试")};
        QTest::newRow("not sent") << 1 << QStringList{QStringLiteral("图片上传失败，请重试")};
        QTest::newRow("request failed") << 2 << QStringList{};
    }
    void failedUploadKeepsTheCropperOpen() {
        QFETCH(int, kind);
        QFETCH(QStringList, toasts);
        RecordingToasts recorded;
        chooseFile(picture("d.png", {40, 40}));
        source.upload = [kind](QByteArray) -> QCoro::Task<std::optional<QJsonValue>> {
            if (kind == 2)
                throw NetworkError(QStringLiteral("连接被拒绝"));
            co_return kind == 0 ? std::optional<QJsonValue>(QJsonValue(false)) : std::nullopt;
        };
        openCropper();
        QTRY_VERIFY(cropper() && cropper()->isVisible());
        QTest::mouseClick(confirm(), Qt::LeftButton);
        QTRY_VERIFY(confirm()->isActive());
        QCOMPARE(confirm()->accessibleName(), QStringLiteral("确定"));
        QVERIFY(cropper()->isVisible());
        QVERIFY(!cropper()->findChild<QWidget *>(QStringLiteral("processingCover"))->isVisible());
        QCOMPARE(recorded.texts(ToastType::error), toasts);
        QVERIFY(selections.isEmpty());
    }

    void closingDuringTheUploadHandsNothingOver() {
        UploadGate gate;
        chooseFile(picture("e.png", {40, 40}));
        source.upload = [&gate](QByteArray) -> QCoro::Task<std::optional<QJsonValue>> {
            co_await qCoro(&gate, &UploadGate::opened);
            co_return QJsonValue(QStringLiteral("x.png"));
        };
        openCropper();
        QTRY_VERIFY(cropper() && cropper()->isVisible());
        QTest::mouseClick(confirm(), Qt::LeftButton);
        QVERIFY(!confirm()->isActive());
        QCOMPARE(confirm()->accessibleName(), QStringLiteral("处理中..."));
        QVERIFY(cropper()->findChild<QWidget *>(QStringLiteral("processingCover"))->isVisible());
        QVERIFY(!rotate(QStringLiteral("向左旋转90°"))->isEnabled());
        QTest::mouseClick(cropper()->findChild<QWidget *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!cropper());
        emit gate.opened();
        // A second crop, whose upload ends at once, hands its picture over after anything the first would have.
        replyWith(QJsonValue(QStringLiteral("second.png")));
        openCropper();
        QTRY_VERIFY(cropper() && cropper()->isVisible());
        QTest::mouseClick(confirm(), Qt::LeftButton);
        QTRY_COMPARE(selections.size(), 1);
        QCOMPARE(selections.first().value("savePath").toString(), QStringLiteral("second.png"));
    }

    void staticOnlySkipsTheOptions() {
        chooseFile(QString()); // cancelled
        openCropper();
        QTest::qWait(0);
        QVERIFY(!host->findChild<QWidget *>(QStringLiteral("imagePickerOptions")));
        QVERIFY(!cropper());
        QCOMPARE(filters.size(), 1);
    }

    void gifIsUploadedUnchanged_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("uploaded") << true;
        QTest::newRow("refused") << false;
    }
    void gifIsUploadedUnchanged() {
        QFETCH(bool, accepted);
        RecordingToasts recorded;
        const QString path = picture("f.gif", {30, 30}, "PNG");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        chooseFile(path);
        replyWith(accepted ? std::optional<QJsonValue>(QJsonValue(QStringLiteral("g.gif")))
                           : std::optional<QJsonValue>(QJsonValue(false)));
        startDetached(ImagePickerDialog::show(
            window.get(), source, [this](const QJsonObject &o) { selections.append(o); },
            QStringLiteral("选择一张图片")));
        auto *options = host->findChild<QWidget *>(QStringLiteral("imagePickerOptions"));
        QVERIFY(options);
        QTest::mouseClick(options->findChild<QWidget *>(QStringLiteral("gifCard")), Qt::LeftButton);
        QTRY_COMPARE(uploads.size(), 1);
        QCOMPARE(uploads[0], original);
        QCOMPARE(filters, QStringList{QStringLiteral("GIF (*.gif)")});
        QTRY_VERIFY(!host->findChild<QWidget *>(QStringLiteral("gifUploadDialog")));
        if (accepted) {
            QCOMPARE(selections.size(), 1);
            QCOMPARE(selections[0].value("savePath").toString(), QStringLiteral("g.gif"));
        } else {
            QVERIFY(selections.isEmpty());
            QCOMPARE(recorded.texts(ToastType::error), QStringList{QStringLiteral("GIF上传失败，请重试")});
        }
    }

    void gifProgressGoesWhenThePageLeavesDuringTheUpload() {
        UploadGate gate;
        chooseFile(picture("h.gif", {30, 30}, "PNG"));
        source.upload = [&gate](QByteArray) -> QCoro::Task<std::optional<QJsonValue>> {
            co_await qCoro(&gate, &UploadGate::opened);
            co_return QJsonValue(QStringLiteral("h.gif"));
        };
        auto *page = new QWidget(window.get());
        page->resize(400, 300);
        page->show();
        startDetached(ImagePickerDialog::show(
            page, source, [this](const QJsonObject &o) { selections.append(o); }, QStringLiteral("选择一张图片")));
        auto *options = host->findChild<QWidget *>(QStringLiteral("imagePickerOptions"));
        QVERIFY(options);
        QTest::mouseClick(options->findChild<QWidget *>(QStringLiteral("gifCard")), Qt::LeftButton);
        QTRY_VERIFY(host->findChild<QWidget *>(QStringLiteral("gifUploadDialog")));
        page->hide();
        emit gate.opened();
        QTRY_VERIFY(!host->findChild<QWidget *>(QStringLiteral("gifUploadDialog")));
        QVERIFY(selections.isEmpty());
    }

    void showEndsWhenTheOptionDialogCloses_data() {
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("the barrier") << "barrier";
        QTest::newRow("the close button") << "closeButton";
        QTest::newRow("a chosen card") << "gifCard";
    }
    void showEndsWhenTheOptionDialogCloses() {
        QFETCH(QString, closedBy);
        chooseFile(QString()); // the chosen flow's file dialog is cancelled
        auto showing = ImagePickerDialog::show(
            window.get(), source, [](const QJsonObject &) {}, QStringLiteral("选择横幅图片"));
        QPointer<QWidget> options = host->findChild<QWidget *>(QStringLiteral("imagePickerOptions"));
        QVERIFY(options);
        QTRY_VERIFY(options->isVisible());
        QVERIFY(!showing.isReady());
        if (closedBy == QLatin1String("barrier"))
            QTest::mouseClick(options, Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseClick(options->findChild<QWidget *>(closedBy), Qt::LeftButton);
        QTRY_VERIFY(showing.isReady());
        QTRY_VERIFY(!options);
    }
};

KIVO_TEST(TestImagePickerDialog)
#include "test_image_picker_dialog.moc"
