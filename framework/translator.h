// A Qt translator answering from a translation description file.
#pragma once

#include "framework/quick_translator.h"

#include <QTranslator>

namespace velmoric {

class Translator : public QTranslator {
    Q_OBJECT

public:
    // Loads the description at path with its includes; a bad file leaves the translator empty.
    explicit Translator(const QString &path, QObject *parent = nullptr);

    // The plural count has no meaning for description files and is ignored.
    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

private:
    static constexpr int includeDepth = 5;

    static QuickTranslator load(const QString &path);

    const QuickTranslator m_core;
};

} // namespace velmoric
