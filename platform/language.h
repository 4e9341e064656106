// The program speaks Chinese: Qt's own dialogs (file, print, colour, message boxes) through
// Qt's translations, and the widgets' month and day names through a Chinese locale. The formats
// the windows give (yyyy-MM-dd, two decimals) are their own and stay as they are.
#pragma once

class QCoreApplication;

// Installs Qt's Chinese translations from Qt's translations folder, a few texts they lack, and
// makes Chinese (China) the default locale. False when Qt's translations could not be loaded
// (the program goes on; Qt's dialogs then speak English).
bool useChineseLanguage(QCoreApplication &app);
