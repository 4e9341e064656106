// Colours as the windows give them: Windows values with blue in the high byte
// (0xFDF4EE is red 0xEE, green 0xF4, blue 0xFD; 255 is red).
#pragma once

#include <QColor>

inline QColor windowsColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
