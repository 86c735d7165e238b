// Pictures held in a TBlob. Kept apart from the framework because it needs QtGui.
#pragma once

#include "Compartilhados/ORM/vxBlob.h"

#include <QImage>

// Puts the held picture into APicture, recognised by its leading bytes (bitmap, JPEG, TIFF, PNG, GIF, icon).
// An empty blob clears the picture. An unrecognised or too short value raises "Invalid image"; a picture that
// cannot be loaded raises a clear error. On any error APicture is left as it was.
void ToPicture(const TBlob& blob, QImage& APicture, bool ACompression);
// Loads the held bytes as a bitmap file, without any signature test; an empty blob clears the bitmap.
void ToBitmap(const TBlob& blob, QImage& ABitmap, bool ACompression);
