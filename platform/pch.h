// Precompiled header (off unless ETIQUETA_PCH is set): a few class headers nearly every file includes. The
// whole-module headers made a header larger than the work it saved and kept ccache from caching.
#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
