// Writes JSON text in the editor's file layout, value by value, straight into a byte buffer.
#include "json_writer.h"

#include "exact_number.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The longest escape, \u00XX.
constexpr std::size_t maxEscapedSize = 6;

// The bytes Boost.JSON's serializer escapes inside a string: control
// characters, '"' and '\\'. Bytes of 0x80 and above are UTF-8, copied as they are.
struct EscapeTable {
    // Zero-initialised, so only the bytes the constructor marks are escaped; indexing by an
    // unsigned char keeps any byte within the 256 entries.
    bool escaped[256] = {};
    // Being constexpr, the table is built at compile time and needs no start-up code.
    constexpr EscapeTable() {
        for (int byte = 0; byte < 0x20; ++byte)
            escaped[byte] = true;
        escaped[int('"')] = true;
        escaped[int('\\')] = true;
    }
};
constexpr EscapeTable escapeTable;

char *putEscape(char *out, unsigned char byte) {
    static const char hex[] = "0123456789abcdef";
    *out++ = '\\';
    switch (byte) {
    case '"':
        *out++ = '"';
        break;
    case '\\':
        *out++ = '\\';
        break;
    case '\b':
        *out++ = 'b';
        break;
    case '\f':
        *out++ = 'f';
        break;
    case '\n':
        *out++ = 'n';
        break;
    case '\r':
        *out++ = 'r';
        break;
    case '\t':
        *out++ = 't';
        break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hex[byte >> 4];
        *out++ = hex[byte & 0xF];
        break;
    }
    return out;
}

#ifdef __SSE2__
// Most text needs no escape: it is checked and copied a block at a time.
constexpr int blockBytes = 16;
// Eight UTF-16 code units fill the same 16 bytes as blockBytes.
constexpr int blockChars = 8;

// A bit set for each byte of the block that is escaped.
int escapedBytes(__m128i block) {
    // A byte is a control character when its unsigned maximum with 0x1f is still 0x1f. For 0x0a
    // the maximum is 0x1f, so it is marked; for 0x41 the maximum is 0x41, so it is not. UTF-8
    // bytes of 0x80 and above also compare above 0x1f, so they pass through unmarked.
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(block, lastControl), lastControl);
    const __m128i quote = _mm_cmpeq_epi8(block, _mm_set1_epi8('"'));
    const __m128i backslash = _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'));
    return _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash)));
}

// True when each of the block's eight UTF-16 code units is ASCII.
bool isAscii(__m128i block) {
    // Masking with 0xff80 leaves zero only for units below 0x80. The 16-bit compare sets both
    // bytes of each lane, so all eight units being ASCII gives the full mask 0xffff.
    const __m128i high = _mm_and_si128(block, _mm_set1_epi16(short(0xff80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xffff;
}
#endif

// Only for code units from 0x80 up that are not surrogates: two bytes below 0x800, else three. For
// 0xe9, 0xc0|3 gives 0xc3 and 0x80|0x29 gives 0xa9.
char *putUtf8(char *out, ushort code) {
    if (code < 0x800) {
        *out++ = char(0xc0 | (code >> 6));
    } else {
        *out++ = char(0xe0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3f));
    }
    *out++ = char(0x80 | (code & 0x3f));
    return out;
}

// The text quoted and escaped at out, which has room for its longest escape; returns the end.
char *putQuoted(char *out, std::string_view text) {
    *out++ = '"';
    const char *in = text.data();
    const char *const end = in + text.size();
#ifdef __SSE2__
    while (end - in >= blockBytes) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        // The whole block is stored before the first escape is known; bytes after that escape are
        // overwritten by later output. At least 16 input bytes remain here, and the caller
        // reserves six output bytes per input byte, so the 16-byte store stays inside the reserved
        // room.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), block);
        const int escaped = escapedBytes(block);
        // The lowest set bit is the first escaped byte. With escaped equal to 0b100, bytes 0 and 1
        // are kept, byte 2 is escaped, and the next block loads from byte 3. Each pass handles at
        // most one escape.
        const int plain = escaped ? __builtin_ctz(unsigned(escaped)) : blockBytes;
        in += plain;
        out += plain;
        if (escaped)
            out = putEscape(out, static_cast<unsigned char>(*in++));
    }
#endif
    // Handles the tail of fewer than 16 bytes, or the whole text when SSE2 is absent.
    for (; in != end; ++in) {
        const auto code = static_cast<unsigned char>(*in);
        if (escapeTable.escaped[code])
            out = putEscape(out, code);
        else
            *out++ = *in;
    }
    *out++ = '"';
    return out;
}

} // namespace

inline char *JsonWriter::room(std::size_t size) {
    if (std::size_t(m_end - m_cursor) < size)
        grow(size);
    return m_cursor;
}

// The buffer at least doubles, with 4096 bytes as the floor. An empty writer asking for 10 bytes
// gets 4096; a full 4096-byte buffer needing 100 more gets 8192. The QByteArray holds the whole
// capacity until finish trims it.
void JsonWriter::grow(std::size_t size) {
    const std::size_t used = std::size_t(m_cursor - m_begin);
    const std::size_t capacity =
        std::max({used + size, 2 * std::size_t(m_end - m_begin), std::size_t(4096)});
    // QByteArray leaves the new bytes uninitialised, unlike std::string.
    m_text.resize(int(capacity));
    // resize may move the data, so all three pointers are derived again; a pointer returned by
    // room is valid only until the next growth.
    m_begin = m_text.data();
    m_cursor = m_begin + used;
    m_end = m_begin + capacity;
}

JsonWriter::JsonWriter(int capacity) {
    if (capacity > 0)
        grow(std::size_t(capacity));
}

inline void JsonWriter::put(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    m_cursor += text.size();
}

// m_separator starts with ",\n" and goes on with the indentation. The second member of a top-level
// object therefore gets ",\n\t", and the first member gets just "\t".
inline std::string_view JsonWriter::nextSeparator() const {
    // The first member or element follows its bracket's line break directly.
    return std::string_view(m_separator).substr(m_first ? 2 : 0);
}

void JsonWriter::separate() {
    put(nextSeparator());
    m_first = false;
}

// A space at the end means the innermost open container is an array, whose values need their own
// line. In an object, key has already written the separator. At the top level, the trailing '\n'
// of ",\n" writes nothing.
void JsonWriter::beginValue() {
    if (m_separator.back() == ' ')
        separate();
}

void JsonWriter::close(char bracket) {
    // Drops the comma. Closing a top-level object after the TAB is removed writes "\n}"; an empty
    // object thus becomes "{\n" then "\n}". Clearing m_first gives the next sibling its comma.
    put(std::string_view(m_separator).substr(1));
    *room(1) = bracket;
    ++m_cursor;
    m_first = false;
}

void JsonWriter::beginObject() {
    beginValue();
    put("{\n");
    m_separator += '\t';
    m_first = true;
}

void JsonWriter::endObject() {
    // Must pair with beginObject, since it removes the TAB that call appended; endArray likewise
    // removes exactly four characters.
    m_separator.pop_back();
    close('}');
}

void JsonWriter::beginArray() {
    beginValue();
    put("[\n");
    m_separator += "    ";
    m_first = true;
}

void JsonWriter::endArray() {
    m_separator.resize(m_separator.size() - 4);
    close(']');
}

void JsonWriter::key(std::string_view name) {
    // The line of every member: reserved and written in one go.
    const std::string_view separator = nextSeparator();
    // The 5 covers the two quotes and " : ", and six bytes are reserved per name byte for the
    // worst escape.
    char *out = room(separator.size() + name.size() * maxEscapedSize + 5);
    std::memcpy(out, separator.data(), separator.size());
    out = putQuoted(out + separator.size(), name);
    std::memcpy(out, " : ", 3);
    m_cursor = out + 3;
    m_first = false;
}

void JsonWriter::string(std::string_view text) {
    beginValue();
    appendString(text);
}

void JsonWriter::string(const QString &text) {
    beginValue();
    const auto *in = reinterpret_cast<const ushort *>(text.constData());
    const ushort *const end = in + text.size();
    // Room for the longest escape of each code unit, which is longer than its UTF-8.
    char *out = room(std::size_t(text.size()) * maxEscapedSize + 2);
    *out++ = '"';
    while (in != end) {
#ifdef __SSE2__
        while (end - in >= blockChars) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            if (!isAscii(block))
                break;
            const __m128i bytes = _mm_packus_epi16(block, _mm_setzero_si128());
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), bytes);
            // The upper eight packed bytes are zeros, which escapedBytes would mark as control
            // characters, so only the low eight bits count.
            const int escaped = escapedBytes(bytes) & 0xff;
            const int plain = escaped ? __builtin_ctz(unsigned(escaped)) : blockChars;
            in += plain;
            out += plain;
            if (escaped)
                out = putEscape(out, static_cast<unsigned char>(*in++));
        }
        // Without this break, the scalar step would read one code unit past the end when the block
        // loop consumed everything.
        if (in == end)
            break;
#endif
        const ushort code = *in++;
        if (code < 0x80) {
            if (escapeTable.escaped[code])
                out = putEscape(out, static_cast<unsigned char>(code));
            else
                *out++ = char(code);
        } else if (!QChar::isSurrogate(code)) {
            out = putUtf8(out, code);
        } else {
            // A surrogate, paired or not: QString's own conversion, from the start of the string.
            const QByteArray utf8 = text.toUtf8();
            appendString(std::string_view(utf8.constData(), std::size_t(utf8.size())));
            return;
        }
    }
    *out++ = '"';
    m_cursor = out;
}

void JsonWriter::number(std::int64_t number) {
    beginValue();
    // 24 bytes hold the 20 characters of the longest 64-bit integer, sign included.
    char *out = room(24);
    m_cursor = std::to_chars(out, out + 24, number).ptr;
}

void JsonWriter::number(std::uint64_t number) {
    beginValue();
    char *out = room(24);
    m_cursor = std::to_chars(out, out + 24, number).ptr;
}

void JsonWriter::number(int number) {
    this->number(std::int64_t(number));
}

void JsonWriter::number(double number) {
    beginValue();
    char *out = room(ExactNumber::maxTextSize);
    // format returns the count of characters written, which moves the cursor past them.
    m_cursor = out + ExactNumber::format(number, out);
}

void JsonWriter::boolean(bool flag) {
    beginValue();
    put(flag ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::null() {
    beginValue();
    put("null");
}

// Walks the tree depth first, keeping object members in their stored order and routing each kind
// to its overload.
void JsonWriter::value(const boost::json::value &value) {
    switch (value.kind()) {
    case boost::json::kind::object:
        beginObject();
        for (const auto &member : value.get_object()) {
            key(std::string_view(member.key().data(), member.key().size()));
            this->value(member.value());
        }
        endObject();
        break;
    case boost::json::kind::array:
        beginArray();
        for (const auto &element : value.get_array())
            this->value(element);
        endArray();
        break;
    case boost::json::kind::string:
        string(std::string_view(value.get_string().data(), value.get_string().size()));
        break;
    case boost::json::kind::int64:
        number(value.get_int64());
        break;
    case boost::json::kind::uint64:
        number(value.get_uint64());
        break;
    case boost::json::kind::double_:
        number(value.get_double());
        break;
    case boost::json::kind::bool_:
        boolean(value.get_bool());
        break;
    case boost::json::kind::null:
        null();
        break;
    }
}

void JsonWriter::appendString(std::string_view text) {
    m_cursor = putQuoted(room(text.size() * maxEscapedSize + 2), text);
}

// The newline is written first, so the trim keeps it. For example, 300 bytes of text in a
// 4096-byte buffer become 301 bytes. m_text is moved out, so nothing may be written afterwards.
QByteArray JsonWriter::finish() {
    put("\n");
    m_text.resize(int(m_cursor - m_begin));
    return std::move(m_text);
}

void JsonWriter::member(std::string_view name, const QString &text) {
    key(name);
    string(text);
}

void JsonWriter::member(std::string_view name, bool flag) {
    key(name);
    boolean(flag);
}

// The int overload forwards to the int64 one.
void JsonWriter::member(std::string_view name, int number) {
    key(name);
    this->number(number);
}
