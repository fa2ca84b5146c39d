#include "results/RtfCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// One conversion of a few bytes; Invalid if they are not exactly one character,
// and 0xFFFFFFFE if they are only the beginning of one.
constexpr char32_t Incomplete = 0xFFFFFFFE;

char32_t decodeOne(iconv_t cd, const uchar *bytes, size_t count)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {char(bytes[0]), count > 1 ? char(bytes[1]) : '\0'};
    char32_t out[2] = {0, 0};
    char *inPtr = in;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t inLeft = count;
    size_t outLeft = sizeof out;
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (result == size_t(-1))
        return errno == EINVAL ? Incomplete : RtfCodePage::Invalid;
    if (inLeft != 0 || outLeft != sizeof out - sizeof(char32_t))
        return RtfCodePage::Invalid;
    return out[0];
}

// The bytes iconv's encoder picks for a character, as the encode table stores them.
quint16 encodeOne(iconv_t cd, char32_t ch)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char32_t in = ch;
    uchar out[4] = {0, 0, 0, 0};
    char *inPtr = reinterpret_cast<char *>(&in);
    char *outPtr = reinterpret_cast<char *>(out);
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return 0;
    const size_t written = sizeof out - outLeft;
    if (written == 1)
        return out[0];
    if (written == 2)
        return quint16(out[0] << 8 | out[1]);
    return 0;
}

std::string iconvName(int number)
{
    if (number == 10000)
        return "MACINTOSH";
    return "CP" + std::to_string(number);
}

} // namespace

const RtfCodePage &RtfCodePage::get(int number)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<RtfCodePage>> built;
    static std::map<int, const RtfCodePage *> byNumber;
    const std::lock_guard<std::mutex> lock(mutex);

    // UTF-8 and the like are not byte tables; such documents get 1252.
    if (number <= 0 || number > 65535 || number == 65000 || number == 65001)
        number = 1252;
    auto load = [&](int wanted, auto &self) -> const RtfCodePage * {
        const auto known = byNumber.find(wanted);
        if (known != byNumber.end())
            return known->second;
        std::unique_ptr<RtfCodePage> page(new RtfCodePage(wanted));
        const RtfCodePage *result = page.get();
        if (page->build(iconvName(wanted).c_str())) {
            built.emplace(wanted, std::move(page));
        } else if (wanted == 1252) {
            page->buildLatin1();
            built.emplace(wanted, std::move(page));
        } else {
            result = self(1252, self);
        }
        byNumber.emplace(wanted, result);
        return result;
    };
    return *load(number, load);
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

bool RtfCodePage::build(const char *name)
{
    const iconv_t decoder = iconv_open("UTF-32LE", name);
    if (decoder == iconv_t(-1))
        return false;
    const iconv_t encoder = iconv_open(name, "UTF-32LE");
    if (encoder == iconv_t(-1)) {
        iconv_close(decoder);
        return false;
    }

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
        const char32_t ch = decodeOne(decoder, &byte, 1);
        m_lead[b] = ch == Incomplete;
        m_single[b] = ch == Incomplete ? Invalid : ch;
        learn(m_single[b], quint16(b));
    }
    for (int lead = 0; lead < 256; ++lead) {
        if (!m_lead[lead])
            continue;
        if (m_pairs.empty())
            m_pairs.assign(0x10000, Invalid);
        for (int trail = 0; trail < 256; ++trail) {
            const uchar bytes[2] = {uchar(lead), uchar(trail)};
            const char32_t ch = decodeOne(decoder, bytes, 2);
            if (ch == Incomplete || ch == Invalid)
                continue;
            m_pairs[size_t(lead) << 8 | size_t(trail)] = ch;
            learn(ch, quint16(lead << 8 | trail));
        }
    }
    // Where several byte sequences read as one character, write the one the
    // code page's own encoder chooses.
    for (int ch = 1; ch < 0x10000; ++ch) {
        if (ambiguous[ch]) {
            const quint16 bytes = encodeOne(encoder, char32_t(ch));
            if (bytes != 0)
                m_encode[ch] = bytes;
        }
    }
    iconv_close(encoder);
    iconv_close(decoder);
    return true;
}

void RtfCodePage::buildLatin1()
{
    m_encode.assign(0x10000, 0);
    for (int b = 0; b < 256; ++b) {
        m_single[b] = char32_t(b);
        m_lead[b] = false;
        if (b != 0)
            m_encode[b] = quint16(b);
    }
}
