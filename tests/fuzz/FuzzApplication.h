#pragma once

#include <QGuiApplication>

// Picture decoding needs Qt's image plugins and fonts: one application for
// the whole run, on the offscreen platform.
inline void StartFuzzApplication(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication Application(*argc, *argv);
}
