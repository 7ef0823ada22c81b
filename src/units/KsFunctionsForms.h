#pragma once
// The shared functions that need Qt's pictures: the logo scaling.
#include "units/KsFunctions.h"
#include <QByteArray>
#include <QString>

// Picture must hold a JPEG image: it is scaled so that its longer side is MaxSize
// pixels (enlarged when smaller) and re-encoded as JPEG at the library's default
// quality. Anything else raises EKsError and leaves Picture unchanged, as does a
// picture too large to decode in memory (SJpegTooLarge, with its size).
void ResizeJpeg(QByteArray& picture, int maxSize);
extern const QString SNotJpeg;      // the message of that error
extern const QString SJpegTooLarge; // "%1" is the size in pixels
