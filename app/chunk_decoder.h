// Turns the byte chunks of one output channel of a tool into text.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTextDecoder;

class ChunkDecoder {
public:
    ChunkDecoder();
    ~ChunkDecoder();
    ChunkDecoder(const ChunkDecoder &) = delete;
    ChunkDecoder &operator=(const ChunkDecoder &) = delete;

    // UTF-8 up to the first zero byte; a character cut between two chunks is
    // completed by the next one instead of becoming two replacement characters.
    QString decode(const QByteArray &chunk);
    void reset();

private:
    std::unique_ptr<QTextDecoder> m_decoder;
};
