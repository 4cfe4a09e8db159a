// The charset name table: the IANA charset names and their usual aliases, each with the
// Windows code page that decodes it. The table is sorted at compile time and searched with
// a binary search on the lower-cased name.
#include "app/persistence/XmlCharsets.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// One table entry. Aliases repeat a code page across rows, so only the name identifies a row, and
// names must be unique.
struct CharsetRow {
  std::string_view name;  // lower case
  // This is what CodePageFromCharsetName returns on a match. No row stores 0, so a caller can read
  // 0 as "not found".
  int codePage;
};

// Rows are grouped by family for reading, and their order does not matter because SortedRows sorts
// a copy. A new alias is added by appending a lower-case row. A name may contain a space, as in
// "iso-8859-8 visual", since the lookup keeps every printable ASCII character.
constexpr CharsetRow kCharsetRows[] = {
    // Unicode
    {"utf-8", 65001}, {"unicode-1-1-utf-8", 65001}, {"unicode-2-0-utf-8", 65001},
    {"x-unicode11utf8", 65001}, {"x-unicode20utf8", 65001}, {"utf8", 65001},
    {"utf-7", 65000}, {"csunicode11utf7", 65000}, {"unicode-1-1-utf-7", 65000},
    {"unicode-2-0-utf-7", 65000}, {"x-unicode11utf7", 65000}, {"x-unicode20utf7", 65000},
    {"utf-16", 1200}, {"utf-16le", 1200}, {"unicode", 1200}, {"ucs-2", 1200},
    {"iso-10646-ucs-2", 1200}, {"csunicode", 1200}, {"unicodefeff", 1200},
    {"utf-16be", 1201}, {"unicodefffe", 1201},
    // ASCII
    {"us-ascii", 20127}, {"ascii", 20127}, {"ansi_x3.4-1968", 20127}, {"ansi_x3.4-1986", 20127},
    {"cp367", 20127}, {"csascii", 20127}, {"ibm367", 20127}, {"iso-ir-6", 20127},
    {"iso646-us", 20127}, {"iso_646.irv:1991", 20127}, {"us", 20127}, {"646", 20127},
    // ISO 8859
    {"iso-8859-1", 28591}, {"cp819", 28591}, {"csisolatin1", 28591}, {"ibm819", 28591},
    {"iso-ir-100", 28591}, {"iso8859-1", 28591}, {"iso_8859-1", 28591},
    {"iso_8859-1:1987", 28591}, {"l1", 28591}, {"latin1", 28591},
    {"iso-8859-2", 28592}, {"csisolatin2", 28592}, {"iso-ir-101", 28592}, {"iso8859-2", 28592},
    {"iso_8859-2", 28592}, {"iso_8859-2:1987", 28592}, {"l2", 28592}, {"latin2", 28592},
    {"iso-8859-3", 28593}, {"csisolatin3", 28593}, {"iso-ir-109", 28593}, {"iso_8859-3", 28593},
    {"iso_8859-3:1988", 28593}, {"l3", 28593}, {"latin3", 28593},
    {"iso-8859-4", 28594}, {"csisolatin4", 28594}, {"iso-ir-110", 28594}, {"iso_8859-4", 28594},
    {"iso_8859-4:1988", 28594}, {"l4", 28594}, {"latin4", 28594},
    {"iso-8859-5", 28595}, {"csisolatincyrillic", 28595}, {"cyrillic", 28595},
    {"iso-ir-144", 28595}, {"iso_8859-5", 28595}, {"iso_8859-5:1988", 28595},
    {"iso-8859-6", 28596}, {"arabic", 28596}, {"csisolatinarabic", 28596}, {"ecma-114", 28596},
    {"iso-ir-127", 28596}, {"iso_8859-6", 28596}, {"iso_8859-6:1987", 28596},
    {"asmo-708", 708},
    {"iso-8859-7", 28597}, {"csisolatingreek", 28597}, {"ecma-118", 28597}, {"elot_928", 28597},
    {"greek", 28597}, {"greek8", 28597}, {"iso-ir-126", 28597}, {"iso_8859-7", 28597},
    {"iso_8859-7:1987", 28597},
    {"iso-8859-8", 28598}, {"csisolatinhebrew", 28598}, {"hebrew", 28598}, {"iso-ir-138", 28598},
    {"iso_8859-8", 28598}, {"iso_8859-8:1988", 28598}, {"iso-8859-8 visual", 28598},
    {"visual", 28598}, {"iso-8859-8-i", 38598}, {"iso_8859-8-i", 38598}, {"logical", 38598},
    {"iso-8859-9", 28599}, {"csisolatin5", 28599}, {"iso-ir-148", 28599}, {"iso_8859-9", 28599},
    {"iso_8859-9:1989", 28599}, {"l5", 28599}, {"latin5", 28599},
    {"iso-8859-11", 874}, {"iso-8859-13", 28603},
    {"iso-8859-15", 28605}, {"csisolatin9", 28605}, {"iso_8859-15", 28605}, {"l9", 28605},
    {"latin9", 28605}, {"latin-9", 28605},
    // Windows
    {"windows-1250", 1250}, {"x-cp1250", 1250}, {"cp1250", 1250},
    {"windows-1251", 1251}, {"x-cp1251", 1251}, {"cp1251", 1251},
    {"windows-1252", 1252}, {"x-ansi", 1252}, {"cp1252", 1252},
    {"windows-1253", 1253}, {"cp1253", 1253},
    {"windows-1254", 1254}, {"cp1254", 1254},
    {"windows-1255", 1255}, {"cp1255", 1255},
    {"windows-1256", 1256}, {"cp1256", 1256},
    {"windows-1257", 1257}, {"cp1257", 1257},
    {"windows-1258", 1258}, {"cp1258", 1258},
    {"windows-874", 874}, {"dos-874", 874}, {"tis-620", 874}, {"cp874", 874},
    // Japanese
    {"shift_jis", 932}, {"shift-jis", 932}, {"csshiftjis", 932}, {"cswindows31j", 932},
    {"ms_kanji", 932}, {"sjis", 932}, {"x-ms-cp932", 932}, {"x-sjis", 932},
    {"windows-31j", 932}, {"cp932", 932},
    {"euc-jp", 51932}, {"cseucpkdfmtjapanese", 51932},
    {"extended_unix_code_packed_format_for_japanese", 51932}, {"x-euc", 51932},
    {"x-euc-jp", 51932},
    {"iso-2022-jp", 50220}, {"csiso2022jp", 50221}, {"_iso-2022-jp", 50221},
    {"_iso-2022-jp$sio", 50222},
    // Chinese
    {"gb2312", 936}, {"chinese", 936}, {"cn-gb", 936}, {"csgb2312", 936}, {"csgb231280", 936},
    {"csiso58gb231280", 936}, {"gb2312-80", 936}, {"gb231280", 936}, {"gb_2312-80", 936},
    {"iso-ir-58", 936}, {"gbk", 936}, {"x-gbk", 936}, {"cp936", 936}, {"ms936", 936},
    {"windows-936", 936},
    {"gb18030", 54936}, {"hz-gb-2312", 52936}, {"euc-cn", 51936}, {"x-euc-cn", 51936},
    {"iso-2022-cn", 50227},
    {"big5", 950}, {"big5-hkscs", 950}, {"cn-big5", 950}, {"csbig5", 950}, {"x-x-big5", 950},
    {"cp950", 950},
    // Korean
    {"euc-kr", 51949}, {"cseuckr", 51949},
    {"iso-2022-kr", 50225}, {"csiso2022kr", 50225},
    {"ks_c_5601-1987", 949}, {"korean", 949}, {"ks_c_5601", 949}, {"ks_c_5601-1989", 949},
    {"ks_c_5601_1987", 949}, {"ksc5601", 949}, {"ksc_5601", 949}, {"csksc56011987", 949},
    {"iso-ir-149", 949}, {"cp949", 949}, {"uhc", 949},
    {"johab", 1361},
    // Cyrillic
    {"koi8-r", 20866}, {"cskoi8r", 20866}, {"koi", 20866}, {"koi8", 20866}, {"koi8r", 20866},
    {"koi8-u", 21866}, {"koi8-ru", 21866},
    // DOS
    {"ibm437", 437}, {"cp437", 437}, {"437", 437}, {"cspc8codepage437", 437},
    {"ibm737", 737}, {"cp737", 737},
    {"ibm775", 775}, {"cp775", 775}, {"cspc775baltic", 775},
    {"ibm850", 850}, {"cp850", 850}, {"850", 850}, {"cspc850multilingual", 850},
    {"ibm852", 852}, {"cp852", 852}, {"852", 852}, {"cspcp852", 852},
    {"ibm855", 855}, {"cp855", 855}, {"855", 855}, {"csibm855", 855},
    {"ibm857", 857}, {"cp857", 857}, {"857", 857}, {"csibm857", 857},
    {"ibm00858", 858}, {"ccsid00858", 858}, {"cp00858", 858}, {"cp858", 858},
    {"pc-multilingual-850+euro", 858},
    {"ibm860", 860}, {"cp860", 860}, {"860", 860}, {"csibm860", 860},
    {"ibm861", 861}, {"cp861", 861}, {"861", 861}, {"cp-is", 861}, {"csibm861", 861},
    {"ibm862", 862}, {"cp862", 862}, {"862", 862}, {"cspc862latinhebrew", 862},
    {"dos-862", 862},
    {"ibm863", 863}, {"cp863", 863}, {"863", 863}, {"csibm863", 863},
    {"ibm864", 864}, {"cp864", 864}, {"csibm864", 864},
    {"ibm865", 865}, {"cp865", 865}, {"865", 865}, {"csibm865", 865},
    {"ibm866", 866}, {"cp866", 866}, {"866", 866}, {"csibm866", 866},
    {"ibm869", 869}, {"cp869", 869}, {"869", 869}, {"cp-gr", 869}, {"csibm869", 869},
    {"dos-720", 720},
    // EBCDIC
    {"ibm037", 37}, {"cp037", 37}, {"csibm037", 37}, {"ebcdic-cp-us", 37},
    {"ebcdic-cp-ca", 37}, {"ebcdic-cp-wt", 37}, {"ebcdic-cp-nl", 37},
    {"ibm500", 500}, {"cp500", 500}, {"csibm500", 500}, {"ebcdic-cp-be", 500},
    {"ebcdic-cp-ch", 500},
    {"ibm870", 870}, {"cp870", 870}, {"csibm870", 870}, {"ebcdic-cp-roece", 870},
    {"ebcdic-cp-yu", 870},
    {"cp875", 875}, {"ibm1026", 1026}, {"cp1026", 1026}, {"csibm1026", 1026},
    {"ibm01047", 1047},
    {"ibm01140", 1140}, {"ccsid01140", 1140}, {"cp01140", 1140}, {"ebcdic-us-37+euro", 1140},
    {"ibm01141", 1141}, {"ccsid01141", 1141}, {"cp01141", 1141}, {"ebcdic-de-273+euro", 1141},
    {"ibm01142", 1142}, {"ccsid01142", 1142}, {"cp01142", 1142}, {"ebcdic-dk-277+euro", 1142},
    {"ebcdic-no-277+euro", 1142},
    {"ibm01143", 1143}, {"ccsid01143", 1143}, {"cp01143", 1143}, {"ebcdic-fi-278+euro", 1143},
    {"ebcdic-se-278+euro", 1143},
    {"ibm01144", 1144}, {"ccsid01144", 1144}, {"cp01144", 1144}, {"ebcdic-it-280+euro", 1144},
    {"ibm01145", 1145}, {"ccsid01145", 1145}, {"cp01145", 1145}, {"ebcdic-es-284+euro", 1145},
    {"ibm01146", 1146}, {"ccsid01146", 1146}, {"cp01146", 1146}, {"ebcdic-gb-285+euro", 1146},
    {"ibm01147", 1147}, {"ccsid01147", 1147}, {"cp01147", 1147}, {"ebcdic-fr-297+euro", 1147},
    {"ibm01148", 1148}, {"ccsid01148", 1148}, {"cp01148", 1148},
    {"ebcdic-international-500+euro", 1148},
    {"ibm01149", 1149}, {"ccsid01149", 1149}, {"cp01149", 1149}, {"ebcdic-is-871+euro", 1149},
    {"ibm273", 20273}, {"cp273", 20273}, {"csibm273", 20273},
    {"ibm277", 20277}, {"csibm277", 20277}, {"ebcdic-cp-dk", 20277}, {"ebcdic-cp-no", 20277},
    {"ibm278", 20278}, {"cp278", 20278}, {"csibm278", 20278}, {"ebcdic-cp-fi", 20278},
    {"ebcdic-cp-se", 20278},
    {"ibm280", 20280}, {"cp280", 20280}, {"csibm280", 20280}, {"ebcdic-cp-it", 20280},
    {"ibm284", 20284}, {"cp284", 20284}, {"csibm284", 20284}, {"ebcdic-cp-es", 20284},
    {"ibm285", 20285}, {"cp285", 20285}, {"csibm285", 20285}, {"ebcdic-cp-gb", 20285},
    {"ibm290", 20290}, {"cp290", 20290}, {"csibm290", 20290}, {"ebcdic-jp-kana", 20290},
    {"ibm297", 20297}, {"cp297", 20297}, {"csibm297", 20297}, {"ebcdic-cp-fr", 20297},
    {"ibm420", 20420}, {"cp420", 20420}, {"csibm420", 20420}, {"ebcdic-cp-ar1", 20420},
    {"ibm423", 20423}, {"cp423", 20423}, {"csibm423", 20423}, {"ebcdic-cp-gr", 20423},
    {"ibm424", 20424}, {"cp424", 20424}, {"csibm424", 20424}, {"ebcdic-cp-he", 20424},
    {"ibm871", 20871}, {"cp871", 20871}, {"csibm871", 20871}, {"ebcdic-cp-is", 20871},
    {"ibm880", 20880}, {"cp880", 20880}, {"csibm880", 20880}, {"ebcdic-cyrillic", 20880},
    {"ibm905", 20905}, {"cp905", 20905}, {"csibm905", 20905}, {"ebcdic-cp-tr", 20905},
    // Macintosh
    {"macintosh", 10000}, {"mac", 10000}, {"csmacintosh", 10000}, {"x-mac-roman", 10000},
    {"x-mac-japanese", 10001}, {"x-mac-chinesetrad", 10002}, {"x-mac-korean", 10003},
    {"x-mac-arabic", 10004}, {"x-mac-hebrew", 10005}, {"x-mac-greek", 10006},
    {"x-mac-cyrillic", 10007}, {"x-mac-chinesesimp", 10008}, {"x-mac-romanian", 10010},
    {"x-mac-ukrainian", 10017}, {"x-mac-thai", 10021}, {"x-mac-ce", 10029},
    {"x-mac-icelandic", 10079}, {"x-mac-turkish", 10081}, {"x-mac-croatian", 10082},
};

// The sorted copy takes its size from the table itself, so adding a row needs no other edit.
constexpr size_t kRowCount = std::size(kCharsetRows);

// Builds the sorted copy during compilation, since std::copy and std::sort are constexpr in C++20.
// The program therefore starts with a ready search table and sorts nothing at run time.
constexpr std::array<CharsetRow, kRowCount> SortedRows() {
  std::array<CharsetRow, kRowCount> rows{};
  std::copy(std::begin(kCharsetRows), std::end(kCharsetRows), rows.begin());
  // Rows are ordered by std::string_view's char-by-char comparison, and the lookup's comparator
  // uses the same operator, which the binary search needs. For example, "646" sorts before "850",
  // and both sort before "arabic", because digits come before lower-case letters in ASCII.
  std::sort(rows.begin(), rows.end(), [](const CharsetRow& a, const CharsetRow& b) { return a.name < b.name; });
  return rows;
}

// A constant array in static storage. Lookups only read it, so concurrent calls share no changing
// state.
constexpr std::array<CharsetRow, kRowCount> kSorted = SortedRows();

// Only the static_assert below runs this, so a table that breaks the rules fails the build.
constexpr bool WellFormed() {
  for (size_t i = 0; i < kRowCount; ++i) {
    for (char c : kSorted[i].name) {
      // The lookup lower-cases its input, so a table name with a capital letter could never be
      // found.
      if (c >= 'A' && c <= 'Z') return false;
    }
    // After sorting, a repeated name sits next to its twin, so comparing each row with the one
    // before it finds every duplicate. This holds even when the two rows have different code
    // pages.
    if (i > 0 && kSorted[i - 1].name == kSorted[i].name) return false;
  }
  return true;
}
static_assert(WellFormed(), "charset names must be lower case and listed once");

// Longer than any name in the table; a longer input cannot match.
constexpr size_t kMaxNameLength = 64;

}  // namespace

// Matches the name case-insensitively over ASCII. It returns 0 for an empty name, one longer than
// kMaxNameLength, one with a character outside printable ASCII, or one not in the table. For
// example, L"Shift_JIS" lowers to "shift_jis" and returns 932, and L"ISO-8859-8 Visual" lowers to
// "iso-8859-8 visual" and returns 28598.
int CodePageFromCharsetName(std::wstring_view name) {
  // These checks run before anything is copied, which also bounds the size of the string built
  // below.
  if (name.empty() || name.size() > kMaxNameLength) return 0;
  std::string lower;
  lower.reserve(name.size());
  for (wchar_t c : name) {
    // The check must come before the cast, because static_cast<char> keeps only the low byte.
    // U+0161 would otherwise become 'a' (0x61), and a non-ASCII name could match an ASCII one.
    if (c < 0x20 || c > 0x7E) return 0;  // every name in the table is printable ASCII
    // Only A to Z are lowered, by arithmetic rather than through the C locale. Digits and
    // punctuation are kept as they are.
    lower.push_back(static_cast<char>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c));
  }
  // Every name that starts with "utf-32", such as "utf-32le" or "utf-32be", returns this one code
  // page without a table lookup. No table name has this prefix, so the check hides no row.
  if (lower.starts_with("utf-32")) return 65005;
  // Finds the first row whose name is not less than `lower`, using the same ordering as
  // SortedRows. std::lower_bound passes the row first and the searched name second, which is the
  // argument order this comparator takes.
  const auto* row = std::lower_bound(kSorted.begin(), kSorted.end(), std::string_view(lower),
                                     [](const CharsetRow& r, std::string_view n) { return r.name < n; });
  // lower_bound gives only the insertion point, so the name must also be equal. "latin" lands on
  // "latin-9" and returns 0, while "latin1" returns 28591.
  return row != kSorted.end() && row->name == lower ? row->codePage : 0;
}
