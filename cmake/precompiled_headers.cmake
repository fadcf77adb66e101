# Precompiled headers: most of a compile is spent parsing Qt and QCoro headers, the same in every file.
set(KIVO_PCH_CORE
  <QString> <QStringList> <QList> <QHash> <QObject> <QPointer> <QVariant> <QUrl> <QDebug> <QDateTime>
  <QJsonObject> <QJsonArray> <QJsonDocument> <QJsonValue> <QTimer>
  <qcoro/qcorotask.h>
  <optional> <functional> <memory> <vector>)
set(KIVO_PCH_UI ${KIVO_PCH_CORE}
  <QWidget> <QPainter> <QPainterPath> <QVBoxLayout> <QHBoxLayout> <QLabel> <QMouseEvent> <QKeyEvent>
  <QToolButton> <QVariantAnimation> <QColor> <QEvent>)
set(KIVO_PCH_TESTS ${KIVO_PCH_UI} <QTest> <QSignalSpy> <generous_waits.h>)

function(kivo_precompile target list)
  if(KIVO_PCH)
    target_precompile_headers(${target} PRIVATE ${${list}})
  endif()
endfunction()

# A target that parses the same headers as another with the same flags takes that one's precompiled header
# instead of building its own.
function(kivo_reuse_precompiled target from)
  if(KIVO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
