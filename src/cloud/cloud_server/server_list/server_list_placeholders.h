#pragma once

class QWidget;

namespace kivo {

// What the list area shows while the list loads, and when the member rents no server.
QWidget *serverListSkeleton(QWidget *parent);
QWidget *noServerPlaceholder(QWidget *parent);

} // namespace kivo
