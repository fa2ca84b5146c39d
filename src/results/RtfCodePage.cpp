#include "results/RtfCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <map>
#include <memory>
#include <mutex>

namespace {

// What one conversion of a few bytes gives: Invalid if they are not exactly
// one character, Incomplete if they are only the beginning of one.
constexpr char32_t Incomplete = 0xFFFFFFFE;

// What a text decoded from one or two bytes stands for: Invalid unless it is
// exactly one character; converters put U+FFFD for bytes they cannot read.
char32_t oneCharacter(const QString &text)
{
    if (text.isEmpty())
        return RtfCodePage::Invalid;
    char32_t ch = text[0].unicode();
    qsizetype units = 1;
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) {
        ch = QChar::surrogateToUcs4(text[0], text[1]);
        units = 2;
    }
    return text.size() != units || ch == 0xFFFD ? RtfCodePage::Invalid : ch;
}

#ifndef Q_OS_WIN
// A byte on its own, through a fresh converter: resetting one keeps the
// bytes it holds back, and only a converter with state tells a lead byte.
char32_t decodeSingle(const char *name, uchar byte)
{
    QStringDecoder decoder(name);
    const QString text = decoder.decode(QByteArrayView(&byte, 1));
    if (!decoder.hasError() && text.isEmpty())
        return Incomplete;
    return decoder.hasError() ? RtfCodePage::Invalid : oneCharacter(text);
}
#endif

// Qt's converters know the Windows code pages by these names.
QByteArray converterName(int number)
{
    if (number == 10000)
        return "macintosh";
    return "windows-" + QByteArray::number(number);
}

// The upper half of code page 1252 where it differs from Latin-1, for a Qt
// without the converters of the system's Unicode library. 0: a hole.
constexpr char16_t Windows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

const RtfCodePage *RtfCodePage::find(int number)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<RtfCodePage>> built;
    const std::lock_guard<std::mutex> lock(mutex);

    const auto known = built.find(number);
    if (known != built.end())
        return known->second.get();
    // UTF-8 and the like are no byte tables, and a number outside 16 bits no
    // code page.
    std::unique_ptr<RtfCodePage> page(new RtfCodePage(number));
    if (number <= 0 || number > 65535 || number == 65000 || number == 65001) {
        page.reset();
    } else if (!page->build(converterName(number).constData())) {
        if (number == 1252)
            page->build1252();
        else
            page.reset();
    }
    return built.emplace(number, std::move(page)).first->second.get();
}

RtfCodePage::RtfCodePage(int number)
    : m_number(number)
{
}

char32_t RtfCodePage::pair(uchar lead, uchar trail) const
{
    if (m_pairs.empty())
        return Invalid;
    return m_pairs[size_t(lead) << 8 | trail];
}

int RtfCodePage::encode(char16_t unit, uchar out[2]) const
{
    const quint16 bytes = m_encode[unit];
    if (bytes == 0)
        return 0;
    if (bytes < 0x100) {
        out[0] = uchar(bytes);
        return 1;
    }
    out[0] = uchar(bytes >> 8);
    out[1] = uchar(bytes & 0xFF);
    return 2;
}

#ifdef Q_OS_WIN
namespace {

// One or two bytes through the system's own converter: Invalid unless they
// read as exactly one character.
char32_t decodeBytes(UINT page, const uchar *bytes, int count)
{
    wchar_t out[4];
    const int got =
        MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, reinterpret_cast<const char *>(bytes), count, out, 4);
    return got <= 0 ? RtfCodePage::Invalid : oneCharacter(QString::fromWCharArray(out, got));
}

} // namespace

// Qt knows no code page on Windows but the system's own: the system converts
// them all.
bool RtfCodePage::build(const char *)
{
    const UINT page = UINT(m_number);
    if (!IsValidCodePage(page))
        return false;

    m_encode.assign(0x10000, 0);
    std::vector<bool> ambiguous(0x10000, false);
    auto learn = [&](char32_t ch, quint16 bytes) {
        if (ch == 0 || ch > 0xFFFF)
            return;
        if (m_encode[ch] == 0)
            m_encode[ch] = bytes;
        else
            ambiguous[ch] = true;
    };
    for (int b = 0; b < 256; ++b) {
        const uchar byte = uchar(b);
        m_lead[b] = b >= 0x80 && IsDBCSLeadByteEx(page, byte);
        m_single[b] = b < 0x80 ? char32_t(b) : m_lead[b] ? Invalid : decodeBytes(page, &byte, 1);
        learn(m_single[b], quint16(b));
    }
    for (int lead = 0x80; lead < 256; ++lead) {
        if (!m_lead[lead])
            continue;
        if (m_pairs.empty())
            m_pairs.assign(0x10000, Invalid);
        for (int trail = 0; trail < 256; ++trail) {
            const uchar bytes[2] = {uchar(lead), uchar(trail)};
            const char32_t ch = decodeBytes(page, bytes, 2);
            if (ch == Invalid)
                continue;
            m_pairs[size_t(lead) << 8 | size_t(trail)] = ch;
            learn(ch, quint16(lead << 8 | trail));
        }
    }
    // Where several byte sequences read as one character, write the one the
    // code page's own encoder chooses.
    for (int ch = 0x80; ch < 0x10000; ++ch) {
        if (!ambiguous[ch])
            continue;
        const wchar_t unit = wchar_t(ch);
        char bytes[4];
        BOOL guessed = FALSE;
        const int got = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, 4, nullptr, &guessed);
        if (got == 1 && !guessed)
            m_encode[ch] = uchar(bytes[0]);
        else if (got == 2 && !guessed)
            m_encode[ch] = quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
    }
    return true;
}
#else
bool RtfCodePage::build(const char *name)
{
    // Pairs are whole: one converter without state reads them all.
    QStringDecoder pairs(name, QStringDecoder::Flag::Stateless);
    if (!pairs.isValid())
        return false;

    m_encode.assign(0x10000, 0);
    std::vector<bool> ambiguous(0x10000, false);
    auto learn = [&](char32_t ch, quint16 bytes) {
        if (ch == 0 || ch > 0xFFFF)
            return;
        if (m_encode[ch] == 0)
            m_encode[ch] = bytes;
        else
            ambiguous[ch] = true;
    };

    for (int b = 0; b < 256; ++b) {
        // Some converters swap a few control codes; every Windows code page
        // has ASCII in its lower half.
        const char32_t ch = b < 0x80 ? char32_t(b) : decodeSingle(name, uchar(b));
        m_lead[b] = ch == Incomplete;
        m_single[b] = ch == Incomplete ? Invalid : ch;
        learn(m_single[b], quint16(b));
    }
    for (int lead = 0x80; lead < 256; ++lead) {
        if (!m_lead[lead])
            continue;
        if (m_pairs.empty())
            m_pairs.assign(0x10000, Invalid);
        for (int trail = 0; trail < 256; ++trail) {
            const uchar bytes[2] = {uchar(lead), uchar(trail)};
            const char32_t ch = oneCharacter(pairs.decode(QByteArrayView(bytes, 2)));
            if (ch == Invalid)
                continue;
            m_pairs[size_t(lead) << 8 | size_t(trail)] = ch;
            learn(ch, quint16(lead << 8 | trail));
        }
    }
    learnEncodings(ambiguous, name);
    return true;
}

// Where several byte sequences read as one character, write the one the code
// page's own encoder chooses.
void RtfCodePage::learnEncodings(const std::vector<bool> &ambiguous, const char *name)
{
    for (int ch = 0x80; ch < 0x10000; ++ch) {
        if (!ambiguous[ch])
            continue;
        QStringEncoder encoder(name);
        const char16_t unit = char16_t(ch);
        const QByteArray bytes = encoder.encode(QStringView(&unit, 1));
        if (encoder.hasError())
            continue;
        if (bytes.size() == 1)
            m_encode[ch] = uchar(bytes[0]);
        else if (bytes.size() == 2)
            m_encode[ch] = quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
    }
}

#endif

void RtfCodePage::build1252()
{
    m_encode.assign(0x10000, 0);
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = b >= 0x80 && b < 0xA0 ? Windows1252[b - 0x80] : char16_t(b);
        m_single[b] = ch == 0 && b != 0 ? Invalid : char32_t(ch);
        m_lead[b] = false;
        if (ch != 0)
            m_encode[ch] = quint16(b);
    }
}
