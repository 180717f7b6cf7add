// Kind codes of metadata nodes, their colours and the built-in type names.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The codes are stored and compared as they stand, so they are not contiguous.
enum class MetaNodeKind : int {
    None = 0,
    Integer = 257,
    String = 258,
    Double = 259,
    DateTime = 300,
    Uuid = 301,
    Bool = 304,
    Dictionary = 305,
    Array = 306,
    Enum = 309,
    Struct = 310,
    Untyped = 311,
};

constexpr int metaKindCode(MetaNodeKind kind) {
    return static_cast<int>(kind);
}

// Background colour of a node of the given kind code; invalid for kinds that have none.
QColor metaNodeKindColor(int kind);

// Kind of one of the built-in type names ("array", "bool", ... "struct"); none for other names.
std::optional<MetaNodeKind> builtinMetaKind(const QString &typeName);
