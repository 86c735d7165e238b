// Reads layout files (JSON, millimetres; docs/layouts.md). Anything wrong throws LayoutError naming the file
// and saying where and why, so a broken layout is found when it is loaded, not when a label comes out wrong.
#pragma once

#include "platform/report/LayoutDefinition.h"

#include <QByteArray>
#include <QString>

namespace report {

class LayoutReader {
public:
    // `fileName` names the source in messages (a resource path or a file path).
    static LayoutDefinition read(const QByteArray& json, const QString& fileName);
    // Reads a file, or a compiled-in layout by its resource path (":/layouts/<Owner>/<Name>.json").
    static LayoutDefinition readFile(const QString& path);
    // Makes the compiled-in layouts readable under :/layouts (done by readFile and the registry).
    static void registerResources();
};

} // namespace report
