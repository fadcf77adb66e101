#pragma once

class QWidget;

namespace kivo {

// The legend of the server states that the status chips show while hovered.
QWidget *serverStatusLegend();

} // namespace kivo
