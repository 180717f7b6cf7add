// Turns the byte chunks of one output channel of a tool into text.
#include "chunk_decoder.h"

#include <QTextCodec>
#include <QTextDecoder>

ChunkDecoder::ChunkDecoder() {
    reset();
}

ChunkDecoder::~ChunkDecoder() = default;

QString ChunkDecoder::decode(const QByteArray &chunk) {
    const int zero = chunk.indexOf('\0');
    return m_decoder->toUnicode(zero < 0 ? chunk : chunk.left(zero));
}

void ChunkDecoder::reset() {
    m_decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
}
