// The pieces the JSON documents zef.exe writes for programs (plans, comparisons) share.
#pragma once

#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

namespace ToolJson {

// The texts of an array; any other value gives none.
QStringList texts(const QJsonValue &value);

// An enumeration's values are written by name: names lists them in the order of the values.
template <typename Enum, std::size_t N>
QLatin1String nameOf(const std::array<QLatin1String, N> &names, Enum value) {
    return names.at(static_cast<std::size_t>(value));
}

// False, leaving value alone, for a name that is not among names.
template <typename Enum, std::size_t N>
bool valueOf(const std::array<QLatin1String, N> &names, const QString &name, Enum &value) {
    for (std::size_t index = 0; index < N; ++index) {
        if (name == names[index]) {
            value = static_cast<Enum>(index);
            return true;
        }
    }
    return false;
}

} // namespace ToolJson
