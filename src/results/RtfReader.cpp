#include "results/RtfReader.h"

#include "results/RtfCodePage.h"

#include <QChar>

#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

enum class Kind : quint8 {
    Paragraph,
    Break,
    Character,
    Unicode,
    FallbackCount,
    Binary,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    Font,
    FontCharset,
    FontCodePage,
    Plain,
    FontTable,
    SkipGroup,
};

struct Keyword
{
    Kind kind;
    char16_t character = 0;
};

using KeywordTable = std::unordered_map<std::string_view, Keyword>;

const KeywordTable &keywords()
{
    static const KeywordTable table = [] {
        KeywordTable t{
            {"par", {Kind::Paragraph}},
            {"u", {Kind::Unicode}},
            {"uc", {Kind::FallbackCount}},
            {"bin", {Kind::Binary}},
            {"ansi", {Kind::Ansi}},
            {"mac", {Kind::Mac}},
            {"pc", {Kind::Pc}},
            {"pca", {Kind::Pca}},
            {"ansicpg", {Kind::AnsiCodePage}},
            {"deff", {Kind::DefaultFont}},
            {"f", {Kind::Font}},
            {"fcharset", {Kind::FontCharset}},
            {"cpg", {Kind::FontCodePage}},
            {"plain", {Kind::Plain}},
            {"fonttbl", {Kind::FontTable}},
            {"tab", {Kind::Character, u'\t'}},
            {"cell", {Kind::Character, u'\t'}},
            {"nestcell", {Kind::Character, u'\t'}},
            {"line", {Kind::Character, u'\n'}},
            {"sect", {Kind::Break}},
            {"page", {Kind::Break}},
            {"column", {Kind::Break}},
            {"row", {Kind::Character, u'\n'}},
            {"nestrow", {Kind::Character, u'\n'}},
            {"emdash", {Kind::Character, u'\u2014'}},
            {"endash", {Kind::Character, u'\u2013'}},
            {"emspace", {Kind::Character, u'\u2003'}},
            {"enspace", {Kind::Character, u'\u2002'}},
            {"qmspace", {Kind::Character, u'\u2005'}},
            {"bullet", {Kind::Character, u'\u2022'}},
            {"lquote", {Kind::Character, u'\u2018'}},
            {"rquote", {Kind::Character, u'\u2019'}},
            {"ldblquote", {Kind::Character, u'\u201C'}},
            {"rdblquote", {Kind::Character, u'\u201D'}},
            {"zwj", {Kind::Character, u'\u200D'}},
            {"zwnj", {Kind::Character, u'\u200C'}},
            {"zwbo", {Kind::Character, u'\u200B'}},
            {"zwnbo", {Kind::Character, u'\uFEFF'}},
            {"ltrmark", {Kind::Character, u'\u200E'}},
            {"rtlmark", {Kind::Character, u'\u200F'}},
        };
        // Destinations whose text is not part of the document's text.
        static const char *const skipped[] = {
            "annotation",
            "atnauthor",
            "atndate",
            "atnicn",
            "atnid",
            "atnparent",
            "atnref",
            "atntime",
            "author",
            "background",
            "bkmkend",
            "bkmkstart",
            "blipuid",
            "buptim",
            "category",
            "colorschememapping",
            "colortbl",
            "comment",
            "company",
            "creatim",
            "datafield",
            "datastore",
            "defchp",
            "defpap",
            "do",
            "doccomm",
            "docvar",
            "dptxbxtext",
            "falt",
            "ffdeftext",
            "ffentrymcr",
            "ffexitmcr",
            "ffformat",
            "ffhelptext",
            "ffl",
            "ffname",
            "ffstattext",
            "file",
            "filetbl",
            "fldinst",
            "fontemb",
            "fontfile",
            "footer",
            "footerf",
            "footerl",
            "footerr",
            "footnote",
            "formfield",
            "ftncn",
            "ftnsep",
            "ftnsepc",
            "aftncn",
            "aftnsep",
            "aftnsepc",
            "generator",
            "header",
            "headerf",
            "headerl",
            "headerr",
            "hlinkbase",
            "info",
            "keycode",
            "keywords",
            "latentstyles",
            "levelnumbers",
            "leveltext",
            "listoverridetable",
            "listpicture",
            "listtable",
            "listtext",
            "manager",
            "mmathPr",
            "nonshppict",
            "objdata",
            "object",
            "operator",
            "panose",
            "password",
            "passwordhash",
            "pgdsctbl",
            "pict",
            "pn",
            "pntext",
            "pntxta",
            "pntxtb",
            "printim",
            "private",
            "protusertbl",
            "revtbl",
            "revtim",
            "rsidtbl",
            "rxe",
            "shp",
            "shpinst",
            "shppict",
            "shprslt",
            "shptxt",
            "sn",
            "sp",
            "stylesheet",
            "subject",
            "sv",
            "tc",
            "template",
            "themedata",
            "title",
            "txe",
            "userprops",
            "wgrffmtfilter",
            "xe",
            "xmlnstbl",
        };
        for (const char *word : skipped)
            t.emplace(word, Keyword{Kind::SkipGroup});
        return t;
    }();
    return table;
}

const Keyword *lookUp(std::string_view name)
{
    // The words of nearly every character of a log skip the hash table.
    static const Keyword unicode{Kind::Unicode};
    static const Keyword paragraph{Kind::Paragraph};
    static const Keyword tab{Kind::Character, u'\t'};
    if (name == "u")
        return &unicode;
    if (name == "par")
        return &paragraph;
    if (name == "tab")
        return &tab;
    const KeywordTable &table = keywords();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

// The code page of a font's character set; 0 where the document's applies.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

bool isLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text read so far, in a buffer sized for the whole document at the
// start: one byte of RTF gives at most one UTF-16 unit but in rare cases.
class TextBuffer
{
public:
    explicit TextBuffer(qsizetype capacity)
        : m_text(capacity + 16, Qt::Uninitialized)
        , m_data(reinterpret_cast<char16_t *>(m_text.data()))
    {
    }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void put(char16_t unit)
    {
        if (m_size == m_text.size())
            grow(1);
        m_data[m_size++] = unit;
    }
    void putLatin1(const uchar *from, qsizetype count)
    {
        if (m_size + count > m_text.size())
            grow(count);
        char16_t *out = m_data + m_size;
        for (qsizetype i = 0; i < count; ++i)
            out[i] = from[i];
        m_size += count;
    }
    void chop(qsizetype count) { m_size -= count; }
    QString take()
    {
        m_text.truncate(m_size);
        // The buffer was sized for the document, which is mostly markup.
        m_text.squeeze();
        return std::move(m_text);
    }

private:
    void grow(qsizetype needed)
    {
        m_text.resize(std::max(m_text.size() * 2, m_size + needed));
        m_data = reinterpret_cast<char16_t *>(m_text.data());
    }

    QString m_text;
    char16_t *m_data;
    qsizetype m_size = 0;
};

enum class Destination : quint8 { Text, Skip, FontTable };

struct Group
{
    Destination destination = Destination::Text;
    int fallbackCount = 1; // \ucN: characters standing in for each \uN
    int font = -1;         // -1: the document's default font
};

// Far deeper than any real document: past it, a document is refused rather
// than read in unbounded memory.
constexpr size_t MaxDepth = 100000;

class Parser
{
public:
    Parser(const char *begin, const char *end, Rtf::LineBreak lineBreak)
        : m_begin(reinterpret_cast<const uchar *>(begin))
        , m_p(m_begin)
        , m_end(reinterpret_cast<const uchar *>(end))
        , m_out(m_end - m_p)
        , m_crLf(lineBreak == Rtf::LineBreak::CrLf)
    {
    }

    Rtf::Reading run();

private:
    void openGroup();
    bool closeGroup();
    void control();
    void controlWord();
    void unicodeEscape();
    void keyword(const Keyword *keyword, bool hasParameter, qint64 parameter);
    void textByte(uchar byte);
    void character(char16_t ch);
    void paragraph();
    void sectionBreak();
    void lineBreak();
    void appendCodePoint(char32_t ch);
    void flushLead();
    bool consumeFallback();
    const RtfCodePage *codePage();
    bool takesRawTrail(uchar byte);
    void skipRawPair(uchar lead);
    void fail(Rtf::Failure failure);
    void codePagesChanged() { ++m_codePageGeneration; }

    const uchar *m_begin;
    const uchar *m_p;
    const uchar *m_end;
    TextBuffer m_out;
    bool m_crLf;
    Group m_group;
    std::vector<Group> m_stack;
    int m_depth = 0;
    int m_fallbackLeft = 0; // characters still to skip after a \uN
    int m_lead = -1;        // a lead byte waiting for its trail byte
    bool m_leadRaw = false; // it came as a byte of its own, not as \'hh
    Rtf::Failure m_failure = Rtf::Failure::None;
    qsizetype m_lastParagraphEnd = -1;
    qsizetype m_afterParagraph = -1; // where the last paragraph mark ended, until a break
    qsizetype m_closedAt = -1;

    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    int m_tableFont = -1; // the font the font table is describing
    std::unordered_map<int, int> m_fontCodePages;
    int m_codePageGeneration = 0;
    int m_cachedGeneration = -1;
    int m_cachedFont = -2;
    int m_cachedNumber = 0;
    const RtfCodePage *m_cachedPage = nullptr;
};

Rtf::Reading Parser::run()
{
    m_stack.reserve(16);
    while (m_p < m_end) {
        const uchar c = *m_p;
        if (takesRawTrail(c)) {
            ++m_p;
            textByte(c);
        } else if (c == '{' || c == '}') {
            ++m_p;
            // Some writers leave a Shift-JIS trail byte that happens to be a
            // brace unescaped.
            if (m_lead >= 0 && m_fallbackLeft == 0 && m_group.destination == Destination::Text &&
                codePage() && codePage()->pair(uchar(m_lead), c) != RtfCodePage::Invalid) {
                textByte(c);
                continue;
            }
            flushLead();
            m_fallbackLeft = 0;
            if (c == '{') {
                openGroup();
            } else if (!closeGroup()) {
                m_closedAt = m_p - 1 - m_begin;
                break;
            }
        } else if (c == '\\') {
            ++m_p;
            control();
        } else if (c == '\r' || c == '\n') {
            ++m_p;
        } else if (c >= 0x20 && c < 0x80 && m_lead < 0 && m_fallbackLeft == 0 &&
                   m_group.destination == Destination::Text) {
            const uchar *start = m_p;
            while (m_p < m_end && *m_p >= 0x20 && *m_p < 0x80 && *m_p != '\\' && *m_p != '{' && *m_p != '}')
                ++m_p;
            m_out.putLatin1(start, m_p - start);
        } else {
            ++m_p;
            if (c >= 0x80 && m_group.destination != Destination::Text)
                skipRawPair(c);
            else
                textByte(c);
        }
    }
    Rtf::Reading reading;
    reading.failure = m_failure;
    if (m_failure == Rtf::Failure::CodePage)
        reading.codePage = m_cachedNumber;
    if (m_failure != Rtf::Failure::None)
        return reading;
    flushLead();
    // The mark that ends the last paragraph is no line break of the text.
    if (!m_out.isEmpty() && m_lastParagraphEnd == m_out.size())
        m_out.chop(m_crLf ? 2 : 1);
    reading.text = m_out.take();
    reading.end = m_closedAt;
    return reading;
}

// Reading stops here; what was read is not given out.
void Parser::fail(Rtf::Failure failure)
{
    m_failure = failure;
    m_p = m_end;
}

// A lead byte written as a byte of its own takes the next byte as its trail,
// even a backslash, as word processors read such files.
bool Parser::takesRawTrail(uchar byte)
{
    if (m_lead < 0 || !m_leadRaw || m_fallbackLeft != 0 || m_group.destination != Destination::Text)
        return false;
    const RtfCodePage *page = codePage();
    return page && (byte == '\\' || page->pair(uchar(m_lead), byte) != RtfCodePage::Invalid);
}

// The same pairs in text that is not shown, such as a font's name.
void Parser::skipRawPair(uchar lead)
{
    const RtfCodePage *page = codePage();
    if (page && page->isLead(lead) && m_p < m_end &&
        (*m_p == '\\' || page->pair(lead, *m_p) != RtfCodePage::Invalid))
        ++m_p;
    else
        textByte(lead);
}

void Parser::openGroup()
{
    if (m_stack.size() >= MaxDepth) {
        fail(Rtf::Failure::TooDeep);
        return;
    }
    ++m_depth;
    m_stack.push_back(m_group);
}

bool Parser::closeGroup()
{
    if (!m_stack.empty()) {
        m_group = m_stack.back();
        m_stack.pop_back();
    }
    --m_depth;
    return m_depth > 0;
}

void Parser::control()
{
    if (m_p >= m_end)
        return;
    const uchar c = *m_p;
    if (c == 'u' && m_p + 1 < m_end &&
        (isDigit(m_p[1]) || (m_p[1] == '-' && m_p + 2 < m_end && isDigit(m_p[2])))) {
        unicodeEscape();
        return;
    }
    if (isLetter(c)) {
        controlWord();
        return;
    }
    ++m_p;
    switch (c) {
    case '\'': {
        const int high = m_p < m_end ? hexValue(m_p[0]) : -1;
        const int low = high >= 0 && m_p + 1 < m_end ? hexValue(m_p[1]) : -1;
        if (low < 0) {
            // A broken escape is dropped; what follows is read as usual.
            if (high >= 0)
                ++m_p;
            return;
        }
        m_p += 2;
        textByte(uchar(high << 4 | low));
        m_leadRaw = false;
        return;
    }
    case '\\':
    case '{':
    case '}':
        textByte(c);
        return;
    case '~':
        character(u'\u00A0');
        return;
    case '_':
        character(u'\u2011');
        return;
    case '-':
        character(0); // an optional hyphen: nothing to show
        return;
    case '\r':
    case '\n':
        paragraph();
        return;
    case '*':
        flushLead();
        if (!consumeFallback())
            m_group.destination = Destination::Skip;
        return;
    default:
        flushLead();
        consumeFallback();
        return;
    }
}

// \uN and its fallback, the bulk of a log written by us or by a word
// processor, read without the general keyword path.
void Parser::unicodeEscape()
{
    ++m_p;
    const bool negative = *m_p == '-';
    if (negative)
        ++m_p;
    qint64 value = 0;
    while (m_p < m_end && isDigit(*m_p)) {
        if (value < 100000000000LL)
            value = value * 10 + (*m_p - '0');
        ++m_p;
    }
    if (m_p < m_end && *m_p == ' ')
        ++m_p;
    flushLead();
    if (consumeFallback())
        return;
    if (m_group.destination == Destination::Text) {
        // Written as signed 16-bit numbers; a few writers use unsigned ones.
        const qint64 unit = negative ? 0x10000 - value : value;
        // An escaped CR or LF breaks the line like any other: the text holds
        // no line ends of another kind.
        if (unit == '\r' || unit == '\n')
            lineBreak();
        else
            m_out.put(char16_t(unit >= 0 && unit <= 0xFFFF ? unit : 0xFFFD));
    }
    m_fallbackLeft = m_group.fallbackCount;
    // The usual fallbacks, hex escapes and plain characters, are passed over
    // here; anything else goes the general way.
    while (m_fallbackLeft > 0 && m_p < m_end) {
        if (m_p + 3 < m_end && m_p[0] == '\\' && m_p[1] == '\'' && hexValue(m_p[2]) >= 0 &&
            hexValue(m_p[3]) >= 0) {
            m_p += 4;
        } else if (*m_p >= 0x20 && *m_p < 0x80 && *m_p != '\\' && *m_p != '{' && *m_p != '}') {
            ++m_p;
        } else {
            break;
        }
        --m_fallbackLeft;
    }
}

void Parser::controlWord()
{
    const uchar *start = m_p;
    while (m_p < m_end && isLetter(*m_p))
        ++m_p;
    const std::string_view name(reinterpret_cast<const char *>(start), size_t(m_p - start));

    bool hasParameter = false;
    qint64 parameter = 0;
    if (m_p < m_end && (isDigit(*m_p) || (*m_p == '-' && m_p + 1 < m_end && isDigit(m_p[1])))) {
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        while (m_p < m_end && isDigit(*m_p)) {
            // Saturates: a huge number is just a large one.
            if (parameter < 100000000000LL)
                parameter = parameter * 10 + (*m_p - '0');
            ++m_p;
        }
        hasParameter = true;
        if (negative)
            parameter = -parameter;
    }
    if (m_p < m_end && *m_p == ' ')
        ++m_p;

    keyword(lookUp(name), hasParameter, parameter);
}

void Parser::keyword(const Keyword *keyword, bool hasParameter, qint64 parameter)
{
    flushLead();
    const int value = int(std::clamp<qint64>(parameter, INT_MIN, INT_MAX));
    if (keyword && keyword->kind == Kind::Binary) {
        const qint64 count = hasParameter ? std::clamp<qint64>(parameter, 0, m_end - m_p) : 0;
        m_p += count;
        consumeFallback();
        return;
    }
    if (consumeFallback() || !keyword)
        return;

    switch (keyword->kind) {
    case Kind::Paragraph:
        paragraph();
        break;
    case Kind::Break:
        sectionBreak();
        break;
    case Kind::Character:
        character(keyword->character);
        break;
    case Kind::Unicode:
        break; // \u without a number; with one it is read by unicodeEscape
    case Kind::FallbackCount:
        m_group.fallbackCount = hasParameter ? std::clamp(value, 0, 255) : 1;
        break;
    case Kind::Ansi:
        m_documentCodePage = 1252;
        codePagesChanged();
        break;
    case Kind::Mac:
        m_documentCodePage = 10000;
        codePagesChanged();
        break;
    case Kind::Pc:
        m_documentCodePage = 437;
        codePagesChanged();
        break;
    case Kind::Pca:
        m_documentCodePage = 850;
        codePagesChanged();
        break;
    case Kind::AnsiCodePage:
        if (hasParameter)
            m_documentCodePage = value;
        codePagesChanged();
        break;
    case Kind::DefaultFont:
        m_defaultFont = value;
        codePagesChanged();
        break;
    case Kind::Font:
        if (m_group.destination == Destination::FontTable)
            m_tableFont = value;
        else
            m_group.font = value;
        break;
    case Kind::FontCharset:
        if (m_group.destination == Destination::FontTable && charsetCodePage(value) != 0) {
            m_fontCodePages[m_tableFont] = charsetCodePage(value);
            codePagesChanged();
        }
        break;
    case Kind::FontCodePage:
        if (m_group.destination == Destination::FontTable && hasParameter) {
            m_fontCodePages[m_tableFont] = value;
            codePagesChanged();
        }
        break;
    case Kind::Plain:
        m_group.font = -1;
        break;
    case Kind::FontTable:
        if (m_group.destination == Destination::Text)
            m_group.destination = Destination::FontTable;
        break;
    case Kind::SkipGroup:
        m_group.destination = Destination::Skip;
        break;
    case Kind::Binary:
        break;
    }
}

bool Parser::consumeFallback()
{
    if (m_fallbackLeft == 0)
        return false;
    --m_fallbackLeft;
    return true;
}

void Parser::textByte(uchar byte)
{
    if (consumeFallback() || m_group.destination != Destination::Text)
        return;
    if (m_lead < 0 && byte < 0x80) {
        if (byte >= 0x20)
            m_out.put(byte);
        else if (byte == '\t')
            m_out.put(u'\t');
        return;
    }
    // A byte of the upper half means what its code page says, and nothing
    // else: a log is never read in a code page it does not declare.
    const RtfCodePage *page = codePage();
    if (!page) {
        fail(Rtf::Failure::CodePage);
        return;
    }
    if (m_lead >= 0) {
        const char32_t ch = page->pair(uchar(m_lead), byte);
        m_lead = -1;
        if (ch != RtfCodePage::Invalid) {
            appendCodePoint(ch);
            return;
        }
        m_out.put(u'\uFFFD');
    }
    if (page->isLead(byte)) {
        m_lead = byte;
        m_leadRaw = true;
    } else if (byte < 0x20) {
        if (byte == '\t')
            m_out.put(u'\t');
    } else if (byte < 0x80) {
        m_out.put(byte);
    } else {
        const char32_t ch = page->single(byte);
        appendCodePoint(ch == RtfCodePage::Invalid ? U'\uFFFD' : ch);
    }
}

void Parser::character(char16_t ch)
{
    flushLead();
    if (consumeFallback() || m_group.destination != Destination::Text || ch == 0)
        return;
    if (ch == u'\n')
        lineBreak();
    else
        m_out.put(ch);
}

void Parser::paragraph()
{
    flushLead();
    if (consumeFallback() || m_group.destination != Destination::Text)
        return;
    lineBreak();
    m_lastParagraphEnd = m_out.size();
    m_afterParagraph = m_out.size();
}

// A break of a section, page or column ends the line it falls in. Right
// after a paragraph mark it ends nothing: word processors write a break before
// a paragraph as "\par\page" and show no empty line for it. A second break
// there, like one at the document's start, does end an (empty) line.
void Parser::sectionBreak()
{
    flushLead();
    if (consumeFallback() || m_group.destination != Destination::Text)
        return;
    if (m_out.size() != m_afterParagraph)
        lineBreak();
    m_afterParagraph = -1;
}

void Parser::lineBreak()
{
    if (m_crLf)
        m_out.put(u'\r');
    m_out.put(u'\n');
}

void Parser::appendCodePoint(char32_t ch)
{
    if (ch < 0x20 && ch != U'\t')
        return;
    if (ch > 0xFFFF) {
        m_out.put(QChar::highSurrogate(ch));
        m_out.put(QChar::lowSurrogate(ch));
    } else {
        m_out.put(char16_t(ch));
    }
}

void Parser::flushLead()
{
    if (m_lead < 0)
        return;
    m_lead = -1;
    m_out.put(u'\uFFFD');
}

// The code page of the text here; null if this system cannot convert it.
const RtfCodePage *Parser::codePage()
{
    const int font = m_group.font >= 0 ? m_group.font : m_defaultFont;
    if (font == m_cachedFont && m_cachedGeneration == m_codePageGeneration)
        return m_cachedPage;
    const auto found = m_fontCodePages.find(font);
    m_cachedNumber = found != m_fontCodePages.end() ? found->second : m_documentCodePage;
    m_cachedPage = RtfCodePage::find(m_cachedNumber);
    m_cachedFont = font;
    m_cachedGeneration = m_codePageGeneration;
    return m_cachedPage;
}

// Where the document proper begins: after a byte order mark and white space.
qsizetype signatureAt(const QByteArray &document)
{
    qsizetype at = document.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < document.size() &&
           (document[at] == ' ' || document[at] == '\t' || document[at] == '\r' || document[at] == '\n'))
        ++at;
    return at;
}

} // namespace

namespace Rtf {

bool isRtf(const QByteArray &document)
{
    const qsizetype at = signatureAt(document);
    return document.size() - at >= 5 && std::string_view(document.constData() + at, 5) == "{\\rtf";
}

Reading read(const QByteArray &document, LineBreak lineBreak)
{
    // An empty file holds no text rather than no RTF: nothing in it says it
    // is anything else, and taking it as an empty log loses nothing.
    if (signatureAt(document) == document.size())
        return Reading();
    if (!isRtf(document))
        return Reading{QString(), Failure::NotRtf, 0};
    const qsizetype start = signatureAt(document);
    Parser parser(document.constData() + start, document.constData() + document.size(), lineBreak);
    Reading reading = parser.run();
    if (reading.end >= 0)
        reading.end += start;
    return reading;
}

std::optional<QString> plainText(const QByteArray &document, LineBreak lineBreak)
{
    Reading reading = read(document, lineBreak);
    if (reading.failure != Failure::None)
        return std::nullopt;
    return std::move(reading.text);
}

QString readFile(const QByteArray &document, const QString &path, LineBreak lineBreak)
{
    Reading reading = read(document, lineBreak);
    switch (reading.failure) {
    case Failure::None:
        break;
    case Failure::NotRtf:
        throw notRtf(path);
    case Failure::CodePage:
        throw AppError(QStringLiteral("ファイル '%1' のコード ページ %2 は、このシステムでは読み込めません。")
                           .arg(path)
                           .arg(reading.codePage));
    case Failure::TooDeep:
        throw AppError(
            QStringLiteral("ファイル '%1' はグループの入れ子が深すぎるため読み込めません。").arg(path));
    }
    return std::move(reading.text);
}

AppError notRtf(const QString &path)
{
    return AppError(QStringLiteral("ファイル '%1' は RTF 形式ではありません。").arg(path));
}

} // namespace Rtf
