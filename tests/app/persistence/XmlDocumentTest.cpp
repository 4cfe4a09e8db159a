// ctest-label: xml
// XmlDocument: encodings on load and save, parsing leniency and well-formedness, entity
// references, cursor navigation, and the text edits with their index updates.
#include "app/persistence/XmlDocument.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "tests/support/TempDir.h"
#include "vexui/port/StringConv.h"

namespace {

using VexUI::WideFromUtf8;

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old) setenv(m_name, m_old->c_str(), 1); else unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class XmlDocumentFiles : public ::testing::Test {
 protected:
  std::wstring Write(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(WriteFileBytes(m_dir.Sub(name), bytes));
    return WideFromUtf8(m_dir.Sub(name));
  }
  std::wstring PathOf(const std::string& name) const { return WideFromUtf8(m_dir.Sub(name)); }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir m_dir;
};

// --- Reading files in their encodings -------------------------------------------------

struct EncodingCase {
  const char* label;
  std::string bytes;      // a "config" root whose attribute "v" is read
  const char* locale;     // LC_ALL while loading; decides the ANSI code page
  std::wstring expected;  // the value of "v"
  const wchar_t* entry;   // a result entry the load must note
};

std::string Utf16Le(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) { out.push_back(static_cast<char>(c & 0xFF)); out.push_back(static_cast<char>(c >> 8)); }
  return out;
}
std::string Utf16Be(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) { out.push_back(static_cast<char>(c >> 8)); out.push_back(static_cast<char>(c & 0xFF)); }
  return out;
}

TEST_F(XmlDocumentFiles, ReadsEveryEncodingIntoTheSameText) {
  const std::u16string kUtf16Doc = u"<config v=\"\u952E\u76D8\U0001F600\"/>";  // 键盘 and a pair
  const EncodingCase cases[] = {
      {"utf-8 with mark", "\xEF\xBB\xBF<config v=\"\xE9\x94\xAE\xE7\x9B\x98\"/>", "C.UTF-8", L"\u952E\u76D8", L"<bom encoding=\"UTF-8\"/>"},
      {"utf-8 detected", "<config v=\"\xE9\x94\xAE\xE7\x9B\x98\"/>", "C.UTF-8", L"\u952E\u76D8", L"<utf8_detection/>"},
      {"utf-16le with mark", "\xFF\xFE" + Utf16Le(kUtf16Doc), "C.UTF-8", L"\u952E\u76D8\U0001F600", L"<bom encoding=\"UTF-16LE\"/>"},
      {"utf-16be with mark", "\xFE\xFF" + Utf16Be(kUtf16Doc), "C.UTF-8", L"\u952E\u76D8\U0001F600", L"<endian_swap/>"},
      {"utf-16le lone surrogate and odd byte", "\xFF\xFE" + Utf16Le(u"<config v=\"\xD800x\"/>") + "\x41", "C.UTF-8", L"\uFFFDx", L"<truncation_error"},
      {"declared gbk", "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<config v=\"\xBC\xFC\xC5\xCC\"/>", "C.UTF-8", L"\u952E\u76D8", L"<converted_from encoding=\"CP936\"/>"},
      {"declared windows-1252", "<?xml version='1.0' encoding='Windows-1252'?><config v=\"\x80\xE9\"/>", "zh_CN.UTF-8", L"\u20AC\u00E9", L"<converted_from encoding=\"CP1252\"/>"},
      {"html meta charset", "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=gb2312\"><title>t</title></head>"
                            "<body><config v=\"\xBC\xFC\"/></body></html>", "C.UTF-8", L"\u952E", L"CP936"},
      {"invalid utf-8 read as windows-1252", "<config v=\"caf\xE9\"/>", "en_US.UTF-8", L"caf\u00E9", L"<converted_from encoding=\"CP1252\"/>"},
      {"invalid utf-8 read as gbk", "<config v=\"\xBC\xFC\"/>", "zh_CN.UTF-8", L"\u952E", L"<converted_from encoding=\"CP936\"/>"},
      {"unknown declared name falls back to detection", "<?xml version=\"1.0\" encoding=\"no-such\"?><config v=\"\xC3\xA9\"/>", "C", L"\u00E9", L"<utf8_detection/>"},
      {"utf-16 declared but the bytes are not", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><config v=\"\xC3\xA9\"/>", "C", L"\u00E9", L"<utf8_detection/>"},
      {"nulls removed", std::string("<config v=\"a\0b\"/>", 17), "C", L"ab", L"<nulls_removed count=\"1\"/>"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv locale("LC_ALL", c.locale);
    XmlDocument doc;
    std::wstring result;
    ASSERT_TRUE(doc.LoadFromFile(Write("in.xml", c.bytes), &result));
    EXPECT_NE(result.find(c.entry), std::wstring::npos) << VexUI::Utf8FromWide(result);
    if (doc.FindNext(L"html")) {
      ASSERT_TRUE(doc.EnterElement() && doc.FindNext(L"body") && doc.EnterElement());
    }
    ASSERT_TRUE(doc.FindNext(L"config"));
    EXPECT_EQ(doc.GetAttribute(L"v"), c.expected);
  }
}

// A document read and saved again comes back byte for byte: the same encoding, the same
// byte-order mark.
TEST_F(XmlDocumentFiles, SavingWritesTheEncodingAndMarkItWasReadWith) {
  const std::string cases[] = {
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config v=\"\xE9\x94\xAE\xE7\x9B\x98\"/>\r\n",
      "\xFF\xFE" + Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><config v=\"\u952E\U0001F600\"/>"),
      "\xFE\xFF" + Utf16Be(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><config v=\"\u952E\U0001F600\"/>"),
      "\xFF\xFE" + Utf16Le(u"<config v=\"\u952E\"/>"),  // nothing declared: stays UTF-16LE
      "<?xml version=\"1.0\" encoding=\"gb2312\"?><config v=\"\xBC\xFC\xC5\xCC\"/>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><config v=\"\x80\xE9\"/>",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(Write("in.xml", bytes)));
    ASSERT_TRUE(doc.SaveToFile(PathOf("out.xml")));
    EXPECT_EQ(ReadFileBytes(m_dir.Sub("out.xml")), bytes);
  }
}

TEST_F(XmlDocumentFiles, SavingUsesTheDeclaredEncoding) {
  XmlDocument doc;
  doc.SetText(L"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a v=\"\u00E9\u952E\"/>");
  std::wstring result;
  ASSERT_TRUE(doc.SaveToFile(PathOf("out.xml"), &result));
  EXPECT_EQ(ReadFileBytes(m_dir.Sub("out.xml")), "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a v=\"\xE9?\"/>");
  EXPECT_NE(result.find(L"<conversion_loss count=\"1\"/>"), std::wstring::npos);

  // Without a declaration the text is written as UTF-8, without a mark.
  doc.SetText(L"<a v=\"\u952E\"/>");
  ASSERT_TRUE(doc.SaveToFile(PathOf("out.xml")));
  EXPECT_EQ(ReadFileBytes(m_dir.Sub("out.xml")), "<a v=\"\xE9\x94\xAE\"/>");

  // UTF-16 always gets its mark: the reader could not tell it from single bytes otherwise.
  const std::wstring utf16Text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a v=\"\u952E\U0001F600\"/>";
  doc.SetText(utf16Text);
  ASSERT_TRUE(doc.SaveToFile(PathOf("out.xml")));
  EXPECT_EQ(ReadFileBytes(m_dir.Sub("out.xml")), "\xFF\xFE" + Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a v=\"\u952E\U0001F600\"/>"));
  XmlDocument reloaded;
  ASSERT_TRUE(reloaded.LoadFromFile(PathOf("out.xml")));
  EXPECT_EQ(reloaded.GetText(), utf16Text);
}

// --- File errors ----------------------------------------------------------------------

TEST_F(XmlDocumentFiles, AFileThatCannotBeReadLeavesAnEmptyDocument) {
  XmlDocument doc;
  doc.SetText(L"<a/>");
  std::wstring result;
  EXPECT_FALSE(doc.LoadFromFile(PathOf("missing.xml"), &result));
  EXPECT_NE(result.find(L"<file_error"), std::wstring::npos);
  EXPECT_EQ(doc.GetText(), L"");
  EXPECT_FALSE(doc.IsValid());
  EXPECT_FALSE(doc.FindNext(L"a"));
  EXPECT_FALSE(doc.LoadFromFile(WideFromUtf8(m_dir.Path())));  // a folder opens but cannot be read
}

TEST_F(XmlDocumentFiles, AFailedSaveLeavesThePreviousFileIntact) {
  XmlDocument doc;
  doc.SetText(L"<config>" + std::wstring(200, L'x') + L"</config>");
  std::wstring result;
  EXPECT_FALSE(doc.SaveToFile(PathOf("no-such-folder/out.xml"), &result));
  EXPECT_NE(result.find(L"<file_error"), std::wstring::npos);

  Write("config.xml", "<old/>");
  EXPECT_FALSE(doc.SaveToFile(WideFromUtf8(m_dir.Path())));  // a folder is never replaced
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path()));

  // A write that fails half-way (here: past the file size limit, which holds even for root)
  // must not have touched the old file, nor leave the temporary one behind.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved_ok = doc.SaveToFile(PathOf("config.xml"), &result);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(saved_ok);
  EXPECT_NE(result.find(L"<file_error"), std::wstring::npos);
  EXPECT_EQ(ReadFileBytes(m_dir.Sub("config.xml")), "<old/>");
  EXPECT_EQ(Listing(), std::vector<std::string>{"config.xml"});

  ASSERT_TRUE(doc.SaveToFile(PathOf("config.xml")));
  EXPECT_EQ(ReadFileBytes(m_dir.Sub("config.xml")).size(), 217u);
  EXPECT_EQ(Listing(), std::vector<std::string>{"config.xml"});
}

// --- Parsing --------------------------------------------------------------------------

struct ParseCase {
  const wchar_t* text;
  bool valid;
  const wchar_t* entry;  // a result entry the parse must note; empty for none
};

TEST(XmlDocumentParse, ReportsWhatMakesATextIllFormed) {
  const ParseCase cases[] = {
      {L"<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [ <!ENTITY e \"]>\"> ]>\r\n<!-- c --><a x='1' y=z><b/>t<![CDATA[<c>]]><?pi x?></a>\r\n", true, L""},
      {L"<config><software name=\"x\"></config>", false, L"<unended_start_tag tagname=\"software\" offset=\"8\" offset2=\"27\"/>"},
      {L"<config><software>", false, L"<unended_start_tag tagname=\"config\""},
      {L"<a/><b/>", false, L"<root_has_sibling tagname=\"b\" offset=\"4\"/>"},
      {L"<a></b></a>", false, L"<lone_end_tag tagname=\"b\" offset=\"3\"/>"},
      {L"", false, L"<no_root_element/>"},
      {L"just text", false, L"<no_root_element/>"},
      {L"<a>< b</a>", false, L"<first_tag_syntax offset=\"3\"/>"},
      {L"<a>text<", false, L"<first_tag_syntax"},
      {L"<a><!-- never closed</a>", false, L"<comment_tag_syntax"},
      {L"<a><![CDATA[ never closed</a>", false, L"<cdata_section_syntax"},
      {L"<!DOCTYPE a [ <a/>", false, L"<doctype_tag_syntax"},
      {L"<a><!ELEMENT a ANY></a>", false, L"<exclamation_tag_syntax"},
      {L"<a b=\"1\"", false, L"<unterminated_tag_syntax"},
      {L"<a><b c=\"1\" <d/></a>", false, L"<unterminated_tag_syntax tagname=\"b\""},
      {L"<?xml version=\"1.0\"", false, L"<unterminated_tag_syntax"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(VexUI::Utf8FromWide(c.text));
    XmlDocument doc;
    EXPECT_EQ(doc.SetText(c.text), c.valid);
    EXPECT_EQ(doc.IsValid(), c.valid);
    if (*c.entry) {
      EXPECT_NE(doc.GetResult().find(c.entry), std::wstring::npos) << VexUI::Utf8FromWide(doc.GetResult());
    } else {
      EXPECT_EQ(doc.GetResult(), L"");
    }
  }
}

// Elements left open end where their parent ends, so the rest of the document is still
// found where a reader expects it.
TEST(XmlDocumentParse, UnendedElementsCloseAtTheirParentsEndTag) {
  XmlDocument doc;
  doc.SetText(L"<config><software name=\"s\"><item/></config>");
  ASSERT_TRUE(doc.FindNext(L"config") && doc.EnterElement() && doc.FindNext(L"software"));
  EXPECT_EQ(doc.GetAttribute(L"name"), L"s");
  ASSERT_TRUE(doc.EnterElement() && doc.FindNext(L"item"));

  EXPECT_FALSE(doc.SetText(nullptr));
  EXPECT_EQ(doc.GetText(), L"");
  EXPECT_FALSE(doc.FindNext(L"config"));
}

std::wstring Repeat(std::wstring_view piece, int times) {
  std::wstring out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

size_t Occurrences(std::wstring_view text, std::wstring_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::wstring_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A text can cause an entry every few characters, each far larger than its cause: the
// record keeps the first ones and counts the rest.
TEST(XmlDocumentParse, ResultRecordKeepsTheFirstEntriesAndCountsTheRest) {
  struct Case {
    const char* label;
    std::wstring text;
    const wchar_t* entry;  // the entry the text causes again and again
    size_t causes;
    const wchar_t* kept;   // an entry the record must hold whatever the count
  } cases[] = {
      {"lone end tags", L"<a>" + Repeat(L"</b>", 1000) + L"</a>", L"<lone_end_tag ", 1000,
       L"<lone_end_tag tagname=\"b\" offset=\"3\"/>"},
      {"stray '<' and no root", Repeat(L"< ", 500), L"<first_tag_syntax ", 500, L"<no_root_element/>"},
      {"as many as are kept", L"<a>" + Repeat(L"</b>", 100) + L"</a>", L"<lone_end_tag ", 100, L"<lone_end_tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(c.text));
    const std::wstring& result = doc.GetResult();
    EXPECT_EQ(Occurrences(result, c.entry), std::min<size_t>(c.causes, 100));
    EXPECT_NE(result.find(c.kept), std::wstring::npos);
    if (c.causes > 100) {
      EXPECT_NE(result.find(L"<omitted_entries count=\"" + std::to_wstring(c.causes - 100) + L"\"/>"), std::wstring::npos);
    } else {
      EXPECT_EQ(result.find(L"omitted_entries"), std::wstring::npos);
    }
  }
}

// Elements nested past the limit are left out of the index, and their end tags close
// them, so that what follows is found where it stands.
TEST(XmlDocumentParse, ElementsNestedPastTheLimitAreLeftOut) {
  XmlDocument doc;
  EXPECT_FALSE(doc.SetText(L"<r>" + Repeat(L"<a>", 300) + L"<deep/>" + Repeat(L"</a>", 300) + L"<c/></r>"));
  const std::wstring& result = doc.GetResult();
  EXPECT_EQ(result, L"<nesting_too_deep tagname=\"a\" offset=\"768\"/>");  // the 256th "a"
  ASSERT_TRUE(doc.FindNext(L"r") && doc.EnterElement());
  int depth = 1;
  while (doc.FindNext(L"a") && doc.EnterElement()) ++depth;
  EXPECT_EQ(depth, 256);
  EXPECT_FALSE(doc.FindNext(L"deep"));

  doc.SetText(L"<r>" + Repeat(L"<a>", 300) + L"<deep/>" + Repeat(L"</a>", 300) + L"<c/></r>");
  ASSERT_TRUE(doc.FindNext(L"r") && doc.EnterElement());
  EXPECT_TRUE(doc.FindNext(L"c"));
}

// The file that once took hundreds of megabytes for its record: a million start tags, none
// closed, each nested in the one before.
TEST_F(XmlDocumentFiles, MillionUnclosedStartTagsGiveASmallRecord) {
  std::string bytes;
  bytes.reserve(3000000);
  for (int i = 0; i < 1000000; ++i) bytes += "<a>";
  XmlDocument doc;
  std::wstring result;
  ASSERT_TRUE(doc.LoadFromFile(Write("unclosed.xml", bytes), &result));
  EXPECT_FALSE(doc.IsValid());
  EXPECT_LT(result.size(), 16000u);
  // The too-deep entry, then 256 unended ones, of which the first 99 are kept.
  EXPECT_NE(result.find(L"<nesting_too_deep tagname=\"a\" offset=\"768\"/>"), std::wstring::npos) << VexUI::Utf8FromWide(result.substr(0, 300));
  EXPECT_NE(result.find(L"<omitted_entries count=\"157\"/>"), std::wstring::npos);
  ASSERT_TRUE(doc.FindNext(L"a"));
}

// --- References and escaping ----------------------------------------------------------

TEST(XmlDocumentReferences, DecodesWhatItCanAndLeavesTheRestAsWritten) {
  const std::pair<const wchar_t*, std::wstring> cases[] = {
      {L"a&amp;b&#x41;&eacute;&undefined;", L"a&bA\u00C9&undefined;"},
      {L"&lt;&gt;&quot;&apos;&#65;&#X42;&#x63;", L"<>\"'ABc"},
      {L"&EACUTE;&Eacute;&nbsp;&euro;&thetasym;", L"\u00C9\u00C9\u00A0\u20AC\u03D1"},
      {L"&#x10FFFF;&#1114111;", L"\U0010FFFF\U0010FFFF"},
      {L"&#0;&#x0;", L"&#0;&#x0;"},
      {L"&#x110000;&#1114112;", L"&#x110000;&#1114112;"},
      {L"&#xD800;&#57343;", L"&#xD800;&#57343;"},
      {L"&#99999999999999999999;&#x100000000041;", L"&#99999999999999999999;&#x100000000041;"},
      {L"&#;&#x;&#12a;&#xG;", L"&#;&#x;&#12a;&#xG;"},
      {L"&amp &ampamp; &toolongname; & ;&", L"&amp &ampamp; &toolongname; & ;&"},
  };
  XmlDocument doc;
  for (const auto& [raw, decoded] : cases) {
    SCOPED_TRACE(VexUI::Utf8FromWide(raw));
    doc.SetText(std::wstring(L"<a v=\"") + raw + L"\"/>");
    ASSERT_TRUE(doc.FindNext(L"a"));
    EXPECT_EQ(doc.GetAttribute(L"v"), decoded);
  }
}

// --- Cursor ---------------------------------------------------------------------------

TEST(XmlDocumentCursor, FindEnterAndLeaveWalkTheTree) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(L"<root><a id=\"1\"/><b id=\"2\"><c id=\"3\"/></b><a id=\"4\"/></root>"));
  EXPECT_FALSE(doc.EnterElement());  // no current element yet
  EXPECT_FALSE(doc.LeaveElement());  // already at the top
  EXPECT_FALSE(doc.FindNext(L"a"));  // only the root is at the top
  EXPECT_EQ(doc.GetTagName(), L"");
  ASSERT_TRUE(doc.FindNext(L"root"));
  EXPECT_EQ(doc.GetTagName(), L"root");
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.GetTagName(), L"");  // entering leaves no current element after FindNext
  ASSERT_TRUE(doc.FindNext(L"a"));
  EXPECT_EQ(doc.GetAttribute(L"id"), L"1");
  ASSERT_TRUE(doc.FindNext(L"a"));  // searches after the current element, past "b"
  EXPECT_EQ(doc.GetAttribute(L"id"), L"4");
  EXPECT_FALSE(doc.FindNext(L"a"));  // a failed search keeps the cursor
  EXPECT_FALSE(doc.FindNext(L"A"));  // names compare with case
  EXPECT_EQ(doc.GetAttribute(L"id"), L"4");
  EXPECT_EQ(doc.GetAttribute(L"missing"), L"");

  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetTagName(), L"root");
  ASSERT_TRUE(doc.EnterElement());  // back to the element that was left
  EXPECT_EQ(doc.GetAttribute(L"id"), L"4");

  ASSERT_TRUE(doc.LeaveElement());
  ASSERT_TRUE(doc.EnterElement() && doc.LeaveElement());
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.FindNext(L"b"));  // "b" lies before the remembered "a"
  ASSERT_TRUE(doc.LeaveElement() && doc.EnterElement());

  // Into "b" and down to "c"; entering "c" finds no children.
  XmlDocument other;
  other.SetText(doc.GetText());
  ASSERT_TRUE(other.FindNext(L"root") && other.EnterElement() && other.FindNext(L"b") && other.EnterElement());
  ASSERT_TRUE(other.FindNext(L"c"));
  EXPECT_EQ(other.GetAttribute(L"id"), L"3");
  ASSERT_TRUE(other.EnterElement());
  EXPECT_FALSE(other.FindNext(L"c"));
  EXPECT_EQ(other.GetAttribute(L"id"), L"");
  ASSERT_TRUE(other.LeaveElement() && other.LeaveElement());
  EXPECT_EQ(other.GetTagName(), L"b");
}

// --- Edits ----------------------------------------------------------------------------

TEST(XmlDocumentEdit, BuildsAFileOneElementPerLine) {
  XmlDocument doc;
  doc.SetText(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  ASSERT_TRUE(doc.AppendElement(L"root"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.AppendElement(L"item"));
  ASSERT_TRUE(doc.SetAttribute(L"id", L"1"));
  ASSERT_TRUE(doc.AppendElement(L"item", L"a<b&c>'\""));
  ASSERT_TRUE(doc.SetAttribute(L"id", L"2"));
  EXPECT_EQ(doc.GetText(),
            L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            L"<root>\r\n"
            L"<item id=\"1\"/>\r\n"
            L"<item id=\"2\">a&lt;b&amp;c&gt;'\"</item>\r\n"
            L"</root>\r\n");
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetTagName(), L"root");
  ASSERT_TRUE(doc.AppendElement(L"second"));  // after the root, at the top
  EXPECT_EQ(doc.GetText().substr(doc.GetText().size() - 11), L"<second/>\r\n");

  EXPECT_FALSE(doc.AppendElement(L""));
  EXPECT_FALSE(doc.AppendElement(L"a b"));
  EXPECT_FALSE(doc.SetAttribute(L"x=\"", L"1"));
  XmlDocument empty;
  EXPECT_FALSE(empty.SetAttribute(L"id", L"1"));  // no current element
}

// Edits in the middle of a document move everything behind them; reads afterwards must
// find the same elements a fresh parse of the edited text finds.
TEST(XmlDocumentEdit, EditsInTheMiddleKeepTheIndexInStep) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetText(L"<root>\r\n<a v=\"1\"><x v=\"x\"/></a>\r\n<e/>\r\n<p><q/></p>\r\n<b v=\"2\"/>\r\n</root>"));
  ASSERT_TRUE(doc.FindNext(L"root") && doc.EnterElement() && doc.FindNext(L"a"));
  ASSERT_TRUE(doc.SetAttribute(L"v", L"a much longer value"));
  ASSERT_TRUE(doc.SetAttribute(L"w", L"new"));
  ASSERT_TRUE(doc.EnterElement() && doc.FindNext(L"x"));  // children of the edited tag moved
  EXPECT_EQ(doc.GetAttribute(L"v"), L"x");
  ASSERT_TRUE(doc.LeaveElement() && doc.FindNext(L"e") && doc.EnterElement());
  ASSERT_TRUE(doc.AppendElement(L"c"));  // "<e/>" opens up around its first child
  ASSERT_TRUE(doc.AppendElement(L"d", L"data"));
  ASSERT_TRUE(doc.SetAttribute(L"k", L"\"quoted\""));
  ASSERT_TRUE(doc.LeaveElement());
  ASSERT_TRUE(doc.AppendElement(L"f"));  // after "e", before "p"
  ASSERT_TRUE(doc.FindNext(L"p") && doc.EnterElement());
  ASSERT_TRUE(doc.AppendElement(L"z"));  // the last child of "p", before its end tag
  ASSERT_TRUE(doc.SetAttribute(L"v", L"z"));
  ASSERT_TRUE(doc.LeaveElement() && doc.FindNext(L"b"));
  EXPECT_EQ(doc.GetAttribute(L"v"), L"2");
  EXPECT_EQ(doc.GetText(),
            L"<root>\r\n<a v=\"a much longer value\" w=\"new\"><x v=\"x\"/></a>\r\n"
            L"<e>\r\n<c/>\r\n<d k=\"&quot;quoted&quot;\">data</d>\r\n</e>\r\n<f/>\r\n"
            L"<p><q/><z v=\"z\"/>\r\n</p>\r\n<b v=\"2\"/>\r\n</root>");

  XmlDocument fresh;
  ASSERT_TRUE(fresh.SetText(doc.GetText()));
  std::vector<std::wstring> seen;
  auto note = [&] { seen.push_back(fresh.GetTagName() + L":" + fresh.GetAttribute(L"v") + fresh.GetAttribute(L"k")); };
  ASSERT_TRUE(fresh.FindNext(L"root") && fresh.EnterElement() && fresh.FindNext(L"e") && fresh.EnterElement());
  ASSERT_TRUE(fresh.FindNext(L"c"));
  note();
  ASSERT_TRUE(fresh.FindNext(L"d"));
  note();
  ASSERT_TRUE(fresh.LeaveElement() && fresh.FindNext(L"f"));
  note();
  ASSERT_TRUE(fresh.FindNext(L"p") && fresh.EnterElement() && fresh.FindNext(L"q") && fresh.FindNext(L"z"));
  note();
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"c:", L"d:\"quoted\"", L"f:", L"z:z"}));
}

TEST(XmlDocumentEdit, SetAttributeReplacesOrAppendsInEveryTagForm) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"<a v='old'/>", L"<a v=\"x&quot;y&apos;&lt;\"/>"},
      {L"<a v=old w=\"1\"/>", L"<a v=\"x&quot;y&apos;&lt;\" w=\"1\"/>"},
      {L"<a v/>", L"<a v=\"x&quot;y&apos;&lt;\"/>"},
      {L"<a/>", L"<a v=\"x&quot;y&apos;&lt;\"/>"},
      {L"<a  />", L"<a v=\"x&quot;y&apos;&lt;\"  />"},
      {L"<a w=\"1\">t</a>", L"<a w=\"1\" v=\"x&quot;y&apos;&lt;\">t</a>"},
      {L"<a vv=\"1\">t</a>", L"<a vv=\"1\" v=\"x&quot;y&apos;&lt;\">t</a>"},
      {L"<a w= />", L"<a w=\"\" v=\"x&quot;y&apos;&lt;\" />"},  // "w=" must not swallow the new one
  };
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(VexUI::Utf8FromWide(before));
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(before) && doc.FindNext(L"a"));
    ASSERT_TRUE(doc.SetAttribute(L"v", L"x\"y'<"));
    EXPECT_EQ(doc.GetText(), after);
    EXPECT_EQ(doc.GetAttribute(L"v"), L"x\"y'<");
  }
}

TEST_F(XmlDocumentFiles, EditsSurviveSaveAndLoad) {
  XmlDocument doc;
  doc.SetText(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  ASSERT_TRUE(doc.AppendElement(L"macros") && doc.EnterElement());
  for (const wchar_t* name : {L"say \"hi\"", L"\u952E & <co>", L"tab\there"}) {
    ASSERT_TRUE(doc.AppendElement(L"macro") && doc.SetAttribute(L"name", name));
  }
  ASSERT_TRUE(doc.SaveToFile(PathOf("macros.xml")));
  EXPECT_NE(ReadFileBytes(m_dir.Sub("macros.xml")).find("name=\"say &quot;hi&quot;\""), std::string::npos);

  XmlDocument loaded;
  ASSERT_TRUE(loaded.LoadFromFile(PathOf("macros.xml")));
  ASSERT_TRUE(loaded.IsValid());
  ASSERT_TRUE(loaded.FindNext(L"macros") && loaded.EnterElement());
  for (const wchar_t* name : {L"say \"hi\"", L"\u952E & <co>", L"tab\there"}) {
    ASSERT_TRUE(loaded.FindNext(L"macro"));
    EXPECT_EQ(loaded.GetAttribute(L"name"), name);
  }
  EXPECT_FALSE(loaded.FindNext(L"macro"));
}

}  // namespace
