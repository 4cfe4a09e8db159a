// The HTML 4 entity table (its 252 names plus the XML "apos"), reference decoding and
// escaping.
#include "app/persistence/XmlEntities.h"

#include <algorithm>
#include <array>

namespace {

// One entry of the entity table: the reference name as written between '&' and ';', and the code
// point it decodes to.
struct EntityRow {
  std::string_view name;
  char32_t code;
};

// Rows are grouped for reading and may appear in any order. Lookups never search this array
// directly; they use the copy that SortedEntities sorts at compile time. Adding or dropping a row
// also means changing the count checked by the static_assert below.
constexpr EntityRow kEntityRows[] = {
    // XML's own five and the special characters
    {"quot", 34}, {"amp", 38}, {"apos", 39}, {"lt", 60}, {"gt", 62},
    {"OElig", 338}, {"oelig", 339}, {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376},
    {"circ", 710}, {"tilde", 732}, {"ensp", 8194}, {"emsp", 8195}, {"thinsp", 8201},
    {"zwnj", 8204}, {"zwj", 8205}, {"lrm", 8206}, {"rlm", 8207}, {"ndash", 8211},
    {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220},
    {"rdquo", 8221}, {"bdquo", 8222}, {"dagger", 8224}, {"Dagger", 8225}, {"permil", 8240},
    {"lsaquo", 8249}, {"rsaquo", 8250}, {"euro", 8364},
    // Latin-1
    {"nbsp", 160}, {"iexcl", 161}, {"cent", 162}, {"pound", 163}, {"curren", 164},
    {"yen", 165}, {"brvbar", 166}, {"sect", 167}, {"uml", 168}, {"copy", 169},
    {"ordf", 170}, {"laquo", 171}, {"not", 172}, {"shy", 173}, {"reg", 174},
    {"macr", 175}, {"deg", 176}, {"plusmn", 177}, {"sup2", 178}, {"sup3", 179},
    {"acute", 180}, {"micro", 181}, {"para", 182}, {"middot", 183}, {"cedil", 184},
    {"sup1", 185}, {"ordm", 186}, {"raquo", 187}, {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},
    {"Atilde", 195}, {"Auml", 196}, {"Aring", 197}, {"AElig", 198}, {"Ccedil", 199},
    {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202}, {"Euml", 203}, {"Igrave", 204},
    {"Iacute", 205}, {"Icirc", 206}, {"Iuml", 207}, {"ETH", 208}, {"Ntilde", 209},
    {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212}, {"Otilde", 213}, {"Ouml", 214},
    {"times", 215}, {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220}, {"Yacute", 221}, {"THORN", 222}, {"szlig", 223}, {"agrave", 224},
    {"aacute", 225}, {"acirc", 226}, {"atilde", 227}, {"auml", 228}, {"aring", 229},
    {"aelig", 230}, {"ccedil", 231}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},
    {"euml", 235}, {"igrave", 236}, {"iacute", 237}, {"icirc", 238}, {"iuml", 239},
    {"eth", 240}, {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},
    {"otilde", 245}, {"ouml", 246}, {"divide", 247}, {"oslash", 248}, {"ugrave", 249},
    {"uacute", 250}, {"ucirc", 251}, {"uuml", 252}, {"yacute", 253}, {"thorn", 254},
    {"yuml", 255},
    // Symbols and Greek letters
    {"fnof", 402}, {"Alpha", 913}, {"Beta", 914}, {"Gamma", 915}, {"Delta", 916},
    {"Epsilon", 917}, {"Zeta", 918}, {"Eta", 919}, {"Theta", 920}, {"Iota", 921},
    {"Kappa", 922}, {"Lambda", 923}, {"Mu", 924}, {"Nu", 925}, {"Xi", 926},
    {"Omicron", 927}, {"Pi", 928}, {"Rho", 929}, {"Sigma", 931}, {"Tau", 932},
    {"Upsilon", 933}, {"Phi", 934}, {"Chi", 935}, {"Psi", 936}, {"Omega", 937},
    {"alpha", 945}, {"beta", 946}, {"gamma", 947}, {"delta", 948}, {"epsilon", 949},
    {"zeta", 950}, {"eta", 951}, {"theta", 952}, {"iota", 953}, {"kappa", 954},
    {"lambda", 955}, {"mu", 956}, {"nu", 957}, {"xi", 958}, {"omicron", 959},
    {"pi", 960}, {"rho", 961}, {"sigmaf", 962}, {"sigma", 963}, {"tau", 964},
    {"upsilon", 965}, {"phi", 966}, {"chi", 967}, {"psi", 968}, {"omega", 969},
    {"thetasym", 977}, {"upsih", 978}, {"piv", 982}, {"bull", 8226}, {"hellip", 8230},
    {"prime", 8242}, {"Prime", 8243}, {"oline", 8254}, {"frasl", 8260}, {"weierp", 8472},
    {"image", 8465}, {"real", 8476}, {"trade", 8482}, {"alefsym", 8501}, {"larr", 8592},
    {"uarr", 8593}, {"rarr", 8594}, {"darr", 8595}, {"harr", 8596}, {"crarr", 8629},
    {"lArr", 8656}, {"uArr", 8657}, {"rArr", 8658}, {"dArr", 8659}, {"hArr", 8660},
    {"forall", 8704}, {"part", 8706}, {"exist", 8707}, {"empty", 8709}, {"nabla", 8711},
    {"isin", 8712}, {"notin", 8713}, {"ni", 8715}, {"prod", 8719}, {"sum", 8721},
    {"minus", 8722}, {"lowast", 8727}, {"radic", 8730}, {"prop", 8733}, {"infin", 8734},
    {"ang", 8736}, {"and", 8743}, {"or", 8744}, {"cap", 8745}, {"cup", 8746},
    {"int", 8747}, {"there4", 8756}, {"sim", 8764}, {"cong", 8773}, {"asymp", 8776},
    {"ne", 8800}, {"equiv", 8801}, {"le", 8804}, {"ge", 8805}, {"sub", 8834},
    {"sup", 8835}, {"nsub", 8836}, {"sube", 8838}, {"supe", 8839}, {"oplus", 8853},
    {"otimes", 8855}, {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968}, {"rceil", 8969},
    {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001}, {"rang", 9002}, {"loz", 9674},
    {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
};

constexpr size_t kEntityCount = std::size(kEntityRows);
// An added or dropped row becomes a build error, which keeps the table at exactly 253 names.
static_assert(kEntityCount == 253, "the HTML 4 entity set plus apos");

// Longest name the lookup considers; longer names are never references.
constexpr size_t kMaxEntityName = 9;

// Folds only A to Z and passes every other byte through unchanged; that is enough because every
// table name is plain ASCII.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Orders by the lower-cased name and, between two names that differ only in case, puts the
// one with the upper-case letter first (upper-case ASCII sorts before lower-case), so that
// the first match of a case-blind search is the upper-case entry.
constexpr bool EntityBefore(const EntityRow& a, const EntityRow& b) {
  // Compares folded characters up to the length of the shorter name; a name that is a prefix of
  // another sorts first, so "sub" comes before "sube".
  const size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    const char la = LowerAscii(a.name[i]);
    const char lb = LowerAscii(b.name[i]);
    if (la != lb) return la < lb;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  // Reached only for names that are equal apart from case, such as "Prime" and "prime"; the plain
  // byte comparison puts "Prime" first.
  return a.name < b.name;
}

// The sort runs at compile time, so LookupHtmlEntity can binary-search from the first call with no
// setup.
constexpr std::array<EntityRow, kEntityCount> SortedEntities() {
  std::array<EntityRow, kEntityCount> rows{};
  std::copy(std::begin(kEntityRows), std::end(kEntityRows), rows.begin());
  std::sort(rows.begin(), rows.end(), EntityBefore);
  return rows;
}

constexpr std::array<EntityRow, kEntityCount> kSortedEntities = SortedEntities();

// -1, 0 or 1 as the case-blind comparison of a table name with a (lower-cased) query.
int CompareFolded(std::string_view tableName, std::string_view lowerQuery) {
  // Gives the same order as EntityBefore on folded names, but treats names that differ only in
  // case as equal, so lower_bound stops on the first row of such a pair.
  const size_t n = std::min(tableName.size(), lowerQuery.size());
  for (size_t i = 0; i < n; ++i) {
    const char a = LowerAscii(tableName[i]);
    if (a != lowerQuery[i]) return a < lowerQuery[i] ? -1 : 1;
  }
  if (tableName.size() == lowerQuery.size()) return 0;
  return tableName.size() < lowerQuery.size() ? -1 : 1;
}

// Base 10 accepts only 0 to 9; base 16 also accepts a to f and A to F.
bool IsDigit(wchar_t c, int base) {
  if (c >= L'0' && c <= L'9') return true;
  return base == 16 && ((c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'));
}

// Called only after IsDigit has accepted c, so any character that is neither a decimal digit nor a
// lower-case hex letter is an upper-case hex letter here.
int DigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return c - L'A' + 10;
}

// Decodes the numeric reference whose digits are `digits`; 0 when it must stay as written:
// no digits, a stray character, the value 0, a surrogate, or past U+10FFFF (which also
// covers digits that would overflow any integer).
char32_t NumericReference(std::wstring_view digits, int base) {
  if (digits.empty()) return 0;
  char32_t value = 0;
  for (wchar_t c : digits) {
    if (!IsDigit(c, base)) return 0;
    // Digits "41" in base 16 give 4, then 4 * 16 + 1 = 65. The range check after every digit stops
    // the growth before char32_t can overflow: decimal "99999999" returns 0 at its seventh digit,
    // because 9999999 already exceeds 0x10FFFF.
    value = value * static_cast<char32_t>(base) + static_cast<char32_t>(DigitValue(c));
    if (value > 0x10FFFF) return 0;
  }
  // A surrogate code point is not a character of its own, so the reference stays as written.
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  return value;
}

// The character of the reference that starts with '&' at text[amp] and ends with ';' at
// text[semi]; 0 when it cannot be decoded.
char32_t DecodeOneReference(std::wstring_view text, size_t amp, size_t semi) {
  // body is the text between '&' and ';'. "#x41" and "#X41" take the hex path with digits "41",
  // "#65" takes the decimal path, and anything else is looked up as a name.
  const std::wstring_view body = text.substr(amp + 1, semi - amp - 1);
  if (body.starts_with(L"#x") || body.starts_with(L"#X")) return NumericReference(body.substr(2), 16);
  if (body.starts_with(L"#")) return NumericReference(body.substr(1), 10);
  return LookupHtmlEntity(body);
}

}  // namespace

char32_t LookupHtmlEntity(std::wstring_view name) {
  // An empty name or one longer than nine characters matches no row, and any non-ASCII character
  // rejects the name because the table is ASCII only.
  if (name.empty() || name.size() > kMaxEntityName) return 0;
  char lower[kMaxEntityName];
  for (size_t i = 0; i < name.size(); ++i) {
    const wchar_t c = name[i];
    if (c > 0x7F) return 0;
    lower[i] = LowerAscii(static_cast<char>(c));
  }
  // The query covers only the name.size() folded bytes; the rest of the buffer is never read.
  const std::string_view query(lower, name.size());
  const auto* row = std::lower_bound(kSortedEntities.begin(), kSortedEntities.end(), query,
                                     [](const EntityRow& r, std::string_view q) { return CompareFolded(r.name, q) < 0; });
  // The row found must be fold-equal to the query and not merely its neighbour; otherwise the name
  // is unknown and the result is 0.
  return row != kSortedEntities.end() && CompareFolded(row->name, query) == 0 ? row->code : 0;
}

std::wstring DecodeXmlReferences(std::wstring_view text) {
  std::wstring out;
  // The output is never longer than the input, because each decoded reference of at least three
  // characters becomes one character.
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t amp = text.find(L'&', pos);
    if (amp == std::wstring_view::npos) break;
    out.append(text.substr(pos, amp - pos));
    // The longest decodable reference is a name of kMaxEntityName characters or a numeric
    // one of similar length; looking further for the ';' would only find a longer name.
    const size_t window = std::min(text.size(), amp + 2 + kMaxEntityName + 1);
    // The search stops at window. For a '&' at 0, the ';' must lie at positions 1 to 11, which
    // fits a nine-letter name (';' at 10) or "#x" plus eight digits (';' at 11). A ';' further on
    // leaves the '&' as written.
    const size_t semi = text.substr(0, window).find(L';', amp + 1);
    const char32_t ch = semi == std::wstring_view::npos ? 0 : DecodeOneReference(text, amp, semi);
    if (ch != 0) {
      out.push_back(static_cast<wchar_t>(ch));
      // Resuming after the ';' keeps decoded output from being decoded again, so "&amp;lt;"
      // becomes "&lt;" and not "<".
      pos = semi + 1;
    } else {
      // An undecodable reference keeps its '&' and scanning resumes right after it. "&bogus;" and
      // a bare "&" therefore pass through unchanged, and a later '&' inside them is still tried.
      out.push_back(L'&');
      pos = amp + 1;
    }
  }
  // Copies the text after the last '&' handled, or the whole input when it contains no '&'.
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

void AppendXmlEscaped(std::wstring& out, std::wstring_view text, XmlEscape mode) {
  // Data mode escapes only '<', '&' and '>'. Attribute mode also escapes both quote characters, so
  // the value cannot close the quotes it is written between.
  const bool attribute = mode == XmlEscape::Attribute;
  for (wchar_t c : text) {
    switch (c) {
      case L'<': out += L"&lt;"; break;
      case L'&': out += L"&amp;"; break;
      case L'>': out += L"&gt;"; break;
      case L'\'':
        if (attribute) out += L"&apos;"; else out.push_back(c);
        break;
      case L'"':
        if (attribute) out += L"&quot;"; else out.push_back(c);
        break;
      default: out.push_back(c);
    }
  }
}
