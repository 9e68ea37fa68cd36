#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

namespace reelyard {

// File names cross between Qt and the framework in the local 8-bit encoding.
inline std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

inline QString toText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

inline QString toText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

inline std::string toUtf8(const QString& text) {
    return text.toStdString();
}

} // namespace reelyard
