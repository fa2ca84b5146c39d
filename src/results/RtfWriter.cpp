#include "results/RtfWriter.h"

#include "results/RtfCodePage.h"

#include <cstring>
#include <vector>

namespace {

// Japanese fallbacks need the Shift-JIS code page and a Japanese font.
const QByteArray Header = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0"
                                            "{\\fonttbl{\\f0\\fnil\\fcharset128 IPAPGothic;}}\n"
                                            "\\uc1\\pard\\f0\\fs20");
const QByteArray Footer = QByteArrayLiteral("\\par\n}\n");

// The longest escape of one UTF-16 code unit: \uc2\u-32768\'hh\'hh. The
// copy of an escape's whole 16-byte text stays within this too.
constexpr qsizetype MaxEscape = 20;
// The longest of an ASCII character: \par, \tab, or a delimiter and a letter.
constexpr qsizetype MaxAscii = 4;

char *putText(char *out, const char *text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

char *putNumber(char *out, int value)
{
    char digits[12];
    int count = 0;
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

char *putHexByte(char *out, uchar byte)
{
    static const char hex[] = "0123456789abcdef";
    *out++ = '\\';
    *out++ = '\'';
    *out++ = hex[byte >> 4];
    *out++ = hex[byte & 0xF];
    return out;
}

// The escape of a UTF-16 code unit and its fallback, such as \u12354\'82\'a0,
// and how many bytes the fallback takes.
struct Escape
{
    char text[16];
    quint8 length;
    quint8 fallbackBytes;
};

const std::vector<Escape> &escapeTable()
{
    static const std::vector<Escape> table = [] {
        // Without the code page, '?' stands in for every character.
        const RtfCodePage *shiftJis = RtfCodePage::find(932);
        std::vector<Escape> escapes(0x10000);
        for (int unit = 0; unit < 0x10000; ++unit) {
            uchar bytes[2];
            const int count = shiftJis && unit >= 0x80 ? shiftJis->encode(char16_t(unit), bytes) : 0;
            Escape &escape = escapes[size_t(unit)];
            char *out = putText(escape.text, "\\u");
            out = putNumber(out, int(qint16(unit)));
            if (count == 0) {
                *out++ = '?';
            } else {
                for (int b = 0; b < count; ++b)
                    out = putHexByte(out, bytes[b]);
            }
            escape.length = quint8(out - escape.text);
            escape.fallbackBytes = quint8(count == 0 ? 1 : count);
        }
        return escapes;
    }();
    return table;
}

bool needsDelimiter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

} // namespace

namespace Rtf {

QByteArray write(const QString &text)
{
    const std::vector<Escape> &escapes = escapeTable();
    const qsizetype size = text.size();
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());

    // Written into a buffer of the largest size it can take, then cut to size.
    qsizetype bound = Header.size() + Footer.size();
    for (qsizetype i = 0; i < size; ++i)
        bound += (units[i] >= 0x20 && units[i] < 0x7F) || units[i] == u'\t' || units[i] == u'\n' ||
                         units[i] == u'\r'
                     ? MaxAscii
                     : MaxEscape;
    QByteArray document;
    document.resize(bound);
    char *const begin = document.data();
    char *out = begin;
    memcpy(out, Header.constData(), size_t(Header.size()));
    out += Header.size();

    // After a control word, a letter, digit, hyphen or space would be read as
    // part of it: such a character needs the delimiting space first.
    bool afterWord = true;
    int fallbackBytes = 1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x20 && unit < 0x7F) {
            const char c = char(unit);
            if (afterWord && needsDelimiter(c))
                *out++ = ' ';
            if (c == '\\' || c == '{' || c == '}')
                *out++ = '\\';
            *out++ = c;
            afterWord = false;
        } else if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < size && units[i + 1] == u'\n')
                ++i;
            out = putText(out, "\\par");
            afterWord = true;
        } else if (unit == u'\t') {
            out = putText(out, "\\tab");
            afterWord = true;
        } else {
            const Escape &escape = escapes[unit];
            if (escape.fallbackBytes != fallbackBytes) {
                out = putText(out, "\\uc");
                *out++ = char('0' + escape.fallbackBytes);
                fallbackBytes = escape.fallbackBytes;
            }
            memcpy(out, escape.text, sizeof escape.text);
            out += escape.length;
            afterWord = false;
        }
    }
    memcpy(out, Footer.constData(), size_t(Footer.size()));
    out += Footer.size();
    document.truncate(out - begin);
    return document;
}

} // namespace Rtf
