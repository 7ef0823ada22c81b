#pragma once
#include <QString>

// The file that Path names, its name matched without regard to case inside its
// folder: templates and pictures are named ".fr3" and ".Fr3", "bg.jpg" and
// "BG.JPG" alike, and the program runs on file systems that tell them apart. An
// exact match wins. Empty when the folder holds no such file.
QString FindFileNoCase(const QString& path);
