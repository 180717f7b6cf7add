// The pieces the JSON documents zef.exe writes for programs share.
#include "tool_json.h"

#include <QJsonArray>

namespace ToolJson {

QStringList texts(const QJsonValue &value) {
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

} // namespace ToolJson
