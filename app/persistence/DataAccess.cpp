// The data-access helpers and the column map of every row record.
#include "app/persistence/DataAccess.h"

#include <cstring>
#include <string_view>

#include "vexui/port/StringConv.h"

namespace DataAccess {

// Converts the wide text to UTF-8 once, at construction, so the bytes that To binds later are
// owned by this Bind for as long as it lives.
Bind::Bind(const std::wstring& text) : m_isText(true), m_text(VexUI::Utf8FromWide(text)) {}

int Bind::To(SQLiteStatement& statement, int index) const {
  // Integers go straight through; text is bound with its byte length taken from the stored string,
  // so SQLite does not have to scan for a terminator.
  if (!m_isText) return statement.BindInt(index, m_int);
  return statement.BindText(index, m_text.data(), static_cast<int>(m_text.size()));
}

int BindAll(SQLiteStatement& statement, std::span<const Bind> binds) {
  int first = SQLiteDB::kOk;
  int index = 1;
  for (const Bind& bind : binds) {
    // Parameters are numbered from 1 in span order, so the binds must follow the order of the ?
    // marks in the statement; every value is bound even after one fails.
    const int result = bind.To(statement, index++);
    // Only the first non-zero result is kept: with results 0, 7, 9 the call returns 7.
    if (first == SQLiteDB::kOk) first = result;
  }
  return first;
}

bool Write(SQLiteDB& db, const char* sql, Binds binds) {
  return IsWriteOk(Run(db, sql, binds,
                       [](const SQLiteStatement&) { return false; }));
}

int Insert(SQLiteDB& db, const char* sql, std::span<const Bind> binds) {
  // A failed step returns 0 before the row id is read; 0 can serve as the failure value because
  // AUTOINCREMENT ids start at 1.
  if (!IsWriteOk(Run(db, sql, binds, [](const SQLiteStatement&) { return false; }))) return 0;
  // Row ids of these tables stay far below 2^31; the program keeps ids as 32-bit integers.
  return static_cast<int>(db.LastInsertRowId());
}

int ReadInt(SQLiteDB& db, const char* sql, Binds binds, int missing) {
  int value = missing;
  // The callback returns false, so only the first row is read; with no row, value keeps `missing`,
  // e.g. a default of -1 comes back as -1 on an empty result.
  Run(db, sql, binds,
      [&](const SQLiteStatement& statement) {
        value = statement.ColumnInt(0);
        return false;
      });
  return value;
}

std::wstring ColumnWide(const SQLiteStatement& statement, int column) {
  const char* text = statement.ColumnText(column);
  // A NULL column yields a null pointer, read here as an empty string.
  if (!text) return std::wstring();
  // The length comes from ColumnBytes rather than from a search for the terminator.
  return VexUI::WideFromUtf8(
      std::string_view(text, static_cast<size_t>(statement.ColumnBytes(column))));
}

template <class R>
void RowReader<R>::Map(const SQLiteStatement& statement) {
  const std::span<const Field<R>> fields = FieldsOf<R>();
  // One slot per result column, all null until a name matches; a column no Field names, such as
  // sel of t_musiclayer_data, stays null and Read skips it.
  m_fields.assign(static_cast<size_t>(statement.ColumnCount()), nullptr);
  for (size_t column = 0; column < m_fields.size(); ++column) {
    const char* name = statement.ColumnName(static_cast<int>(column));
    for (const Field<R>& field : fields) {
      // Names compare exactly and case-sensitively, and the loop does not stop at a match, so a
      // column gets the last Field with its name. With SELECT * on t_profile_data (profile, name,
      // status, app, type), slot 2 points at status even though ProfileData declares status last.
      if (name && std::strcmp(name, field.column) == 0) m_fields[column] = &field;
    }
  }
  // Mapping runs once per reader, so every later row read through it must come from a statement
  // with the same columns.
  m_mapped = true;
}

// The column map of each record: the field every column of the same name fills.

template <>
std::span<const Field<ProfileData>> FieldsOf<ProfileData>() {
  using R = ProfileData;
  // A function-local static, so the Field pointers that RowReader stores into this array stay
  // valid for the whole run.
  static const Field<R> fields[] = {{"profile", &R::profile}, {"name", &R::name},
                                    {"app", &R::app},         {"type", &R::type},
                                    {"status", &R::status}};
  return fields;
}

template <>
std::span<const Field<KeyMacroData>> FieldsOf<KeyMacroData>() {
  using R = KeyMacroData;
  static const Field<R> fields[] = {
      {"key_id", &R::key_id},           {"profile", &R::profile},
      {"fn_layer", &R::fn_layer},       {"key_code", &R::key_code},
      {"layout_value", &R::layout_value}, {"layout_desc", &R::layout_desc},
      {"macro_type", &R::macro_type},   {"macro_value", &R::macro_value},
      {"macro_value2", &R::macro_value2}, {"macro_value3", &R::macro_value3},
      {"macro_desc", &R::macro_desc}};
  return fields;
}

template <>
std::span<const Field<LightData>> FieldsOf<LightData>() {
  using R = LightData;
  static const Field<R> fields[] = {
      {"light_id", &R::light_id},     {"profile", &R::profile},
      {"name", &R::name},             {"mode", &R::mode},
      {"brightness", &R::brightness}, {"speed", &R::speed},
      {"direction", &R::direction},   {"colorful", &R::colorful},
      {"colorindex", &R::colorindex}, {"color_value", &R::color_value},
      {"config_func", &R::config_func}, {"reserved", &R::reserved},
      {"status", &R::status}};
  return fields;
}

template <>
std::span<const Field<KeyLightData>> FieldsOf<KeyLightData>() {
  using R = KeyLightData;
  static const Field<R> fields[] = {{"keylight_id", &R::keylight_id}, {"profile", &R::profile},
                                    {"light_id", &R::light_id},       {"key_code", &R::key_code},
                                    {"key_rgb", &R::key_rgb}};
  return fields;
}

template <>
std::span<const Field<MacroData>> FieldsOf<MacroData>() {
  using R = MacroData;
  static const Field<R> fields[] = {{"macro_id", &R::macro_id},     {"name", &R::name},
                                    {"link_count", &R::link_count}, {"play_times", &R::play_times},
                                    {"delay_type", &R::delay_type}, {"delay_time", &R::delay_time}};
  return fields;
}

template <>
std::span<const Field<MacroRecord>> FieldsOf<MacroRecord>() {
  using R = MacroRecord;
  static const Field<R> fields[] = {
      {"record_id", &R::record_id}, {"macro_id", &R::macro_id},     {"type", &R::type},
      {"record_index", &R::record_index}, {"value", &R::value},     {"delay_time", &R::delay_time},
      {"desc", &R::desc}};
  return fields;
}

template <>
std::span<const Field<MusicLayerData>> FieldsOf<MusicLayerData>() {
  using R = MusicLayerData;
  static const Field<R> fields[] = {
      {"layer_id", &R::layer_id},   {"profile", &R::profile},
      {"name", &R::name},           {"deviceindex", &R::deviceindex},
      {"foremode", &R::foremode},   {"fore_amplitude", &R::fore_amplitude},
      {"backmode", &R::backmode},   {"backb_right", &R::backb_right}};
  return fields;
}

// Map is defined only in this file, so each record type read through RowReader must be
// instantiated here or the program fails to link.
template class RowReader<ProfileData>;
template class RowReader<KeyMacroData>;
template class RowReader<LightData>;
template class RowReader<KeyLightData>;
template class RowReader<MacroData>;
template class RowReader<MacroRecord>;
template class RowReader<MusicLayerData>;

}  // namespace DataAccess
