#pragma once

#include <QtGlobal>

#include <array>
#include <vector>

// A Windows code page as lookup tables, built once through Qt's converters, so
// that RTF byte escapes decode and encode without a conversion call per
// character.
class RtfCodePage
{
public:
    static constexpr char32_t Invalid = 0xFFFFFFFF;

    // The tables of a code page; null where this system cannot convert it.
    static const RtfCodePage *find(int number);

    int number() const { return m_number; }
    bool isLead(uchar byte) const { return m_lead[byte]; }
    // The character of a single byte; Invalid for a lead byte or a hole.
    char32_t single(uchar byte) const { return m_single[byte]; }
    // The character of a lead and a trail byte; Invalid if the pair is not one.
    char32_t pair(uchar lead, uchar trail) const;
    // The bytes of a UTF-16 code unit in this code page: returns how many
    // (1 or 2) and writes them to out; 0 when it has no bytes here.
    int encode(char16_t unit, uchar out[2]) const;

private:
    explicit RtfCodePage(int number);
    bool build(const char *converterName);
    void build1252();
#ifndef Q_OS_WIN
    void learnEncodings(const std::vector<bool> &ambiguous, const char *converterName);
#endif

    int m_number;
    std::array<char32_t, 256> m_single{};
    std::array<bool, 256> m_lead{};
    std::vector<char32_t> m_pairs; // lead << 8 | trail; empty for single-byte pages
    std::vector<quint16> m_encode; // by code unit: 0 none, a byte, or lead << 8 | trail
};
