#pragma once

#include <QString>

// Where the interactive T/S guide lives, relative to the program's folder.
inline const char* const kGuideRelativePath = "Resources/Thiele-Small Report (interactive).html";

// The guide beside the program's folder `appDir`, or one folder up; empty
// when it is in neither place.
QString findGuide(const QString& appDir);
