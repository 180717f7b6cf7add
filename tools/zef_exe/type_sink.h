// Where zef.exe hands every type it has read; a database writer is one more sink.
#pragma once

#include <QString>

class ZefType;

class TypeSink {
public:
    virtual ~TypeSink() = default;

    // moduleName is the file name of the module that holds type. False, with
    // error set, when the type could not be taken; the tool then fails.
    virtual bool take(const QString &moduleName, const ZefType &type, QString &error) = 0;
};
