#pragma once

#include <QPixmap>

class QWidget;

namespace kivo {

// Slides what an area showed (a picture taken before it changed) out to one side while its new content
// slides in from the other. The area is already in its final state underneath: pointer events pass
// through the moving pictures, which go when the slide ends.
void slideTransition(QWidget *area, const QPixmap &before, int direction, int durationMs = 200);

} // namespace kivo
