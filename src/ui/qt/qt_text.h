#pragma once
// Text between the model (UTF-8, Windows line ends "\r\n") and Qt (QString, "\n").
#include <QColor>
#include <QString>
#include <string>

#include "ui/control.h"

namespace ui {

inline QString to_qstring(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string to_utf8(const QString& text) {
    return text.toStdString();
}

// For display: "\r\n" becomes one line break.
inline QString to_display_text(const std::string& text) {
    QString q = to_qstring(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

// What a multi-line box holds, as the program reads it: every line break is "\r\n".
inline std::string from_display_text(const QString& text) {
    QString q = text;
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return to_utf8(q);
}

// Colours are Windows values 0x00BBGGRR.
inline QColor to_qcolor(Colour c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace ui
