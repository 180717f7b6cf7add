// Kind codes of metadata nodes, their colours and the built-in type names.
#include "meta/meta_node_kind.h"

// The code is cast to the enum unchecked; Integer, Double, String and unknown codes fall to the
// default case and get an invalid colour, which means no row background.
QColor metaNodeKindColor(int kind) {
    switch (static_cast<MetaNodeKind>(kind)) {
    case MetaNodeKind::DateTime:
        return QColor(Qt::darkCyan);
    case MetaNodeKind::Uuid:
        // This blue is half transparent, so its readable text colour is worked out as seen over
        // white.
        return QColor(0, 0, 255, 127);
    case MetaNodeKind::Bool:
        return QColor(Qt::cyan);
    case MetaNodeKind::Dictionary:
        return QColor(Qt::green);
    case MetaNodeKind::Array:
        return QColor(Qt::yellow);
    case MetaNodeKind::Enum:
        return QColor(Qt::magenta);
    case MetaNodeKind::Struct:
        return QColor(Qt::darkGreen);
    case MetaNodeKind::Untyped:
        return QColor(Qt::darkYellow);
    default:
        return QColor();
    }
}

// The match is exact and case-sensitive: "bool" gives Bool, but "Bool" gives nothing.
std::optional<MetaNodeKind> builtinMetaKind(const QString &typeName) {
    static const struct {
        QLatin1String name;
        MetaNodeKind kind;
    } table[] = {
        {QLatin1String("array"), MetaNodeKind::Array},
        {QLatin1String("bool"), MetaNodeKind::Bool},
        {QLatin1String("uuid"), MetaNodeKind::Uuid},
        {QLatin1String("datetime"), MetaNodeKind::DateTime},
        {QLatin1String("integer"), MetaNodeKind::Integer},
        {QLatin1String("dictionary"), MetaNodeKind::Dictionary},
        {QLatin1String("enum"), MetaNodeKind::Enum},
        {QLatin1String("double"), MetaNodeKind::Double},
        {QLatin1String("string"), MetaNodeKind::String},
        {QLatin1String("struct"), MetaNodeKind::Struct},
    };
    for (const auto &entry : table) {
        if (typeName == entry.name)
            return entry.kind;
    }
    // Any other name, such as a custom type's, gives no built-in kind.
    return std::nullopt;
}
